/*
 * Shifts an object by half the canvas growth on each anchored axis and, if asked, widens or
 * heightens its widget and touch area by the whole growth.
 */
#include "platform/ui/UIAnchor.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

namespace engine {

void UIAnchor::Apply(Vector2 canvas) {
    const Vector2 grow{canvas.x - UISystem::kCanvasWidth, canvas.y - UISystem::kCanvasHeight};
    const Vector2 change = grow - _applied;
    if (change == Vector2{}) return;
    _applied = grow;
    Transform& t = transform();
    Vector3 p = t.LocalPosition();
    // An 800 wide canvas is 80 over the design width, so a right anchor moves 40 to the right.
    t.SetLocalPosition({p.x + anchor.x * change.x / 2, p.y + anchor.y * change.y / 2, p.z});
    const Vector2 stretch{stretchX ? change.x : 0, stretchY ? change.y : 0};
    if (stretch == Vector2{}) return;
    for (const auto& component : gameObject().Components()) {
        // A widget of size zero is left at zero.
        if (auto* widget = dynamic_cast<UIWidget*>(component.get()); widget && !(widget->size == Vector2{}))
            widget->size = widget->size + stretch;
        if (auto* touch = dynamic_cast<TouchCollider*>(component.get())) touch->size = touch->size + stretch;
    }
}

}  // namespace engine
