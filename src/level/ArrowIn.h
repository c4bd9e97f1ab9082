// The entry side of a one-way gate: something entering it makes the gate passable.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
}

namespace tiltmaze {

class ArrowOut;

class ArrowIn : public Component {
public:
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Ref<Collider> otherCollider;  // level data: the gate's collider
    Ref<ArrowOut> arrowOut;
    bool ballIn = false;
};

}  // namespace tiltmaze
