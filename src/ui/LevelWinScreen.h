// The win screen: the stars earned, the gold mark of a first three-star result, the time,
// and a random level's picture as a teaser.
#pragma once

#include "core/Game.h"

namespace tiltmaze {

class ScreenTable;

class LevelWinScreen {
public:
    static void Show(const ScreenTable& screens);

private:
    static void DisplayRandomPreview(const ScreenTable& screens);
};

}  // namespace tiltmaze
