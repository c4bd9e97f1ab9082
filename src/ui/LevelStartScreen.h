// The level start screen: the level's number and picture over the settings panel, until
// the player starts the run.
#pragma once

#include <string>

#include "core/Game.h"

namespace tiltmaze {

class ScreenTable;

class LevelStartScreen {
public:
    static void Show(const ScreenTable& screens, const std::string& levelText);
    static void DisplayLevelTexture(const ScreenTable& screens);
};

}  // namespace tiltmaze
