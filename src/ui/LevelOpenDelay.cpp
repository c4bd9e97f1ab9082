/*
 * Holds one chosen level and releases it once, after a wait in real time; -1 in loadLevelTime
 * means that no wait is running.
 */
#include "ui/LevelOpenDelay.h"

#include "platform/Time.h"

namespace tiltmaze {

void LevelOpenDelay::Arm() { loadLevelTime = engine::Time::RealTimeSinceStartup() + 0.5; }

std::optional<int> LevelOpenDelay::TakeDue() {
    // Choosing alone releases nothing: without Arm the time stays at -1.
    if (!(loadLevelTime > -1 && engine::Time::RealTimeSinceStartup() > loadLevelTime)) return std::nullopt;
    int level = nextLevel;
    loadLevelTime = -1;
    nextLevel = -1;
    return level;
}

}  // namespace tiltmaze
