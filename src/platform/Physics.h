// Rigid-body physics (placeholder until the Bullet world lands).
#pragma once

#include "platform/Math.h"

namespace engine {

class PhysicsWorld {
public:
    PhysicsWorld() = default;
    void Step(float dt) { (void)dt; }
};

}  // namespace engine
