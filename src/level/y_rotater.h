// Decoration: turns its object about its own y axis, in game time.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class y_rotater : public Component {
public:
    void Update() override;

    float rotateSpeed = 50;  // degrees per second
};

}  // namespace tiltmaze
