/*
 * Turns TOML text into a tree of game objects in two passes. The first reads the whole document
 * into a Plan: Reader checks types and ranges, ReadNode resolves each path to its parent's index,
 * and each widget table becomes a Step, a function that adds and sets up the widget later. Build
 * then creates the objects in plan order and runs their steps, so a mistake in the text is found
 * before any object exists. Component names are looked up during the first pass, so their
 * factories must be registered before Build is called.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/ui/Controls.h"
#include "platform/TomlSource.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

namespace engine {

namespace {

// A static inside a function is created on first use, so a component can be registered from
// another file's static initialiser, whatever order those run in. std::less<> allows lookups by
// string_view without making a string.
std::map<std::string, UILayout::ComponentFactory, std::less<>>& Registry() {
    static std::map<std::string, UILayout::ComponentFactory, std::less<>> registry;
    return registry;
}

// Thrown while reading a layout, caught in Build: one message, nothing built yet.
struct LayoutError {
    // Complete as it stands, with the source name in it: Build hands it to the caller unchanged.
    std::string message;
};

using Step = std::function<void(GameObject&)>;
using KeyHandler = std::function<void(const toml::node&)>;
using KeyHandlers = std::vector<std::pair<std::string_view, KeyHandler>>;

// Typed reads of layout values; each failure names the value, what it should be, and where.
class Reader {
public:
    // Keeps only a view of the name, so the text behind it must outlive the Reader.
    explicit Reader(std::string_view source) : _source(source) {}

    // Being noreturn, this and BadType let the typed reads below end in a failure without
    // returning a dummy value.
    [[noreturn]] void Fail(const toml::source_region& where, std::string_view problem) const {
        throw LayoutError{SourceError(_source, where, problem)};
    }
    [[noreturn]] void BadType(const toml::node& n, std::string_view what, std::string_view expected) const {
        Fail(n.source(), fmt::format("{} must be {}, not {}", what, expected, TomlTypeName(n)));
    }

    std::string String(const toml::node& n, std::string_view what) const {
        if (const auto* s = n.as_string()) return s->get();
        BadType(n, what, "a string");
    }
    // Only a TOML boolean passes; 0 and 1 are refused.
    bool Bool(const toml::node& n, std::string_view what) const {
        if (const auto* b = n.as_boolean()) return b->get();
        BadType(n, what, "true or false");
    }
    int Integer(const toml::node& n, std::string_view what) const {
        if (const auto* i = n.as_integer()) return static_cast<int>(i->get());
        BadType(n, what, "an integer");
    }
    // Whole numbers count too, so a layout can say `duration = 1` as well as `duration = 1.0`.
    float Number(const toml::node& n, std::string_view what) const {
        if (const auto* i = n.as_integer()) return static_cast<float>(i->get());
        if (const auto* f = n.as_floating_point()) return static_cast<float>(f->get());
        BadType(n, what, "a number");
    }
    // Accepts from `least` to `most` numbers, both included, with integers and floats mixed
    // freely. The caller can tell from the size of the result whether the optional ones at the end
    // were given.
    std::vector<float> Numbers(const toml::node& n, std::string_view what, std::size_t least, std::size_t most) const {
        std::string expected = least == most ? fmt::format("an array of {} numbers", least)
                                             : fmt::format("an array of {} to {} numbers", least, most);
        const toml::array* a = n.as_array();
        if (!a || a->size() < least || a->size() > most) BadType(n, what, expected);
        std::vector<float> out;
        for (const toml::node& e : *a) {
            // Complains about the array as a whole, so the message tells the expected form and not
            // just which element was wrong.
            if (!e.is_number()) BadType(n, what, expected);
            out.push_back(Number(e, what));
        }
        return out;
    }
    Vector2 Vec2(const toml::node& n, std::string_view what) const {
        auto v = Numbers(n, what, 2, 2);
        return {v[0], v[1]};
    }
    // [x, y] leaves z at `z`.
    Vector3 Vec3(const toml::node& n, std::string_view what, float z = 0) const {
        // [10, 20] with the default gives (10, 20, 0). Scales pass 1 for `z`, so [2, 3] gives (2,
        // 3, 1) and does not flatten the object.
        auto v = Numbers(n, what, 2, 3);
        return {v[0], v[1], v.size() > 2 ? v[2] : z};
    }
    // Three channels mean an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
    Color ColorValue(const toml::node& n, std::string_view what) const {
        auto v = Numbers(n, what, 3, 4);
        for (float c : v)
            if (c < 0 || c > 1) Fail(n.source(), fmt::format("{} takes channels from 0 to 1", what));
        return {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
    }
    const toml::table& Table(const toml::node& n, std::string_view what) const {
        if (const auto* t = n.as_table()) return *t;
        BadType(n, what, "a table");
    }

    // Hands each key to its handler; a key nobody handles is an error listing the known ones.
    void Keys(const toml::table& table, std::string_view what, const KeyHandlers& handlers) const {
        // Handlers run in the table's order, not in the order of the handler list. None may count
        // on another having run, so checks across several keys belong after this call. A key that
        // is absent is no error here: its handler just isn't called, and the caller's default
        // stays.
        for (auto&& [key, node] : table) {
            // A named copy: older compilers cannot capture a structured binding.
            const std::string_view name = key.str();
            auto h = std::find_if(handlers.begin(), handlers.end(), [name](auto& p) { return p.first == name; });
            if (h == handlers.end()) {
                std::vector<std::string_view> known;
                for (auto& p : handlers) known.push_back(p.first);
                Fail(key.source(),
                     fmt::format("unknown key \"{}\" in {} (known: {})", key.str(), what, fmt::join(known, ", ")));
            }
            h->second(node);
        }
    }

    std::string_view Source() const { return _source; }

private:
    std::string_view _source;
};

// Collects a widget's settings while reading, and adds the widget when building.
template <class W>
struct Widget {
    // Run in the order they were added, once the widget exists.
    std::vector<std::function<void(W&)>> set;
    bool enabled = true;

    void Then(std::function<void(W&)> f) { set.push_back(std::move(f)); }
    // The handler points back at this Widget and at the Reader, so it may be used only while both
    // live. The Read functions keep to that by calling Keys before they return. `what` is copied
    // because the caller's string may be gone by then.
    KeyHandler EnabledKey(const Reader& r, std::string what) {
        return [this, &r, what](const toml::node& v) { enabled = r.Bool(v, what + ".enabled"); };
    }
    // Moves the settings out, so the Widget is spent afterwards; hence the && that makes callers
    // write std::move. The Step owns all it needs and holds no reference to the Widget or the
    // Reader, which lets it run long after the Read function has returned.
    Step Finish() && {
        return [set = std::move(set), enabled = enabled](GameObject& go) {
            W& w = go.AddComponent<W>();
            for (auto& f : set) f(w);
            // Switched off last, after every setting has been made.
            if (!enabled) w.SetEnabled(false);
        };
    }
};

// The keys every drawn widget has: enabled, its colour, where it draws (its size under
// `sizeKey`, and its offset from the object).
template <class W>
void DrawnKeys(KeyHandlers& keys, const Reader& r, Widget<W>& w, std::string what, std::string_view sizeKey) {
    // These handlers refer to `w` and `r`, so the list must be used up before the Widget goes
    // away. The strings are copied, except `sizeKey`, a view that callers give as a literal.
    keys.emplace_back("enabled", w.EnabledKey(r, what));
    keys.emplace_back("color", [&r, &w, what](const toml::node& v) {
        // The capture's initialiser runs now, while reading, so a bad colour fails before anything
        // is built. Only the assignment waits for the widget. The other settings follow the same
        // pattern.
        w.Then([c = r.ColorValue(v, what + ".color")](W& x) { x.color = c; });
    });
    keys.emplace_back(sizeKey, [&r, &w, what, sizeKey](const toml::node& v) {
        std::string name = fmt::format("{}.{}", what, sizeKey);
        Vector2 s = r.Vec2(v, name);
        // Zero is allowed; only negative sides are refused.
        if (s.x < 0 || s.y < 0) r.Fail(v.source(), name + " cannot be negative");
        w.Then([s](W& x) { x.size = s; });
    });
    keys.emplace_back("center", [&r, &w, what](const toml::node& v) {
        w.Then([c = r.Vec2(v, what + ".center")](W& x) { x.center = c; });
    });
}

// Reads a label's table. Its text comes either literally from `text` or through SetKey from `key`.
Step ReadLabel(const Reader& r, const toml::node& n) {
    Widget<UILabel> w;
    // Held aside until the whole table is read, since either may come first and the two exclude
    // each other. Being optionals, they also tell an empty string from a missing one: `text = ""`
    // counts as given.
    std::optional<std::string> text, key;
    KeyHandlers keys{
        {"text", [&](const toml::node& v) { text = r.String(v, "label.text"); }},
        {"key", [&](const toml::node& v) { key = r.String(v, "label.key"); }},
        {"size", [&](const toml::node& v) { w.Then([s = r.Number(v, "label.size")](UILabel& l) { l.fontSize = s; }); }},
        {"align",
         [&](const toml::node& v) {
             std::string a = r.String(v, "label.align");
             // Any other word falls to Center here and is refused by the check that follows,
             // before the setting is stored.
             UILabel::Alignment al = a == "left"    ? UILabel::Alignment::Left
                                     : a == "right" ? UILabel::Alignment::Right
                                                    : UILabel::Alignment::Center;
             if (a != "left" && a != "right" && a != "center")
                 r.Fail(v.source(), "label.align must be \"left\", \"center\" or \"right\"");
             w.Then([al](UILabel& l) { l.alignment = al; });
         }},
        {"bold", [&](const toml::node& v) { w.Then([b = r.Bool(v, "label.bold")](UILabel& l) { l.bold = b; }); }},
        {"shadow", [&](const toml::node& v) { w.Then([b = r.Bool(v, "label.shadow")](UILabel& l) { l.shadow = b; }); }},
    };
    // A label's `size` is its font size, so its rectangle is its box.
    DrawnKeys(keys, r, w, "label", "box");
    r.Keys(r.Table(n, "label"), "label", keys);
    if (text && key) r.Fail(n.source(), "label takes text or key, not both");
    // The string is copied into the setting, because `text` ends with this function and the
    // setting runs later.
    if (text) w.Then([t = *text](UILabel& l) { l.SetText(t); });
    if (key) w.Then([k = *key](UILabel& l) { l.SetKey(k); });
    return std::move(w).Finish();
}

Step ReadSprite(const Reader& r, const toml::node& n) {
    Widget<UISprite> w;
    KeyHandlers keys{
        {"name", [&](const toml::node& v) { w.Then([s = r.String(v, "sprite.name")](UISprite& x) { x.spriteName = s; }); }},
    };
    DrawnKeys(keys, r, w, "sprite", "size");
    r.Keys(r.Table(n, "sprite"), "sprite", keys);
    return std::move(w).Finish();
}

Step ReadTexture(const Reader& r, const toml::node& n) {
    Widget<UITexture> w;
    KeyHandlers keys{
        {"path", [&](const toml::node& v) { w.Then([s = r.String(v, "texture.path")](UITexture& x) { x.texturePath = s; }); }},
        {"uv",
         [&](const toml::node& v) {
             // Four numbers exactly, passed on in the order uvRect takes them.
             auto uv = r.Numbers(v, "texture.uv", 4, 4);
             w.Then([uv](UITexture& x) { x.uvRect = {uv[0], uv[1], uv[2], uv[3]}; });
         }},
    };
    DrawnKeys(keys, r, w, "texture", "size");
    r.Keys(r.Table(n, "texture"), "texture", keys);
    return std::move(w).Finish();
}

Step ReadTextList(const Reader& r, const toml::node& n) {
    Widget<UITextList> w;
    KeyHandlers keys{
        {"max_lines",
         [&](const toml::node& v) {
             int m = r.Integer(v, "textlist.max_lines");
             // Checked before the cast below: -1 turned into a size_t would be a huge line count.
             if (m < 1) r.Fail(v.source(), "textlist.max_lines must be at least 1");
             w.Then([m](UITextList& x) { x.maxLines = static_cast<std::size_t>(m); });
         }},
        {"font_size",
         [&](const toml::node& v) {
             float f = r.Number(v, "textlist.font_size");
             // Unlike a widget's size, a font size of zero is refused too.
             if (f <= 0) r.Fail(v.source(), "textlist.font_size must be more than 0");
             w.Then([f](UITextList& x) { x.fontSize = f; });
         }},
        {"heading", [&](const toml::node& v) { w.Then([b = r.Bool(v, "textlist.heading")](UITextList& x) { x.heading = b; }); }},
    };
    DrawnKeys(keys, r, w, "textlist", "size");
    r.Keys(r.Table(n, "textlist"), "textlist", keys);
    return std::move(w).Finish();
}

// Skips DrawnKeys, as do the readers of touch areas, buttons, toggles, drag areas and tweens, so
// `color`, `box` and the like are unknown keys here unless listed.
Step ReadInput(const Reader& r, const toml::node& n) {
    Widget<UIInput> w;
    r.Keys(r.Table(n, "input"), "input",
           {
               {"value", [&](const toml::node& v) { w.Then([s = r.String(v, "input.value")](UIInput& x) { x.SetValue(s, false); }); }},
               {"placeholder", [&](const toml::node& v) { w.Then([s = r.String(v, "input.placeholder")](UIInput& x) { x.placeholder = s; }); }},
               {"enabled", w.EnabledKey(r, "input")},
           });
    return std::move(w).Finish();
}

Step ReadTouch(const Reader& r, const toml::node& n) {
    Widget<TouchCollider> w;
    r.Keys(r.Table(n, "touch"), "touch",
           {
               {"size",
                [&](const toml::node& v) {
                    Vector2 s = r.Vec2(v, "touch.size");
                    // A zero size passes, as it does for drawn widgets.
                    if (s.x < 0 || s.y < 0) r.Fail(v.source(), "touch.size cannot be negative");
                    w.Then([s](TouchCollider& x) { x.size = s; });
                }},
               {"center", [&](const toml::node& v) { w.Then([c = r.Vec2(v, "touch.center")](TouchCollider& x) { x.center = c; }); }},
               {"enabled", w.EnabledKey(r, "touch")},
           });
    return std::move(w).Finish();
}

Step ReadButton(const Reader& r, const toml::node& n) {
    Widget<UIButton> w;
    // Makes the handler for one state's colour. `key` and `state` are captured by value because
    // they are parameters of this lambda and are gone once it returns, while `r` and `w` last
    // until the table is read.
    auto stateColor = [&](const char* key, UIButton::State state) {
        return KeyHandler([&r, &w, key, state](const toml::node& v) {
            Color c = r.ColorValue(v, fmt::format("button.{}", key));
            w.Then([state, c](UIButton& b) { b.SetStateColor(state, c); });
        });
    };
    r.Keys(r.Table(n, "button"), "button",
           {
               {"interactable",
                [&](const toml::node& v) {
                    // Built looking the part, not fading into it.
                    w.Then([i = r.Bool(v, "button.interactable")](UIButton& b) {
                        // The state is set again after this call so that its look is applied with
                        // the second argument true, in place of the ordinary change.
                        b.SetInteractable(i);
                        b.SetState(b.GetState(), true);
                    });
                }},
               {"normal", stateColor("normal", UIButton::State::Normal)},
               {"hover", stateColor("hover", UIButton::State::Hover)},
               {"pressed", stateColor("pressed", UIButton::State::Pressed)},
               {"disabled", stateColor("disabled", UIButton::State::Disabled)},
               {"transition",
                [&](const toml::node& v) {
                    w.Then([s = r.Number(v, "button.transition")](UIButton& b) { b.transitionSeconds = s; });
                }},
               {"enabled", w.EnabledKey(r, "button")},
           });
    return std::move(w).Finish();
}

Step ReadToggle(const Reader& r, const toml::node& n) {
    Widget<UIToggle> w;
    // Collected first and applied together below, so the order of the keys in the table does not
    // matter. With neither key given, the toggle is still set explicitly to group 0 and off.
    int group = 0;
    bool value = false;
    r.Keys(r.Table(n, "toggle"), "toggle",
           {
               {"value", [&](const toml::node& v) { value = r.Bool(v, "toggle.value"); }},
               {"group",
                [&](const toml::node& v) {
                    group = r.Integer(v, "toggle.group");
                    if (group < 0) r.Fail(v.source(), "toggle.group must be 0 (none) or more");
                }},
               {"enabled", w.EnabledKey(r, "toggle")},
           });
    // The group first, so an "on" toggle turns the earlier ones of its group off.
    w.Then([group, value](UIToggle& t) {
        t.SetGroup(group);
        t.SetValue(value, false);
    });
    return std::move(w).Finish();
}

// `enabled` is the one key it takes, so an empty table is enough to add a drag area.
Step ReadDrag(const Reader& r, const toml::node& n) {
    Widget<UIDragArea> w;
    r.Keys(r.Table(n, "drag"), "drag", {{"enabled", w.EnabledKey(r, "drag")}});
    return std::move(w).Finish();
}

// Like the drag area, added by a table that may be empty.
Step ReadSystem(const Reader& r, const toml::node& n) {
    Widget<UISystem> w;
    r.Keys(r.Table(n, "system"), "system", {{"enabled", w.EnabledKey(r, "system")}});
    return std::move(w).Finish();
}

// Shared by the three tweens, which differ only in the type of `from` and `to`. `readValue` turns
// a node into that type and is called only while reading, so capturing it by reference is enough.
// `what` is both the key in the node and the prefix of every message.
template <class T, class ReadValue>
Step ReadTween(const Reader& r, const toml::node& n, std::string what, ReadValue readValue) {
    Widget<T> w;
    r.Keys(r.Table(n, what), what,
           {
               {"from", [&](const toml::node& v) { w.Then([x = readValue(v, what + ".from")](T& t) { t.from = x; }); }},
               {"to", [&](const toml::node& v) { w.Then([x = readValue(v, what + ".to")](T& t) { t.to = x; }); }},
               {"duration",
                [&](const toml::node& v) {
                    float d = r.Number(v, what + ".duration");
                    // Zero is allowed: Tweener then makes the whole way in a single step once its
                    // delay is over.
                    if (d < 0) r.Fail(v.source(), what + ".duration cannot be negative");
                    w.Then([d](T& t) { t.duration = d; });
                }},
               {"delay", [&](const toml::node& v) { w.Then([d = r.Number(v, what + ".delay")](T& t) { t.delay = d; }); }},
               {"style",
                [&](const toml::node& v) {
                    std::string s = r.String(v, what + ".style");
                    // "once" matches no branch that changes this, so it keeps the initial value;
                    // an unknown word ends in Fail.
                    Tweener::Style style = Tweener::Style::Once;
                    if (s == "loop")
                        style = Tweener::Style::Loop;
                    else if (s == "pingpong")
                        style = Tweener::Style::PingPong;
                    else if (s != "once")
                        r.Fail(v.source(), what + ".style must be \"once\", \"loop\" or \"pingpong\"");
                    w.Then([style](T& t) { t.style = style; });
                }},
               {"ignore_time_scale",
                [&](const toml::node& v) {
                    w.Then([b = r.Bool(v, what + ".ignore_time_scale")](T& t) { t.ignoreTimeScale = b; });
                }},
               {"enabled", w.EnabledKey(r, what)},
           });
    return std::move(w).Finish();
}

// Widgets in the order they are added to an object: what is drawn, then what is touched,
// then what reacts, then what animates.
using WidgetReader = std::function<Step(const Reader&, const toml::node&)>;
// An entry's index is the rank ReadNode sorts by, and its name becomes a key every node accepts,
// so a new widget needs its reader and a place in this list. Moving an entry changes the order in
// which components are added. The list is static, so references to it stay valid.
const std::vector<std::pair<std::string_view, WidgetReader>>& WidgetReaders() {
    static const std::vector<std::pair<std::string_view, WidgetReader>> readers{
        {"sprite", ReadSprite},
        {"texture", ReadTexture},
        {"label", ReadLabel},
        {"textlist", ReadTextList},
        {"input", ReadInput},
        {"touch", ReadTouch},
        {"button", ReadButton},
        {"toggle", ReadToggle},
        {"drag", ReadDrag},
        {"tween_position",
         [](const Reader& r, const toml::node& n) {
             return ReadTween<TweenPosition>(r, n, "tween_position", [&r](const toml::node& v, const std::string& what) { return r.Vec3(v, what); });
         }},
        {"tween_scale",
         [](const Reader& r, const toml::node& n) {
             // A missing z is read as 1 here, where the position tween above takes 0.
             return ReadTween<TweenScale>(r, n, "tween_scale", [&r](const toml::node& v, const std::string& what) { return r.Vec3(v, what, 1); });
         }},
        {"tween_color",
         [](const Reader& r, const toml::node& n) {
             return ReadTween<TweenColor>(r, n, "tween_color", [&r](const toml::node& v, const std::string& what) { return r.ColorValue(v, what); });
         }},
        {"system", ReadSystem},
    };
    return readers;
}

// All that Build needs to make one object, already checked.
struct NodePlan {
    std::string name;
    // Smaller than the node's own index for every node but the root, since a parent must be
    // declared first.
    std::size_t parent = 0;  // index into the plan; the root has none
    std::string tag;
    bool active = true;
    // Left empty when the layout doesn't give them, in which case Build leaves the new object's
    // own values alone.
    std::optional<Vector3> position, rotation, scale;
    std::optional<Vector2> anchor;
    bool stretchX = false, stretchY = false;
    std::vector<std::pair<std::size_t, Step>> widgets;  // by rank in WidgetReaders
    std::vector<Step> components;
};

// In document order: the root is first and each parent comes before its children.
struct Plan {
    std::vector<NodePlan> nodes;
};

// Reads one [[node]] table. `paths` holds the nodes read before it and gains this one. The caller
// must append each returned node to the plan in the order read, because the index stored in
// `paths` is meant as the index there.
NodePlan ReadNode(const Reader& r, const toml::table& table, std::map<std::string, std::pair<std::size_t, std::uint32_t>, std::less<>>& paths) {
    NodePlan node;
    std::optional<std::string> path;
    // Remembered only, and read after the loop over the keys, because `fields` makes sense only
    // together with `components` and either may come first. Both point into the document, which
    // outlives this call.
    const toml::node* componentsNode = nullptr;
    const toml::node* fieldsNode = nullptr;
    KeyHandlers keys{
        {"path", [&](const toml::node& v) { path = r.String(v, "path"); }},
        {"tag", [&](const toml::node& v) { node.tag = r.String(v, "tag"); }},
        {"active", [&](const toml::node& v) { node.active = r.Bool(v, "active"); }},
        {"position", [&](const toml::node& v) { node.position = r.Vec3(v, "position"); }},
        {"rotation", [&](const toml::node& v) { node.rotation = r.Vec3(v, "rotation"); }},
        {"scale",
         [&](const toml::node& v) {
             // One number scales all axes alike: 2 gives (2, 2, 2), while [2, 3] gives (2, 3, 1).
             if (v.is_number()) {
                 float s = r.Number(v, "scale");
                 node.scale = Vector3{s, s, s};
             } else {
                 node.scale = r.Vec3(v, "scale", 1);
             }
         }},
        {"anchor",
         [&](const toml::node& v) {
             // Each pair is x then y, with the signs UIAnchor uses: top-left is -1 for the left
             // edge and 1 for the top.
             static const std::map<std::string, Vector2, std::less<>> kAnchors{
                 {"top-left", {-1, 1}},   {"top", {0, 1}},       {"top-right", {1, 1}},
                 {"left", {-1, 0}},       {"center", {0, 0}},    {"right", {1, 0}},
                 {"bottom-left", {-1, -1}}, {"bottom", {0, -1}}, {"bottom-right", {1, -1}}};
             std::string name = r.String(v, "anchor");
             auto found = kAnchors.find(name);
             if (found == kAnchors.end())
                 r.Fail(v.source(), fmt::format("anchor \"{}\" is none of top-left, top, top-right, left, center, right, "
                                                "bottom-left, bottom, bottom-right",
                                                name));
             node.anchor = found->second;
         }},
        {"stretch",
         [&](const toml::node& v) {
             std::string how = r.String(v, "stretch");
             if (how != "x" && how != "y" && how != "both")
                 r.Fail(v.source(), fmt::format("stretch \"{}\" is none of x, y, both", how));
             // Three words are left here, so excluding the other axis is enough: "x" sets only
             // stretchX, "y" only stretchY, and "both" sets the two.
             node.stretchX = how != "y";
             node.stretchY = how != "x";
         }},
        {"components", [&](const toml::node& v) { componentsNode = &v; }},
        {"fields", [&](const toml::node& v) { fieldsNode = &r.Table(v, "fields"); }},
    };
    const auto& readers = WidgetReaders();
    // Every widget name becomes a key of the node. Its handler captures `rank` by value because
    // the loop goes on changing it; the other captures outlive the call to Keys.
    for (std::size_t rank = 0; rank < readers.size(); ++rank)
        keys.emplace_back(readers[rank].first, [&r, &node, &readers, rank](const toml::node& v) {
            // Read at once, so errors show now, but kept with the rank because the keys arrive in
            // the table's order.
            node.widgets.emplace_back(rank, readers[rank].second(r, v));
        });
    r.Keys(table, "a node", keys);

    // Where the node sits.
    if (!path) r.Fail(table.source(), "node has no path");
    // Must follow the check above: only a node that has a path has a value here to point at.
    const toml::source_region& where = table["path"].node()->source();
    // "HUD/Top/Score" gives the name "Score" and, further down, the parent path "HUD/Top". With no
    // slash the whole path is the name.
    std::size_t slash = path->rfind('/');
    node.name = slash == std::string::npos ? *path : path->substr(slash + 1);
    // Catches an empty path, "/HUD", "HUD/" (its name is empty) and "HUD//Top".
    if (path->empty() || node.name.empty() || path->front() == '/' || path->find("//") != std::string::npos)
        r.Fail(where, fmt::format("path \"{}\" has an empty part", *path));
    if (auto dup = paths.find(*path); dup != paths.end())
        r.Fail(where, fmt::format("duplicate path \"{}\" (first at line {})", *path, dup->second.second));
    // An empty map means this is the first node, which has to be the root and so a single name.
    if (paths.empty()) {
        if (slash != std::string::npos)
            r.Fail(where, fmt::format("the first node is the layout's root; \"{}\" is not a single name", *path));
    } else {
        if (slash == std::string::npos)
            r.Fail(where, fmt::format("a layout has one root; \"{}\" must be under it", *path));
        std::string parentPath = path->substr(0, slash);
        // Only nodes read earlier are in the map, so a parent declared further down is not found.
        // Build relies on this order to have the parent made before the child.
        auto parent = paths.find(parentPath);
        if (parent == paths.end())
            r.Fail(where, fmt::format("parent \"{}\" of \"{}\" is not declared before it", parentPath, *path));
        node.parent = parent->second.first;
    }
    // The number of nodes read so far is also the place this one will take in the plan.
    std::size_t index = paths.size();
    paths.emplace(*path, std::make_pair(index, where.begin.line));

    // Widgets in their fixed order, whatever order the file gives them in.
    std::stable_sort(node.widgets.begin(), node.widgets.end(), [](auto& a, auto& b) { return a.first < b.first; });

    // Game components, in the order listed.
    auto fields = std::make_shared<toml::table>(fieldsNode ? *fieldsNode->as_table() : toml::table{});
    // Refused because no factory would ever receive these values and they would vanish without a
    // word.
    if (fieldsNode && !componentsNode) r.Fail(fieldsNode->source(), "fields given but no components to take them");
    if (componentsNode) {
        const toml::array* list = componentsNode->as_array();
        if (!list) r.BadType(*componentsNode, "components", "an array of component names");
        // A name listed twice is accepted and runs its factory twice.
        for (const toml::node& entry : *list) {
            std::string name = r.String(entry, "a component name");
            auto found = Registry().find(name);
            // An unknown name fails while reading, with the registered ones listed, so a
            // misspelling leaves no half-built tree.
            if (found == Registry().end()) {
                std::vector<std::string_view> known;
                for (auto& [k, f] : Registry()) known.push_back(k);
                r.Fail(entry.source(), fmt::format("unknown component \"{}\" (registered: {})", name,
                                                   known.empty() ? std::string("none") : fmt::format("{}", fmt::join(known, ", "))));
            }
            // The step keeps its own copy of the factory, so changes to the registry after this
            // don't affect the plan. The table of fields is shared: each component listed on the
            // node gets the whole of it.
            node.components.push_back([factory = found->second, fields](GameObject& go) { factory(go, *fields); });
        }
    }
    return node;
}

// Reads every node in document order. `node` is the one key allowed at the top level.
Plan ReadLayout(const Reader& r, const toml::table& doc) {
    Plan plan;
    std::map<std::string, std::pair<std::size_t, std::uint32_t>, std::less<>> paths;  // path -> index, line
    r.Keys(doc, "the layout", {{"node", [&](const toml::node& v) {
                                    const toml::array* nodes = v.as_array();
                                    if (!nodes) r.BadType(v, "node", "a list of [[node]] tables");
                                    // A node is appended as soon as it is read, which keeps its
                                    // position equal to the index ReadNode stored in `paths`.
                                    for (const toml::node& n : *nodes)
                                        plan.nodes.push_back(ReadNode(r, r.Table(n, "each node"), paths));
                                }}});
    // Covers both a missing key and an empty list. There is no place in the text to point at, so
    // the message names only the source. Past this check a plan has at least a root, which Build
    // depends on.
    if (plan.nodes.empty()) throw LayoutError{fmt::format("{}: no [[node]] tables", r.Source())};
    return plan;
}

}  // namespace

// Registering a name again replaces its factory.
void UILayout::RegisterComponent(std::string name, ComponentFactory factory) {
    Registry()[std::move(name)] = std::move(factory);
}

void UILayout::UnregisterComponent(std::string_view name) {
    // Looks the entry up first because std::map's erase by key wants a std::string before C++23.
    // An unknown name is ignored.
    if (auto it = Registry().find(name); it != Registry().end()) Registry().erase(it);
}

bool UILayout::IsRegistered(std::string_view name) { return Registry().contains(name); }

// Returns the root of the new tree, or null with the reason in `error`. `parent` is used for the
// root alone; the other objects hang on the ones their paths name.
GameObject* UILayout::Build(std::string_view text, std::string_view sourceName, Transform* parent, std::string& error) {
    std::optional<toml::table> doc = ParseToml(text, sourceName, error);
    if (!doc) return nullptr;
    Reader reader(sourceName);
    Plan plan;
    try {
        plan = ReadLayout(reader, *doc);
    } catch (const LayoutError& e) {
        error = e.message;
        return nullptr;
    }

    // Built asleep: the root stays inactive until every object and component exists.
    std::vector<GameObject*> made;
    made.reserve(plan.nodes.size());
    GameObject* root = nullptr;
    try {
        for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
            NodePlan& n = plan.nodes[i];
            // For HUD, HUD/Top and HUD/Top/Score the third node has parent index 1, and made[1]
            // exists by the time it is created.
            GameObject& go = GameObject::Create(n.name, i == 0 ? parent : &made[n.parent]->transform());
            made.push_back(&go);
            if (i == 0) {
                // Set before any step runs, so the catch below can find the tree to destroy.
                root = &go;
                // Done whatever the layout says; its own `active` value is applied at the very
                // end.
                go.SetActive(false);
            } else if (!n.active) {
                // Children can take their own state right away, since the sleeping root holds the
                // whole tree back.
                go.SetActive(false);
            }
            if (!n.tag.empty()) go.SetTag(n.tag);
            if (n.position) go.transform().SetLocalPosition(*n.position);
            if (n.rotation) go.transform().SetLocalEulerAngles(*n.rotation);
            if (n.scale) go.transform().SetLocalScale(*n.scale);
            // Widgets go on first, then the anchor, then the game components. A factory can
            // therefore find the widgets of its own object and the nodes declared earlier, but not
            // those declared later, which don't exist yet.
            for (auto& [rank, add] : n.widgets) add(go);
            if (n.anchor || n.stretchX || n.stretchY) {
                auto& anchor = go.AddComponent<UIAnchor>();
                // With only `stretch` given, the anchor is the middle on both axes, so the widget
                // grows without being moved.
                anchor.anchor = n.anchor.value_or(Vector2{});
                anchor.stretchX = n.stretchX;
                anchor.stretchY = n.stretchY;
            }
            for (auto& add : n.components) add(go);
        }
    } catch (const std::exception& e) {
        // A game component's factory gave up; its half-made screen must not linger.
        if (root) Destroy(*root);
        error = fmt::format("{}: building failed: {}", sourceName, e.what());
        return nullptr;
    }
    // Wakes the tree only now that it is complete. A root with `active = false` stays asleep, and
    // the caller wakes it.
    root->SetActive(plan.nodes.front().active);
    return root;
}

}  // namespace engine
