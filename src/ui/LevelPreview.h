// A level's picture on a screen: the level start shows the current level's, the win
// screen a random level's.
#pragma once

#include "core/Game.h"

namespace engine {
class GameObject;
}

namespace tiltmaze {

class LevelPreview {
public:
    // The first texture under `screen` shows the picture of `level`; nothing for a level
    // the catalogue does not have.
    static void Show(GameObject* screen, int level);
};

}  // namespace tiltmaze
