// Watching a level's file while it is played: every saved change restarts the level on its
// start screen with the new file. A file that does not load leaves the version before it
// playable and says why, in the terminal and over the level.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "level/LevelDefinition.h"
#include "platform/GameObject.h"

namespace app {

class LevelWatch {
public:
    // The level of that name, read from `file` (its file under the content's levels/).
    LevelWatch(std::string name, std::filesystem::path file);

    // Reads the file and puts up the level's scene so that it builds the last version that
    // loaded. Call after SetUpGame and before the level opens.
    void Install();
    // Looks at the file's modification time, at most every kPollSeconds of `now` (real
    // seconds); call once per frame.
    void Poll(double now);

    // Why the last version of the file did not load; empty when it did.
    const std::string& Problem() const { return _versions->problem; }

    static constexpr double kPollSeconds = 0.25;

private:
    bool Read();
    void ShowNotice(const std::string& text);

    std::string _name;
    std::filesystem::path _file;
    // Shared with the level's scene builder: the last version that loaded, and why the
    // file does not load now.
    struct Versions {
        std::optional<tiltmaze::LevelDefinition> good;
        std::string problem;
    };
    std::shared_ptr<Versions> _versions;
    std::filesystem::file_time_type _seen{};
    double _nextPoll = 0;
    engine::Ref<engine::GameObject> _notice;
};

// Reads and checks a level file as the game does (the name must match the file's, and at
// most `paletteSize` diamond pairs); empty with `error` set to "file:line: problem" when it
// does not load.
std::optional<tiltmaze::LevelDefinition> ReadLevelFile(const std::string& name, const std::filesystem::path& file,
                                                       int paletteSize, std::string& error);

}  // namespace app
