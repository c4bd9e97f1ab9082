// The board's fixed features, each a trigger volume that tells the game flow or the level
// runtime about whatever enters it: holes, win holes and their target, the board edge, the
// catch-all volume below the board, checkpoints and resting zones.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
}

namespace tiltmaze {

// An ordinary hole. `_myRB` is the catch collider that stops the dropping ball; it stays off
// until the hole is hit.
class Game_HoleCollider : public Component {
public:
    Ref<Collider> _myRB;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

// A win hole; the ball drops on towards the target below.
class Game_WinHoleCollider : public Component {
public:
    Ref<Collider> _myRB;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

// The target under the win holes.
class Game_TargetCollider : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// A zone beside or below the board edge.
class Game_FellDown : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// The catch-all volume below the board: anything reaching it ends the attempt.
class Game_BottomCollider : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// A checkpoint marker, invisible in play.
class LastGoodPosition : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

// A resting zone: balls inside count towards the goal.
class Resting : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// A small hole a ball rests in; `_myRB` is the cup the ball sinks onto.
class RestingHole : public Component {
public:
    Ref<Collider> _myRB;
    // The ball down in the cup: a cup holds one, and a second on top of it does not rest.
    Ref<Collider> _occupant;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// Lets level content win the level directly.
class GameManagerLevelWin : public Component {
public:
    void TriggerWin();
};

}  // namespace tiltmaze
