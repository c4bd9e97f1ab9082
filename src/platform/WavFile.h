// Sound files in the WAV format (16-bit PCM, mono or stereo): the game's clips on disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Audio.h"

namespace engine {

class WavFile {
public:
    // The clip, named `name`, or nothing with a message naming the file.
    static ClipPtr Load(const std::filesystem::path& file, std::string name, std::string& error);
    // Writes the clip at `sampleRate` (resampled when it differs), 16-bit PCM.
    static bool Save(const AudioClip& clip, const std::filesystem::path& file, int sampleRate, std::string& error);
};

}  // namespace engine
