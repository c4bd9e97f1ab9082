/*
 * Turns the pointer into clicks, drags and button looks, and converts between screen pixels and
 * canvas units. Each Update first places the anchors, since the hit test depends on where objects
 * are, then handles press, drag and release in that order, and sets the button look last.
 * `_pressed`, `_dragging` and `_shown` carry the gesture from frame to frame and may be null at
 * any step. Every conversion goes through PixelsPerUnit, so drawing coordinates and hit testing
 * agree.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/Window.h"
#include "platform/ui/UIAnchor.h"

namespace engine {

namespace {

bool Touchable(const GameObject& go) {
    if (!go.ActiveInHierarchy()) return false;
    const TouchCollider* touch = go.GetComponent<TouchCollider>();
    return touch && touch->IsActiveAndEnabled();
}

// Shared gate of BeginDrag and Drag: null as soon as the object, its collider or the area is
// switched off, even in the middle of a drag.
UIDragArea* DragAreaOf(const GameObject& go) {
    if (!Touchable(go)) return nullptr;
    UIDragArea* area = go.GetComponent<UIDragArea>();
    return area && area->IsActiveAndEnabled() ? area : nullptr;
}

// Pre-order walk; a later hit replaces an earlier one, so the top-most one is left.
void HitWalk(GameObject& go, Vector2 canvas, GameObject*& best) {
    // Skips the whole subtree, so nothing below an inactive object can be hit.
    if (!go.ActiveInHierarchy()) return;
    const TouchCollider* touch = go.GetComponent<TouchCollider>();
    if (touch && touch->IsActiveAndEnabled() && touch->CanvasRect().Contains(canvas))
        best = &go;
    // Children are visited even when the parent was missed, so a child reaching outside its
    // parent's rectangle can still be hit.
    for (Transform* child : go.transform().Children()) HitWalk(child->gameObject(), canvas, best);
}

}  // namespace

// Copies only the Component base: a clone starts with no press, drag or shown button and with
// `_anchorsSeen` at -1, sharing no gesture with its source.
UISystem::UISystem(const UISystem& other) : Component(other) {}

// The smaller ratio wins so that the design canvas fits both ways: 1080×1920 pixels give 1.5,
// 1920×1080 give 0.84375, limited by the height.
float UISystem::PixelsPerUnit() {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Callers divide by this value, so a screen without a size must not yield 0.
    if (w <= 0 || h <= 0) return 1;
    return std::min(w / kCanvasWidth, h / kCanvasHeight);
}

// One side matches the design size and the other is at least as large: 1920×1080 pixels give about
// 2275.6×1280 units.
Vector2 UISystem::CanvasSize() {
    float unit = PixelsPerUnit();
    return {static_cast<float>(Screen::Width()) / unit, static_cast<float>(Screen::Height()) / unit};
}

// Half the screen moves the origin from the centre to the bottom-left corner: on 1080×1920, canvas
// (100, -200) becomes pixel (690, 660).
Vector2 UISystem::CanvasToScreen(Vector2 canvas) {
    float unit = PixelsPerUnit();
    return {canvas.x * unit + static_cast<float>(Screen::Width()) / 2,
            canvas.y * unit + static_cast<float>(Screen::Height()) / 2};
}

Vector2 UISystem::ScreenToCanvas(Vector2 pixels) {
    float unit = PixelsPerUnit();
    return {(pixels.x - static_cast<float>(Screen::Width()) / 2) / unit,
            (pixels.y - static_cast<float>(Screen::Height()) / 2) / unit};
}

void UISystem::ApplyAnchors() {
    // Nothing to do while the screen keeps its size and no anchor was made since.
    const Vector2 canvas = CanvasSize();
    if (canvas == _anchoredCanvas && UIAnchor::Made() == _anchorsSeen) return;
    _anchoredCanvas = canvas;
    // Noted before the anchors are applied, so one made during Apply triggers another pass on the
    // next call.
    _anchorsSeen = UIAnchor::Made();
    _anchors.clear();
    gameObject().GetComponentsInChildren<UIAnchor>(_anchors, true);
    for (UIAnchor* anchor : _anchors) anchor->Apply(canvas);
}

Vector2 UISystem::ScreenPosition(const GameObject& object) {
    Vector3 p = object.transform().Position();
    return CanvasToScreen({p.x, p.y});
}

GameObject* UISystem::HitTest(Vector2 pixels) const {
    GameObject* best = nullptr;
    HitWalk(gameObject(), ScreenToCanvas(pixels), best);
    return best;
}

bool UISystem::Click(GameObject& object) {
    if (!Touchable(object)) return false;
    UIButton* button = object.GetComponent<UIButton>();
    // A button that is disabled or not interactable blocks the whole click, including the message
    // and the toggle.
    if (button && !(button->IsActiveAndEnabled() && button->Interactable())) return false;

    bool reacted = button != nullptr;
    // What SendMessage does, but noting whether any receiver ran. By index: a receiver
    // may add components.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]->ReceiveMessage("OnClick")) reacted = true;
    if (button) button->onClick.Invoke();

    // A receiver may have closed the screen this toggle was on.
    UIToggle* toggle = object.GetComponent<UIToggle>();
    if (toggle && toggle->IsActiveAndEnabled()) {
        toggle->Toggle();
        reacted = true;
    }
    return reacted;
}

bool UISystem::BeginDrag(GameObject& object) { return BeginDrag(object, ScreenPosition(object)); }

bool UISystem::BeginDrag(GameObject& object, Vector2 pixels) {
    UIDragArea* area = DragAreaOf(object);
    if (!area) return false;
    // Ends a drag still in progress first, so its onDragEnd comes before the new onDragStart.
    if (area->_dragging) EndDrag(object);
    area->_dragging = true;
    area->onDragStart.Invoke(pixels);
    return true;
}

bool UISystem::Drag(GameObject& object, Vector2 deltaPixels) {
    UIDragArea* area = DragAreaOf(object);
    if (!area || !area->_dragging) return false;
    area->onDrag.Invoke(deltaPixels);
    return true;
}

// Looks the area up without DragAreaOf, so a drag can still end after its object or collider was
// switched off.
bool UISystem::EndDrag(GameObject& object) {
    UIDragArea* area = object.GetComponent<UIDragArea>();
    if (!area || !area->_dragging) return false;
    // Cleared before the handlers run, so a nested EndDrag returns false instead of invoking them
    // again.
    area->_dragging = false;
    area->onDragEnd.Invoke();
    return true;
}

void UISystem::Update() {
    ApplyAnchors();
    Vector2 pointer = Input::PointerPosition();
    GameObject* hit = HitTest(pointer);

    if (Input::PointerPressed()) {
        _pressed = hit;
        // Makes the move zero on the frame of the press, so the jump from the previous pointer
        // position is not sent as a drag.
        _lastPointer = pointer;
        if (hit && DragAreaOf(*hit) && BeginDrag(*hit, pointer)) _dragging = hit;
    }

    if (GameObject* dragged = _dragging.Get()) {
        Vector2 delta = pointer - _lastPointer;
        if (delta.x != 0 || delta.y != 0) Drag(*dragged, delta);
    }
    _lastPointer = pointer;

    if (!Input::PointerHeld()) {
        GameObject* pressed = _pressed.Get();
        // Forgotten before any handler runs; the local copy still decides the click below.
        _pressed = nullptr;
        if (GameObject* dragged = _dragging.Get()) EndDrag(*dragged);
        _dragging = nullptr;
        // A pointer that is simply not held clicks nothing; it takes a release this frame over the
        // object first pressed. A drag area gets its onDragEnd before this click.
        if (Input::PointerReleased() && pressed && pressed == hit) {
            Click(*pressed);
            hit = HitTest(pointer);  // the click may have changed the screen
        }
    }

    // While held, only the object first pressed can show a look: sliding off it restores the
    // normal one, sliding back shows pressed again.
    if (Input::PointerHeld())
        ShowButtonState(_pressed && _pressed.Get() == hit ? hit : nullptr, UIButton::State::Pressed);
    else
        ShowButtonState(hit, UIButton::State::Hover);
}

// No Update will follow to see the release, so the drag is ended and the button look restored
// here.
void UISystem::OnDisable() {
    if (GameObject* dragged = _dragging.Get()) EndDrag(*dragged);
    ShowButtonState(nullptr, UIButton::State::Normal);
    _pressed = nullptr;
    _dragging = nullptr;
}

// Keeps at most one button highlighted: the previous one returns to Normal unless it is Disabled,
// a state this must not overwrite.
void UISystem::ShowButtonState(GameObject* target, UIButton::State state) {
    GameObject* shown = _shown.Get();
    if (shown && shown != target)
        if (UIButton* b = shown->GetComponent<UIButton>(); b && b->GetState() != UIButton::State::Disabled)
            b->SetState(UIButton::State::Normal);
    _shown = target;
    if (!target) return;
    UIButton* button = target->GetComponent<UIButton>();
    if (button && button->IsActiveAndEnabled() && button->Interactable() && button->GetState() != state)
        button->SetState(state);
}

}  // namespace engine
