// The widgets the player acts on. Clicks and drags reach them through UISystem (from the
// pointer, or UISystem::Click from a script); game code listens through their handler
// lists or, for clicks, an "OnClick" receiver (Component::Receive) on the same object.
#pragma once

#include <array>
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/Widgets.h"

namespace engine {

// Makes its object clickable: a rectangle in canvas units around the object's UI position,
// scaled with the object. Disabled, the object ignores the pointer.
class TouchCollider : public Component {
public:
    TouchCollider() = default;
    explicit TouchCollider(Vector2 size_) : size(size_) {}

    Vector2 center;  // offset from the object's position
    Vector2 size{100, 100};

    // Where it is on the canvas now (origin at the centre, y up).
    Rect CanvasRect() const;
};

class UIButton : public Component {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    UIButton() = default;
    UIButton(const UIButton& other);

    Handlers<> onClick;

    // A button that is not interactable shows its disabled look and ignores clicks; this is
    // apart from the component's own enabled flag.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    State GetState() const { return _state; }
    // Fades to the state's colour over transitionSeconds (real time), or at once.
    void SetState(State state, bool immediate = false);
    Color StateColor(State state) const { return _colors[static_cast<int>(state)]; }
    void SetStateColor(State state, Color color);
    // The tint the widgets on this object are drawn with.
    Color CurrentColor() const { return _current; }

    float transitionSeconds = 0.15f;

    void Update() override;
    // Back to its resting look at once, so it never reappears stuck in a pressed state.
    void OnDisable() override;

private:
    std::array<Color, 4> _colors{Color::White(), Color{0.9f, 0.9f, 0.9f, 1}, Color{0.7f, 0.7f, 0.7f, 1},
                                 Color{0.5f, 0.5f, 0.5f, 1}};
    bool _interactable = true;
    State _state = State::Normal;
    Color _current = Color::White();
    Color _from = Color::White();
    float _progress = 1;  // of the colour fade, 0..1
};

// An on/off switch; toggles sharing a non-zero group are radio buttons: at most one is on.
class UIToggle : public Component {
public:
    UIToggle() = default;
    UIToggle(const UIToggle& other);

    // Called after the value changed; Current() is this toggle meanwhile.
    Handlers<> onChange;

    bool Value() const { return _value; }
    // Turning a grouped toggle on first turns the others of its group off (on inactive
    // screens too). `notify` covers every change the call makes.
    void SetValue(bool value, bool notify = true);
    int Group() const { return _group; }
    void SetGroup(int group) { _group = group; }

    // A click flips it; in a group it only turns on, as radio buttons do.
    void Toggle();

    // The toggle whose onChange handlers are running, else null.
    static UIToggle* Current();

private:
    void Notify();
    bool _value = false;
    int _group = 0;
};

// A text field; the renderer edits its value through SetValue while the field has the
// focus. A click on its object gives it the focus; game code may too.
class UIInput : public Component {
public:
    UIInput();
    UIInput(const UIInput& other);

    Handlers<> onChange;  // Current() is this field meanwhile
    Handlers<> onSubmit;

    const std::string& Value() const { return _value; }
    void SetValue(std::string value, bool notify = true);
    // The player confirmed the text (return key, done button).
    void Submit();

    // Shown while the value is empty (or still is the placeholder); a localisation key
    // shows its text.
    std::string placeholder;

    // At most one field has the focus: focusing one takes it from the others. Losing the
    // object (deactivated, destroyed) loses it too.
    bool Focused() const { return _focused; }
    void Focus();
    void Unfocus() { _focused = false; }

    static UIInput* Current();

    void OnDisable() override { _focused = false; }

private:
    void OnClick();
    std::string _value;
    bool _focused = false;
};

// Reports the pointer dragged across its object (finger steering): where the drag began,
// each movement, and its end. Needs a TouchCollider to be hit.
class UIDragArea : public Component {
public:
    UIDragArea() = default;
    UIDragArea(const UIDragArea& other);

    Handlers<Vector2> onDragStart;  // pointer position, pixels
    Handlers<Vector2> onDrag;       // movement since the last notice, pixels
    Handlers<> onDragEnd;

    bool Dragging() const { return _dragging; }

    // A drag cut short still ends, so nothing keeps steering.
    void OnDisable() override;

private:
    friend class UISystem;
    bool _dragging = false;
};

}  // namespace engine
