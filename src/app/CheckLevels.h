// The level checker: loads every level file, plays its route headless from the level start
// screen to the win screen, and reports time and stars against the level's borders.
#pragma once

#include <string>
#include <vector>

namespace app {

struct LevelCheck {
    std::string name;
    bool loaded = false;
    bool won = false;
    float seconds = 0;      // the level clock at the win
    int stars = 0;
    int twoStars = 0, threeStars = 0;
    std::string problem;    // why it failed, if it did
    bool Passed() const { return loaded && won && seconds <= static_cast<float>(threeStars); }
};

// Every level with a file, in catalogue-number order.
std::vector<std::string> LevelFileNames();
// Checks the named levels (all levels with a file when empty).
std::vector<LevelCheck> CheckLevels(const std::vector<std::string>& names);
// Prints one line per level and returns the process exit status.
int RunCheckLevels(const std::vector<std::string>& names);

}  // namespace app
