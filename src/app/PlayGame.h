// A player's launch: the window, the real input devices and sound, the desktop's services
// and the saved data, running until the window closes or the game quits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct PlayOptions {
    std::filesystem::path dataDir;  // empty: the XDG data directory
    int width = 0, height = 0;      // 0: fit to the display
    bool verbose = false;
    std::string level;       // open this level's start screen straight away (empty: the title)
    bool watch = false;      // with a level: restart it whenever its file is saved
    bool recordRoute = false;  // with a level: a won run's route goes into the level's file
};

int RunGame(const PlayOptions& options);

// A new seed for each launch, from the clock: pairings, bolt phases and teleports differ
// from one launch to the next (sessions keep a fixed one, so traces repeat).
std::uint64_t LaunchSeed();

}  // namespace app
