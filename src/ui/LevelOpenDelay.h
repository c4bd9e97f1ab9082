// The level chosen on a screen opens half a second of real time later, so the screen
// that chose it can show the loading state first.
#pragma once

#include <optional>

namespace tiltmaze {

class LevelOpenDelay {
public:
    void Choose(int level) { nextLevel = level; }
    int Chosen() const { return nextLevel; }
    // The wait starts now.
    void Arm();
    // The chosen level once its wait is over, and then nothing until the next choice.
    std::optional<int> TakeDue();

private:
    double loadLevelTime = -1.0;
    int nextLevel = -1;
};

}  // namespace tiltmaze
