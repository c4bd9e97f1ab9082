// The UI's coordinates and its input: put one on the root object of the UI. Each frame it
// turns the pointer into clicks, drags and button looks for the widgets under that root.
//
// The layouts are drawn for a portrait canvas of 720×1280 units, origin at the centre, y up;
// an object's canvas position is its world position's x and y. On the screen
// (Screen::Width() × Screen::Height() pixels, origin bottom-left) that design canvas is as
// large as fits, centred, and the canvas runs on past it to the screen's edges: a wider
// screen has a wider canvas, a taller one a taller canvas (CanvasSize). Objects with a
// UIAnchor keep their place against an edge or a corner of the whole canvas.
//
// Hit testing: among the active objects under the root (the root included) whose enabled
// TouchCollider contains the point, the one drawn last wins: the last in depth-first child
// order, since later siblings cover earlier ones and children cover their parent.
//
// Pointer: pressed and released over the same object is a click (UISystem::Click).
// Pressed over a UIDragArea starts a drag; each frame the pointer moved sends the move in
// pixels; the release ends it. Buttons look pressed while held under the pointer, and
// hovered under a pointer that is not held.
//
// The static Click and drag functions are the very path the pointer takes, minus the hit
// test; headless scripts and tests drive the UI through them.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Controls.h"

namespace engine {

class GameObject;
class UIAnchor;

class UISystem : public Component {
public:
    static constexpr float kCanvasWidth = 720;
    static constexpr float kCanvasHeight = 1280;

    UISystem() = default;
    UISystem(const UISystem& other);

    // The whole screen in canvas units (720×1280 on a portrait 9:16 screen, wider or taller
    // on others), and pixels per unit.
    static Vector2 CanvasSize();
    static float PixelsPerUnit();
    static Vector2 CanvasToScreen(Vector2 canvas);
    static Vector2 ScreenToCanvas(Vector2 pixels);
    // Where the object is on the screen, in pixels.
    static Vector2 ScreenPosition(const GameObject& object);

    // The object a press at this screen point lands on, or null.
    GameObject* HitTest(Vector2 pixels) const;

    // A click on the object: it must be active with an enabled TouchCollider; a UIButton on
    // it must be enabled and interactable. Then, in order: "OnClick" to its receivers, the
    // button's onClick handlers, and an enabled UIToggle flips. True when any of that
    // happened (a button that clicks counts even with nobody listening).
    static bool Click(GameObject& object);

    // Drags on an active object with an enabled UIDragArea and an enabled TouchCollider.
    // BeginDrag without a position starts at the object's screen position. Each returns
    // whether the drag area took it (Drag and EndDrag need a drag in progress).
    static bool BeginDrag(GameObject& object);
    static bool BeginDrag(GameObject& object, Vector2 pixels);
    static bool Drag(GameObject& object, Vector2 deltaPixels);
    static bool EndDrag(GameObject& object);

    // The object the pointer went down on, while it is held.
    GameObject* PressedObject() const { return _pressed.Get(); }

    void Update() override;
    void OnDisable() override;
    // Puts every anchored object under the root in its place for the current screen size.
    void ApplyAnchors();

private:
    void ShowButtonState(GameObject* target, UIButton::State state);

    Ref<GameObject> _pressed;
    Ref<GameObject> _dragging;
    Ref<GameObject> _shown;  // the object whose button shows hover or pressed
    Vector2 _lastPointer;
    Vector2 _anchoredCanvas;
    long _anchorsSeen = -1;
    std::vector<UIAnchor*> _anchors;
};

}  // namespace engine
