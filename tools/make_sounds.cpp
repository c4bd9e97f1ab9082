// Writes the game's clips into content/sounds/ as WAV files, from the same recipes the game
// falls back to; run it again after changing a recipe, and commit the files.
//   build/bin/tiltmaze_make_sounds [FOLDER]
#include <cstdio>
#include <filesystem>

#include "platform/Content.h"
#include "platform/WavFile.h"
#include "sound/GeneratedClips.h"

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1]) : engine::Content::PathOf("sounds");
    std::filesystem::create_directories(dir);
    int written = 0;
    for (const engine::ClipPtr& clip : tiltmaze::MakeGeneratedClips()) {
        std::string error;
        if (!engine::WavFile::Save(*clip, dir / (clip->name + ".wav"), 22050, error)) {
            std::fprintf(stderr, "tiltmaze_make_sounds: %s\n", error.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d clips written to %s\n", written, dir.string().c_str());
    return 0;
}
