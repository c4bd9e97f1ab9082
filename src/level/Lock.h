// A barrier that opens once every key below it has been touched.
#pragma once

#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class TweenScale;
}  // namespace engine

namespace tiltmaze {

class KeyCollision;

class Lock : public Component {
public:
    void Start() override;

    // A key of this lock was touched.
    void IncreaseKeys();
    // Closes the barrier and lays every key out again (a run from the start).
    void Reset();

    int KeysCollected() const { return _keysCollected; }
    int KeyCount() const { return _keyCount; }
    const std::vector<Ref<KeyCollision>>& Keys() const { return _keys; }

    // Level data: the barrier's opening animation and the collider that blocks the balls.
    Ref<TweenScale> _tween;
    Ref<Collider> _coll;

private:
    std::vector<Ref<KeyCollision>> _keys;
    int _keysCollected = 0;
    int _keyCount = 0;
};

}  // namespace tiltmaze
