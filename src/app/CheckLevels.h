// The level checker: loads every level file, plays its route headless from the level start
// screen to the win screen, and reports time and stars against the level's borders.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "level/LevelDefinition.h"

namespace app {

struct LevelCheck {
    std::string name;
    bool loaded = false;
    bool won = false;
    float seconds = 0;      // the level clock at the win
    int stars = 0;
    int twoStars = 0, threeStars = 0;
    std::string problem;    // why it failed, if it did

    // What the design report adds: the element kinds the level uses (as their tables are
    // named), and how near the route takes a ball to a losing hole: the ball's centre to the
    // hole's edge in metres, the ball, and the hole's line in the file.
    std::vector<std::string> mechanisms;
    float closestHole = std::numeric_limits<float>::infinity();
    int closestBall = -1;
    int closestHoleLine = 0;

    // A route far inside the three-star border shows the border means nothing.
    static constexpr float kShortestShare = 0.4f;
    bool TooSlow() const { return seconds > static_cast<float>(threeStars); }
    bool TooQuick() const { return seconds < kShortestShare * static_cast<float>(threeStars); }
    bool Passed() const { return loaded && won && !TooSlow() && !TooQuick(); }
};

// Every level with a file, in catalogue-number order.
std::vector<std::string> LevelFileNames();
// Checks the named levels (all levels with a file when empty).
std::vector<LevelCheck> CheckLevels(const std::vector<std::string>& names);
// Checks one level with `route` instead of its file's (when given), calling `afterFrame`
// after every frame of the run.
LevelCheck CheckLevel(const std::string& name, const std::vector<tiltmaze::LevelDefinition::RouteStep>* route = nullptr,
                      const std::function<void()>& afterFrame = {});
// Prints one line per level (with `report`, the design report under it) and returns the
// process exit status.
int RunCheckLevels(const std::vector<std::string>& names, bool report = false);
// The design report's lines for one level, each indented under the level's line.
std::vector<std::string> ReportLines(const LevelCheck& check);

}  // namespace app
