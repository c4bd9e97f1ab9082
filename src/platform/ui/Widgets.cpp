/*
 * Works out what the renderer needs from each widget: its tint, its rectangle on the canvas, its
 * text and how far a list is scrolled.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Transform.h"
#include "platform/ui/Controls.h"

namespace engine {

Color UIWidget::DrawColor() const {
    const UIButton* button = GetComponent<UIButton>();
    if (!button) return color;
    // Hover and press show on the button's face; its text stays as legible as at rest,
    // and greys only with a button that cannot be pressed.
    if (dynamic_cast<const UILabel*>(this) && button->Interactable()) return color;
    return color * button->CurrentColor();
}

Vector2 UIWidget::BaseSize() const {
    // Both sides must be positive: a size of 200×0 is ignored as a whole in favour of the
    // collider's.
    if (size.x > 0 && size.y > 0) return size;
    if (const TouchCollider* touch = GetComponent<TouchCollider>()) return touch->size;
    return {};
}

Rect UIWidget::CanvasRect() const {
    Vector3 position = transform().Position();
    Vector3 scale = transform().LossyScale();
    Vector2 base = BaseSize();
    // A mirrored object keeps a positive size while its `center` offset flips: base width 100,
    // scale -2 and center 10 at position 0 span -120 to 80.
    float w = base.x * std::fabs(scale.x), h = base.y * std::fabs(scale.y);
    float cx = position.x + center.x * scale.x, cy = position.y + center.y * scale.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

std::string UILabel::Text() const { return _key.empty() ? _text : Localization::Get(_key); }

// The key must go, because Text prefers it over the plain text.
void UILabel::SetText(std::string text) {
    _text = std::move(text);
    _key.clear();
}

void UITextList::Clear() {
    _lines.clear();
    _scroll = 0;
    _scrollLimit = 0;
}

void UITextList::Add(std::string line) {
    _lines.push_back(std::move(line));
    while (_lines.size() > std::max<std::size_t>(maxLines, 1)) _lines.pop_front();
    // Re-clamps only; the limit stays as last set through SetScrollLimit.
    SetScroll(_scroll);
}

void UITextList::SetScroll(float lines) { _scroll = Mathf::Clamp(lines, 0.0f, _scrollLimit); }

// A shrinking limit pulls the view back: scrolled to 7, a new limit of 4 leaves 4.
void UITextList::SetScrollLimit(float lines) {
    _scrollLimit = std::max(lines, 0.0f);
    SetScroll(_scroll);
}

}  // namespace engine
