// An ice area: a ball inside glides at the velocity it came in with, deaf to steering.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace tiltmaze {

class IceCollision : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Level data that ice areas carry but do not act on.
    Ref<Collider> _coll;
    bool couldTrigger = true;
    Ref<GameObject> mount;
};

}  // namespace tiltmaze
