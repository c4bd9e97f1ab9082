// A headless session: the game started as a player's launch starts it, driven by a
// script of player actions at a fixed 1/60 s per frame, with every event written to a
// trace. Same script and data, same trace, byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Random.h"

namespace app {

struct SessionOptions {
    std::filesystem::path script;
    std::filesystem::path trace;    // empty: no trace file
    std::filesystem::path dataDir;  // empty: the store lives in memory
    std::string language;  // empty: the language of the environment (LC_ALL, LANG)
    bool verbose = false;
    // Play it in the real window (hidden) with the real renderer; the game runs exactly as
    // headless, so the trace is the same.
    bool window = false;
    // The screen's size in pixels, with or without the window.
    int width = 720, height = 1280;
    std::filesystem::path screenshot;  // the last frame, as PNG (needs the window)
    bool frameStats = false;           // print per-frame CPU time and peak memory at the end
    // The random generator's seed, written to the trace: the same seed, the same session.
    std::int64_t seed = kDefaultSessionSeed;
    static constexpr auto kDefaultSessionSeed = static_cast<std::int64_t>(engine::Random::kDefaultSeed);
};

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest;  // everything after the command's first argument (for `type`)
};

// Parses a script; a line that is no known command gives "FILE:LINE: message".
std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string& error);

// Runs the session; returns the process exit status (0, or 1 with the message on stderr).
int RunSession(const SessionOptions& options);

}  // namespace app
