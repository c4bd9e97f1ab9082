// The things the UI draws: text labels, sprites from the UI atlas, whole textures, and
// scrolling text lists. They hold what to draw; the renderer walks the UI tree and draws
// every visible one.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// An axis-aligned rectangle from its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// Base of every drawn widget.
class UIWidget : public Component {
public:
    Color color = Color::White();
    // The rectangle drawn in, canvas units, centred on the object's position plus `center`
    // and scaled with the object. A zero size takes the TouchCollider's on the same object.
    Vector2 size;
    Vector2 center;

    // The size in use: `size`, else the TouchCollider's, else zero (the renderer then picks
    // what suits the widget).
    Vector2 BaseSize() const;
    // Where it is on the canvas now, with BaseSize().
    Rect CanvasRect() const;

    // Drawn only while the widget is enabled and its object active in the hierarchy.
    bool Visible() const { return IsActiveAndEnabled(); }
    // The colour to draw with: the widget's own, tinted by a button on the same object
    // (see UIButton), so a button's states never overwrite the colour the layout chose.
    // A label takes only the disabled look: hover and press never grey its text.
    Color DrawColor() const;

protected:
    UIWidget() = default;
    UIWidget(const UIWidget&) = default;
};

class UILabel : public UIWidget {
public:
    enum class Alignment { Left, Center, Right };

    UILabel() = default;
    explicit UILabel(std::string text) : _text(std::move(text)) {}

    // UTF-8. With a key set, the text of that key in the current language, so a label
    // follows a language change without anyone telling it.
    std::string Text() const;
    // Plain text; drops any localisation key.
    void SetText(std::string text);
    const std::string& Key() const { return _key; }
    void SetKey(std::string key) { _key = std::move(key); }

    float fontSize = 32;  // canvas units
    Alignment alignment = Alignment::Center;
    bool bold = false;
    bool shadow = false;  // a soft drop shadow, for text over the level

private:
    std::string _text;
    std::string _key;
};

// A named sprite from the UI atlas.
class UISprite : public UIWidget {
public:
    UISprite() = default;
    explicit UISprite(std::string name) : spriteName(std::move(name)) {}
    std::string spriteName;
};

// A whole texture by resource path (level previews), or a part of it.
class UITexture : public UIWidget {
public:
    UITexture() = default;
    explicit UITexture(std::string path) : texturePath(std::move(path)) {}
    std::string texturePath;  // empty: nothing to draw
    Rect uvRect{0, 0, 1, 1};
};

// Paragraphs of text, oldest first, drawn top-down and wrapped to the widget's width; the
// player scrolls down through whatever does not fit.
class UITextList : public UIWidget {
public:
    void Clear();
    // Drops the oldest lines beyond maxLines.
    void Add(std::string line);
    const std::deque<std::string>& Lines() const { return _lines; }

    // How many drawn lines the view is scrolled down from the top; 0 shows the first.
    float Scroll() const { return _scroll; }
    // Clamped to 0..ScrollLimit().
    void SetScroll(float lines);
    // How far the view can scroll: the drawn lines that do not fit, as the renderer last
    // laid them out (0 until then).
    float ScrollLimit() const { return _scrollLimit; }
    void SetScrollLimit(float lines);

    std::size_t maxLines = 100;
    float fontSize = 26;  // canvas units
    bool heading = false;  // the first paragraph shows as a title: bold and larger

private:
    std::deque<std::string> _lines;
    float _scroll = 0;
    float _scrollLimit = 0;
};

}  // namespace engine
