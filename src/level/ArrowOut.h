// A one-way gate: solid, except while something comes through from its entry side.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
}

namespace tiltmaze {

class ArrowIn;

class ArrowOut : public Component {
public:
    void Awake() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Ref<Collider> otherCollider;  // level data: the entry volume's collider
    Ref<ArrowIn> arrowIn;
    bool ballIN = false;
};

}  // namespace tiltmaze
