// What the back key does on each screen: it quits from the title, skips the age check,
// leaves for the title or the level selection, and pauses or resumes a running level.
#pragma once

#include "core/Game.h"

namespace tiltmaze {

class GUIRoot;

class BackKey {
public:
    // Once per frame, before the clock.
    static void Handle(GUIRoot& gui);
};

}  // namespace tiltmaze
