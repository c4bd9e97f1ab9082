// A key on the board: the first touch takes it and counts it for its lock.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class TweenScale;
}  // namespace engine

namespace tiltmaze {

class Lock;

class KeyCollision : public Component {
public:
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    void RegisterLock(Lock* aLock);
    // Lays the key out again, untouched.
    void Reset();

    Lock* MyLock() const;

    bool active = true;

private:
    Ref<Lock> _myLock;
    Ref<TweenScale> _tween;  // the vanishing animation on the key's own object
};

}  // namespace tiltmaze
