// On each ball: reports how fast it rolls while it touches the floor, and knocks when it
// hits a wall. The level runtime hands the loudest ball's level to the rolling sound.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace tiltmaze {

class _s_MoveSound : public Component {
public:
    // Below this time scale the game counts as paused and the ball stays quiet.
    static constexpr float kMinTimeScale = 0.1f;
    static constexpr float kStillSpeed = 0.0001f;

    // The rolling-sound level of a ball moving at `speed`: 0.1 at a crawl, 0.2 at
    // `maxVelocity`, growing on linearly beyond it.
    static float Level(float speed, float maxVelocity);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    int Id() const { return _id; }

    float maxVelocity = 0.7f;
    Ref<Rigidbody> _sphere;  // level data: the ball's own body

private:
    int _id = -1;
};

}  // namespace tiltmaze
