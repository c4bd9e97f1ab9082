/*
 * Keeps the state of the widgets the player acts on and tells game code when it changes. Setters
 * store the new state before running handlers, so a handler already reads the new value. Toggles
 * and text fields publish themselves as current while their handlers run, and scan the live
 * components to switch off their rivals. Copies take over settings and values but start with empty
 * handler lists, without focus or a running drag.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {
UIToggle* g_currentToggle = nullptr;
UIInput* g_currentInput = nullptr;

// Marks whose handlers are running, and restores the outer one when nested.
template <class T>
class CurrentScope {
public:
    // If toggle A's handler changes toggle B, Current() is B during B's handlers and A again
    // afterwards.
    CurrentScope(T*& slot, T* value) : _slot(slot), _previous(std::exchange(slot, value)) {}
    ~CurrentScope() { _slot = _previous; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    T*& _slot;
    T* _previous;
};
}  // namespace

Rect TouchCollider::CanvasRect() const {
    Vector3 position = transform().Position();
    Vector3 scale = transform().LossyScale();
    // Sizes use the absolute scale so that a mirrored object keeps a positive rectangle, while the
    // offset keeps its sign: at scale -2, a width of 100 becomes 200 and a centre of 10 moves to
    // -20.
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    float cx = position.x + center.x * scale.x, cy = position.y + center.y * scale.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

// ---------------------------------------------------------------------------------------

UIButton::UIButton(const UIButton& other)
    : Component(other),
      transitionSeconds(other.transitionSeconds),
      _colors(other._colors),
      _interactable(other._interactable),
      _state(other._interactable ? State::Normal : State::Disabled),
      _current(StateColor(_state)),
      _from(_current) {}

void UIButton::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    // Stored before SetState, which reads it and would otherwise force the disabled look on a
    // button being switched back on.
    _interactable = interactable;
    SetState(interactable ? State::Normal : State::Disabled);
}

void UIButton::SetState(State state, bool immediate) {
    // Overrides whatever was asked for, so the reset in OnDisable also leaves such a button
    // looking disabled.
    if (!_interactable) state = State::Disabled;
    _state = state;
    // The fade starts from the colour shown now, so interrupting one fade with another causes no
    // jump.
    _from = _current;
    _progress = immediate || transitionSeconds <= 0 ? 1.0f : 0.0f;
    if (_progress >= 1) _current = StateColor(state);
}

void UIButton::SetStateColor(State state, Color color) {
    _colors[static_cast<int>(state)] = color;
    // Only the state being shown needs a refresh, and it takes the new colour at once, ending any
    // fade.
    if (state == _state) SetState(_state, true);
}

void UIButton::Update() {
    if (_progress >= 1) return;
    // Real time: menus still answer the finger while the game is paused.
    _progress = std::min(1.0f, _progress + Time::UnscaledDeltaTime() / transitionSeconds);
    // Blended from the fixed starting colour, so the fade is linear: with the default 0.15
    // seconds, a frame of 0.03 adds 0.2 and five frames finish it.
    _current = Color::Lerp(_from, StateColor(_state), _progress);
}

void UIButton::OnDisable() { SetState(State::Normal, true); }

// ---------------------------------------------------------------------------------------

UIToggle::UIToggle(const UIToggle& other) : Component(other), _value(other._value), _group(other._group) {}

void UIToggle::SetValue(bool value, bool notify) {
    if (_value == value) return;
    // Set before the others are switched off, so their handlers already see this toggle on. Those
    // nested calls pass false and never enter the group branch themselves.
    _value = value;
    if (value && _group != 0) {
        // Collected first: a change handler may add components while we walk them.
        std::vector<Ref<UIToggle>> others;
        for (Component* c : detail::LiveComponents())
            if (auto* t = dynamic_cast<UIToggle*>(c); t && t != this && t->_group == _group && t->_value)
                others.emplace_back(t);
        // A handler run earlier in this loop may have destroyed a collected toggle, so each
        // reference is tested before use.
        for (auto& t : others)
            if (t) t->SetValue(false, notify);
    }
    if (notify) Notify();
}

void UIToggle::Toggle() {
    if (_group != 0)
        SetValue(true);
    else
        SetValue(!_value);
}

UIToggle* UIToggle::Current() { return g_currentToggle; }

void UIToggle::Notify() {
    CurrentScope scope(g_currentToggle, this);
    onChange.Invoke();
}

// ---------------------------------------------------------------------------------------

UIInput::UIInput() { Receive("OnClick", &UIInput::OnClick); }

UIInput::UIInput(const UIInput& other) : Component(other), placeholder(other.placeholder), _value(other._value) {}

void UIInput::OnClick() {
    if (IsActiveAndEnabled()) Focus();
}

void UIInput::Focus() {
    for (Component* c : detail::LiveComponents())
        if (auto* input = dynamic_cast<UIInput*>(c); input && input != this) input->_focused = false;
    _focused = true;
}

void UIInput::SetValue(std::string value, bool notify) {
    // Also ends the recursion when a change handler writes the same text back.
    if (_value == value) return;
    _value = std::move(value);
    if (!notify) return;
    CurrentScope scope(g_currentInput, this);
    onChange.Invoke();
}

// Runs the handlers even when the text is empty or unchanged since the last time.
void UIInput::Submit() {
    CurrentScope scope(g_currentInput, this);
    onSubmit.Invoke();
}

UIInput* UIInput::Current() { return g_currentInput; }

// ---------------------------------------------------------------------------------------

UIDragArea::UIDragArea(const UIDragArea& other) : Component(other) {}

void UIDragArea::OnDisable() {
    if (!_dragging) return;
    // Cleared before the handlers run, so one that disables the area again does not report a
    // second end.
    _dragging = false;
    onDragEnd.Invoke();
}

}  // namespace engine
