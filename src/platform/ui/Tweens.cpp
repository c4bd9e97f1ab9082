/*
 * Moves a factor between 0 and 1 on each update and hands it to Apply, which each tween class
 * turns into a position, scale or colour. Enabling a tween marks its delay as pending, and the
 * next Update takes that delay before any progress is made. Play and OnEnable send a finished Once
 * tween back to its start.
 */
#include "platform/ui/Tweens.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Widgets.h"

namespace engine {

// The copy keeps its progress and direction but gets no onFinished handlers and no running delay.
Tweener::Tweener(const Tweener& other)
    : Component(other),
      duration(other.duration),
      delay(other.delay),
      style(other.style),
      ignoreTimeScale(other.ignoreTimeScale),
      _factor(other._factor),
      _direction(other._direction) {}

void Tweener::Play(int direction) {
    _direction = direction;
    if (style == Style::Once && AtEnd()) _factor = direction > 0 ? 0.0f : 1.0f;
    if (!Enabled()) SetEnabled(true);
}

void Tweener::ResetToBeginning() {
    _factor = _direction > 0 ? 0.0f : 1.0f;
    _delayPending = true;
    Apply(_factor);
}

void Tweener::OnEnable() {
    if (style == Style::Once && AtEnd()) _factor = _direction > 0 ? 0.0f : 1.0f;
    _delayPending = true;
}

void Tweener::Update() {
    float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Taken only now, so settings made right after AddComponent still count.
    if (_delayPending) {
        _delayPending = false;
        _delayLeft = delay;
    }
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        // With 0.1 s of delay left and a 0.25 s frame, 0.15 s goes to progress.
        dt = -_delayLeft;  // the part of this frame after the delay
        _delayLeft = 0;
    }
    float step = duration > 0 ? dt / duration : 1.0f;
    _factor += static_cast<float>(_direction) * step;

    switch (style) {
        case Style::Once:
            if (AtEnd()) {
                _factor = Mathf::Clamp01(_factor);
                Apply(_factor);
                // Disabled before the handlers run, so one that calls PlayReverse can enable it
                // again and have it keep running.
                SetEnabled(false);
                onFinished.Invoke();
                return;
            }
            break;
        case Style::Loop:
            // 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
            _factor -= std::floor(_factor);
            break;
        case Style::PingPong:
            // Whole round trips change nothing, so only the last one is walked through.
            if (std::fabs(_factor) > 3) _factor = std::fmod(_factor, 2.0f);
            while (_factor > 1 || _factor < 0) {
                // 1.25 going forward becomes 0.75 going back.
                _factor = _factor > 1 ? 2 - _factor : -_factor;
                _direction = -_direction;
            }
            break;
    }
    Apply(_factor);
}

void TweenPosition::Apply(float t) { transform().SetLocalPosition(Vector3::Lerp(from, to, t)); }

void TweenScale::Apply(float t) { transform().SetLocalScale(Vector3::Lerp(from, to, t)); }

void TweenColor::Apply(float t) {
    if (auto* widget = GetComponent<UIWidget>()) widget->color = Color::Lerp(from, to, t);
}

}  // namespace engine
