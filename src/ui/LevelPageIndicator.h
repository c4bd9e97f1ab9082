// Under the level buttons: which page of the level selection shows, as "2 / 3".
#pragma once

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class LevelPageIndicator : public Component {
public:
    LevelPageIndicator();
    void OnEnable() override { UpdateGUI(); }
    void UpdateGUI();
};

}  // namespace tiltmaze
