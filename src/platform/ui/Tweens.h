// Small animations of UI objects: position, scale, or the colour of the widget on the
// same object. A tween runs while it is enabled (enabling it starts it); by default on real
// time, so menus keep moving while the game is paused.
#pragma once

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Handlers.h"

namespace engine {

class Tweener : public Component {
public:
    enum class Style {
        Once,      // plays to its end, then disables itself
        Loop,      // jumps back to the start and goes on
        PingPong,  // turns round at each end
    };

    float duration = 1;  // seconds from `from` to `to`
    float delay = 0;     // seconds waited each time it is enabled
    Style style = Style::Once;
    bool ignoreTimeScale = true;

    Handlers<> onFinished;  // a Once tween reached its end

    // Plays towards `to` (forward) or `from` (reverse). A Once tween that already sits at
    // that end plays again from the other one.
    void PlayForward() { Play(1); }
    void PlayReverse() { Play(-1); }
    // Back to the start of the current direction, shown at once, delay included.
    void ResetToBeginning();
    // Shows the tween at t (0 = from, 1 = to) without moving its own progress.
    void Sample(float t) { Apply(Mathf::Clamp01(t)); }

    // Progress from `from` (0) to `to` (1).
    float Factor() const { return _factor; }
    bool PlaysForward() const { return _direction > 0; }

    void OnEnable() override;
    void Update() override;

protected:
    Tweener() = default;
    Tweener(const Tweener& other);
    virtual void Apply(float t) = 0;

private:
    void Play(int direction);
    bool AtEnd() const { return _direction > 0 ? _factor >= 1 : _factor <= 0; }
    float _factor = 0;
    int _direction = 1;
    float _delayLeft = 0;
    bool _delayPending = false;
};

// Moves the object's local position.
class TweenPosition : public Tweener {
public:
    Vector3 from, to;

protected:
    void Apply(float t) override;
};

// Scales the object locally.
class TweenScale : public Tweener {
public:
    Vector3 from = Vector3::One(), to = Vector3::One();

protected:
    void Apply(float t) override;
};

// Fades the colour of the UILabel, UISprite or UITexture on the same object.
class TweenColor : public Tweener {
public:
    Color from = Color::White(), to = Color::White();

protected:
    void Apply(float t) override;
};

}  // namespace engine
