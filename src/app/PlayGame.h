// A player's launch: the window, the real input devices and sound, the desktop's services
// and the saved data, running until the window closes or the game quits.
#pragma once

#include <filesystem>

namespace app {

struct PlayOptions {
    std::filesystem::path dataDir;  // empty: the XDG data directory
    int width = 0, height = 0;      // 0: fit to the display
    bool verbose = false;
};

int RunGame(const PlayOptions& options);

}  // namespace app
