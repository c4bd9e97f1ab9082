#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/Localization.h"
#include "platform/ui/Controls.h"

namespace engine {

Color UIWidget::DrawColor() const {
    const UIButton* button = GetComponent<UIButton>();
    return button ? color * button->CurrentColor() : color;
}

std::string UILabel::Text() const { return _key.empty() ? _text : Localization::Get(_key); }

void UILabel::SetText(std::string text) {
    _text = std::move(text);
    _key.clear();
}

void UITextList::Clear() {
    _lines.clear();
    _scroll = 0;
}

void UITextList::Add(std::string line) {
    _lines.push_back(std::move(line));
    while (_lines.size() > std::max<std::size_t>(maxLines, 1)) _lines.pop_front();
    SetScroll(_scroll);
}

void UITextList::SetScroll(float lines) {
    float last = _lines.empty() ? 0.0f : static_cast<float>(_lines.size() - 1);
    _scroll = Mathf::Clamp(lines, 0.0f, last);
}

}  // namespace engine
