// A teleporter: sends a ball that rolls in to its target's arrival point, velocity kept.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace tiltmaze {

class TeleportRoot;

class TeleportCollision : public Component {
public:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Joins the group; a random-target teleporter draws its target from it.
    void Initialise(TeleportRoot* parent);

    TeleportRoot* Parent() const;
    Collider* OwnCollider() const;
    // Whether a ball of this radius at this centre (seen from above) reaches into the
    // teleporter's volume.
    bool Touches(Vector3 centre, float radius) const;

    bool couldTrigger = true;
    // Level data.
    bool startOffset = false;
    // Transforms are held through their objects, so clones point into the clone.
    Ref<GameObject> sprite;  // the rotating visual
    Ref<TeleportCollision> _myTarget;
    bool randomTarget = false;
    Ref<GameObject> mount;   // where balls sent here arrive
    float rotateSpeed = 5;       // degrees per physics step

private:
    Ref<Collider> _coll;
    Ref<TeleportRoot> _parent;
};

}  // namespace tiltmaze
