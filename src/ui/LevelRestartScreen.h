// The screens of an interrupted run: the pause screen, the fail screen (both over the
// settings panel) and the popup that asks whether to restart from the start or from the
// last checkpoint.
#pragma once

#include <string>

#include "core/Game.h"

namespace tiltmaze {

class ScreenTable;

class LevelRestartScreen {
public:
    // The pause screen offers the pause button's way back, the fail screen the others.
    static void Show(const ScreenTable& screens, bool failed);
    static void ShowLevelText(const ScreenTable& screens, const std::string& levelText);
    // The popup, without the checkpoint button when the level must restart from the start;
    // false when the layout has no popup.
    static bool OpenRestartMethod(const ScreenTable& screens);
};

}  // namespace tiltmaze
