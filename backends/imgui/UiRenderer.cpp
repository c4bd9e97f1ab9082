/*
 * Draws the game's widget tree through Dear ImGui in two passes. Prepare walks the active objects
 * and turns their visible widgets into a flat list of items in window points, noting the font
 * sizes they need. Draw brings the font atlas up to date, opens the ImGui frame, paints the items
 * in order and runs a real text input over the focused field; it calls Prepare itself when nothing
 * is prepared. SDL events arrive apart from both and scroll the text lists by the areas the last
 * layout recorded.
 */
#include "imgui/UiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "UiFonts.h"
#include "UiSprites.h"
#include "UiText.h"
#include "UiTextureCache.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/WindowHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

namespace engine {

namespace {

// Line spacings are multiples of the font size: a list line of size 20 is 26.4 tall.
constexpr float kLabelLineSpacing = 1.0f;
constexpr float kListLineSpacing = 1.32f;
constexpr float kCanvasMargin = 16;  // canvas units kept clear at the screen's edges

// Channels outside 0 to 1 saturate, so a red of 1.5 packs as 255.
ImU32 ToU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Seconds on the steady clock, which does not jump when the system time is set; Emit hands it to
// the texture cache.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// From canvas units to window points (what ImGui draws in), for one frame.
struct Mapping {
    float left = 0, top = 0;       // the game area's top-left corner, points
    float width = 1, height = 1;   // the game area, points
    // Mouse events and ImGui use points while fonts and textures need pixels. On a display with
    // two pixels per point, 20-point text is baked at 40 pixels.
    float scaleX = 1, scaleY = 1;  // framebuffer pixels per point

    // The design canvas as large as fits, centred; the canvas goes on to the edges.
    float Unit() const { return std::min(width / UISystem::kCanvasWidth, height / UISystem::kCanvasHeight); }
    // The canvas has its origin in the middle of the game area with y upwards, while points count
    // down from the top: hence the minus on cy.
    ImVec2 Point(float cx, float cy) const { return {left + width / 2 + cx * Unit(), top + height / 2 - cy * Unit()}; }
    float UnitX() const { return Unit(); }
    float UnitY() const { return Unit(); }
    // A canvas rectangle (from its bottom-left) as a sprite box.
    SpriteBox Box(const Rect& r) const {
        // The canvas rectangle's y is its bottom edge, so the top-left corner of the box comes
        // from y + height and the bottom-right one from y.
        ImVec2 a = Point(r.x, r.y + r.height), b = Point(r.x + r.width, r.y);
        SpriteBox box;
        box.x0 = a.x;
        box.y0 = a.y;
        box.x1 = b.x;
        box.y1 = b.y;
        box.unit = UnitY();
        return box;
    }
};

// The placeholder is either a localization key or plain text: it is translated if the table has it
// and shown as it stands if not.
std::string PlaceholderText(const UIInput& input) {
    if (input.placeholder.empty()) return {};
    return Localization::Has(input.placeholder) ? Localization::Get(input.placeholder) : input.placeholder;
}

// Whether a field shows its value or still waits for the player's own.
bool ShowsPlaceholder(const UIInput& input) {
    // The value may hold the placeholder itself, as the raw key or translated; both count as
    // nothing typed yet.
    return input.Value().empty() || input.Value() == input.placeholder || input.Value() == PlaceholderText(input);
}

// The absolute value keeps sizes positive on an object mirrored by a negative scale.
float Scale2D(const GameObject& go, bool vertical) {
    Vector3 s = go.transform().LossyScale();
    return std::fabs(vertical ? s.y : s.x);
}

}  // namespace

struct UiRenderer::Impl {
    SDL_Window* sdlWindow = nullptr;
    ImGuiContext* context = nullptr;
    // True once both ImGui backends have started; event handling, Prepare, Draw and the backend
    // shutdown depend on it.
    bool backends = false;
    UiFonts fonts;
    bool fontsBuilt = false;
    UiTextureCache textures;
    Mapping map;

    // One frame's drawing, laid out before ImGui's frame starts (a missing font size
    // rebuilds the atlas in between).
    struct Item {
        // Chooses the branch of Emit, and with it which of the fields below carry meaning.
        enum class Kind { Sprite, Texture, Label, TextList } kind = Kind::Sprite;
        SpriteBox box;
        std::string name;  // sprite name or texture path
        Rect uv;
        // Text: one block, or a text list's lines.
        std::string text;
        // The lines hold byte offsets into text rather than pointers, so the item can be moved
        // into the list without breaking them.
        UiText::Block block;
        bool bold = false, shadow = false;
        UILabel::Alignment align = UILabel::Alignment::Center;
        // anchorX serves unboxed labels only, as the left edge, middle or right edge of the lines
        // according to align; centerY is the middle of the block for both kinds of label.
        float anchorX = 0, centerY = 0;  // points
        bool boxed = false;
        Color color;
        float scroll = 0, scrollLimit = 0;  // text lists, points
        struct LineStyle {
            float size;
            bool bold;
            float height;
        };
        // Runs parallel to block.lines, with the same index for the same line: a heading and the
        // body differ in size, weight and height.
        std::vector<LineStyle> lineStyles;  // text lists: one per line
    };
    // Kept in walk order, which is also the paint order: later items cover earlier ones.
    std::vector<Item> items;
    bool prepared = false;  // items are this frame's
    bool covers = false;    // an opaque item hides the whole game area

    // The text lists the wheel and drags scroll, from the last frame, top-most last.
    struct ScrollArea {
        Ref<UITextList> list;
        ImVec4 rect;  // points
        // Height of a body line. Lists count their scroll in lines, so a drag in points is divided
        // by this.
        float linePoints = 1;
    };
    std::vector<ScrollArea> scrollAreas;
    Ref<UITextList> dragging;
    // Pointer height at the last drag step; each motion scrolls by the difference from it.
    float dragY = 0;
    // The last position seen in a motion or button event, kept because the wheel case looks up its
    // list here.
    float mouseX = -1, mouseY = -1;

    // The text field: the focused input the walk found, and the editing state.
    struct Field {
        // Collect sets this anew for each layout; when several focused inputs are found, the last
        // one walked is used.
        Ref<UIInput> input;
        SpriteBox box;
        float fontPoints = 0;
        bool bold = false;
        Color color = Color::Black();
        UILabel::Alignment align = UILabel::Alignment::Center;
    };
    Field field;
    Ref<UIInput> editing;
    std::string buffer, written;  // what the player typed, and what the field was last given
    std::string seen;             // the field's value when last looked at
    // Stays set until ImGui reports the input active, so the request for focus is repeated on the
    // next frame if it has not taken hold.
    bool focusPending = false;
    // Whether the input was active in the frame before: going from active to inactive is how
    // RunField notices a tap elsewhere.
    bool wasActive = false;
    // What SDL was last told, so Draw starts or stops text input only on a change.
    bool textInputOn = false;
    // This version of ImGui sees only whether a key is down when a frame starts: a key
    // released in the frame it went down in would never be seen. Such releases wait here
    // for the end of the frame that saw the key.
    std::vector<SDL_Scancode> wentDown;
    // Filled by OnEvent and fed to ImGui by Draw after rendering, in the order they came.
    std::vector<SDL_Event> lateReleases;

    // Width in points at the given size. One baked font serves for any size because widths scale
    // with it, so layout can measure sizes the atlas does not have yet. Gives 0 for empty text or
    // when no font is baked.
    float Measure(std::string_view text, float points, bool bold) const {
        ImFont* font = fonts.Measurer(bold);
        if (!font || text.empty()) return 0;
        return font->CalcTextSizeA(points, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
    }

    void UpdateMapping(const Viewport& v) {
        int winW = 1, winH = 1, fbW = 1, fbH = 1;
        SDL_GetWindowSize(sdlWindow, &winW, &winH);
        SDL_GL_GetDrawableSize(sdlWindow, &fbW, &fbH);
        // A window reported with no width or height falls back to one pixel per point instead of
        // dividing by zero.
        map.scaleX = winW > 0 ? static_cast<float>(fbW) / static_cast<float>(winW) : 1;
        map.scaleY = winH > 0 ? static_cast<float>(fbH) / static_cast<float>(winH) : 1;
        map.left = static_cast<float>(v.x) / map.scaleX;
        // The viewport counts from the bottom of the framebuffer, points from the top. With a
        // framebuffer 2160 high, a viewport at y 100 that is 1960 high and two pixels per point,
        // top is (2160 - 100 - 1960) / 2 = 50 points.
        map.top = static_cast<float>(fbH - v.y - v.height) / map.scaleY;
        map.width = static_cast<float>(v.width) / map.scaleX;
        map.height = static_cast<float>(v.height) / map.scaleY;
    }

    void Collect();
    void Walk(GameObject& go);
    SpriteBox BoxOf(const UISprite& sprite) const;
    void AddSprite(const UISprite& sprite);
    void AddTexture(const UITexture& texture);
    void AddLabel(const UILabel& label);
    void AddTextList(UITextList& list);
    void Emit(ImDrawList& list);
    void EmitText(ImDrawList& list, const Item& item, const std::string& text, const UiText::Line& line, float x, float y,
                  float points, bool bold);
    void RunField();
    void OnEvent(const SDL_Event& e);
};

// Sets up an ImGui context of its own beside one that may already be current. When a backend does
// not start, the renderer still exists but its Prepare and Draw return early.
UiRenderer::UiRenderer(WindowHost& window) : _impl(std::make_unique<Impl>()) {
    Impl& m = *_impl;
    m.sdlWindow = static_cast<SDL_Window*>(window.NativeWindow());
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m.context);
    ImGuiIO& io = ImGui::GetIO();
    // With no names set, ImGui writes neither its window settings nor its log to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game shows and hides the cursor itself.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsLight();
    std::string error;
    if (!m.fonts.Load(error)) Debug::Warning("UI: " + error);
    // The steps run in order and stop at the first that fails. The shader version line must suit
    // the context: GLSL ES 3.00 on GLES, 3.30 core on desktop.
    m.backends = ImGui_ImplSDL2_InitForOpenGL(m.sdlWindow, window.GlContext()) &&
                 ImGui_ImplOpenGL3_Init(window.IsGles() ? "#version 300 es" : "#version 330 core") &&
                 ImGui_ImplOpenGL3_CreateDeviceObjects();
    // The backend would make an RGBA font texture of whatever the atlas holds at its first
    // frame: let it make one now, of the tiny default font, and drop it; UiFonts uploads ours.
    if (m.backends) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        // Clears out the default font made for that throwaway texture, leaving an empty atlas for
        // UiFonts to fill.
        ImGui::GetIO().Fonts->Clear();
    }
    if (!m.backends) Debug::Warning("UI: Dear ImGui could not start on this window; widgets are not drawn");
    // Desktop SDL types into every window from the start; the text field asks when it wants it.
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    window.AddNativeEventListener([impl = _impl.get()](const void* e) { impl->OnEvent(*static_cast<const SDL_Event*>(e)); });
    // Puts back the context that was current before; with none, this one stays current.
    ImGui::SetCurrentContext(previous ? previous : m.context);
}

// Teardown goes from the inside out: the font texture needs the atlas, the backends need the ImGui
// context, so the context is destroyed last. The GL context has to be current here.
UiRenderer::~UiRenderer() {
    Impl& m = *_impl;
    ImGui::SetCurrentContext(m.context);
    if (m.textInputOn) SDL_StopTextInput();
    if (m.backends) {
        m.fonts.ReleaseTexture(*ImGui::GetIO().Fonts);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(m.context);
}

// Passes the event on to ImGui, then handles list scrolling itself, since text lists are painted
// items and not ImGui widgets that could scroll.
void UiRenderer::Impl::OnEvent(const SDL_Event& e) {
    if (!backends) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    // Remembered until the next Draw has shown the key to ImGui. If Return goes down and up
    // between two draws, the press is passed on at once and the release waits in lateReleases, so
    // that one frame sees the key held.
    if (e.type == SDL_KEYDOWN) wentDown.push_back(e.key.keysym.scancode);
    if (e.type == SDL_KEYUP && std::find(wentDown.begin(), wentDown.end(), e.key.keysym.scancode) != wentDown.end())
        lateReleases.push_back(e);
    else
        ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui::SetCurrentContext(previous);

    // Searches from the back because lists walked later are painted on top. The reference is
    // tested first, as a list may have been destroyed since the layout.
    auto areaAt = [&](float x, float y) -> UITextList* {
        for (auto it = scrollAreas.rbegin(); it != scrollAreas.rend(); ++it)
            if (it->list && x >= it->rect.x && x <= it->rect.z && y >= it->rect.y && y <= it->rect.w) return it->list.Get();
        return nullptr;
    };
    auto lineOf = [&](const UITextList* list) {
        for (const ScrollArea& a : scrollAreas)
            if (a.list.Get() == list) return a.linePoints;
        // A dragged list that was not in the last layout has no line height; 1 keeps the division
        // in the drag valid.
        return 1.0f;
    };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            mouseX = static_cast<float>(e.motion.x);
            mouseY = static_cast<float>(e.motion.y);
            if (UITextList* list = dragging.Get()) {
                list->SetScroll(list->Scroll() - (mouseY - dragY) / lineOf(list));
                dragY = mouseY;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseX = static_cast<float>(e.button.x);
            mouseY = static_cast<float>(e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Null when the press hits no list, and then motion scrolls nothing. The drag
                // stays with this list even when the pointer leaves its area.
                dragging = areaAt(mouseX, mouseY);
                dragY = mouseY;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) dragging = nullptr;
            break;
        case SDL_MOUSEWHEEL:
            // Three lines a notch. SDL reports a turn away from the user as positive, which moves
            // back towards the start of the text.
            if (UITextList* list = areaAt(mouseX, mouseY)) list->SetScroll(list->Scroll() - static_cast<float>(e.wheel.y) * 3);
            break;
        default:
            break;
    }
}

// Lays out the frame from scratch. Clearing field matters as much as clearing the items: an input
// that lost focus or was hidden leaves it empty, and RunField then ends the typing.
void UiRenderer::Impl::Collect() {
    items.clear();
    scrollAreas.clear();
    field = {};
    std::vector<UISystem*> roots;
    FindObjectsOfType(roots);
    // A resize since the frame's update: anchored widgets move before they are drawn.
    for (UISystem* root : roots) root->ApplyAnchors();
    // Runs after the anchors of every root are applied, so the walk reads settled positions.
    for (UISystem* root : roots) Walk(root->gameObject());
}

// Goes depth first, an object's own widgets before its children's, so children are painted over
// their parent. An inactive object ends the walk for its whole subtree.
void UiRenderer::Impl::Walk(GameObject& go) {
    if (!go.ActiveInHierarchy()) return;
    for (const auto& component : go.Components()) {
        Component* c = component.get();
        // The first type that matches takes the component. Buttons, toggles and inputs have no
        // branch: BoxOf and AddLabel look them up beside the sprite or label they belong to.
        if (auto* sprite = dynamic_cast<UISprite*>(c)) {
            if (sprite->Visible()) AddSprite(*sprite);
        } else if (auto* texture = dynamic_cast<UITexture*>(c)) {
            if (texture->Visible()) AddTexture(*texture);
        } else if (auto* label = dynamic_cast<UILabel*>(c)) {
            if (label->Visible()) AddLabel(*label);
        } else if (auto* list = dynamic_cast<UITextList*>(c)) {
            if (list->Visible()) AddTextList(*list);
        }
    }
    for (Transform* child : go.transform().Children()) Walk(child->gameObject());
}

// Gives the place of the sprite in points together with the state of the controls on the same
// object, which decides how it is drawn.
SpriteBox UiRenderer::Impl::BoxOf(const UISprite& sprite) const {
    Rect r = sprite.CanvasRect();
    if (r.width <= 0 || r.height <= 0) {
        // No size from the layout: the sprite's own, scaled with the object.
        Vector2 natural = UiSprites::NaturalSize(sprite.spriteName);
        Vector3 p = sprite.transform().Position();
        const GameObject& go = sprite.gameObject();
        float w = natural.x * Scale2D(go, false), h = natural.y * Scale2D(go, true);
        // The sprite's center offset is in the object's own units, so it is scaled before it is
        // added to the position.
        float cx = p.x + sprite.center.x * Scale2D(go, false), cy = p.y + sprite.center.y * Scale2D(go, true);
        // Turns centre and size into the bottom-left rectangle that Mapping::Box expects: a width
        // of 100 around 0 starts at -50.
        r = {cx - w / 2, cy - h / 2, w, h};
    }
    SpriteBox box = map.Box(r);
    box.tint = sprite.DrawColor();
    if (const UIButton* b = sprite.GetComponent<UIButton>(); b && b->IsActiveAndEnabled())
        box.pressed = b->GetState() == UIButton::State::Pressed;
    // Set only when a toggle is present, so a box without one keeps its default and can be told
    // from a toggle that is off.
    if (const UIToggle* t = sprite.GetComponent<UIToggle>()) box.toggle = t->Value() ? 1 : 0;
    if (const UIInput* in = sprite.GetComponent<UIInput>()) box.focused = in->Focused() && in->IsActiveAndEnabled();
    return box;
}

void UiRenderer::Impl::AddSprite(const UISprite& sprite) {
    if (sprite.spriteName.empty()) return;
    Item item;
    item.kind = Item::Kind::Sprite;
    item.box = BoxOf(sprite);
    item.name = sprite.spriteName;
    items.push_back(std::move(item));
}

void UiRenderer::Impl::AddTexture(const UITexture& texture) {
    if (texture.texturePath.empty()) return;
    Rect r = texture.CanvasRect();
    if (r.width <= 0 || r.height <= 0) {
        Vector3 p = texture.transform().Position();
        // With no size from the layout a picture is 320 by 240 canvas units times the object's
        // scale, centred on its position: at scale 2 it is 640 by 480.
        float w = 320 * Scale2D(texture.gameObject(), false), h = 240 * Scale2D(texture.gameObject(), true);
        r = {p.x - w / 2, p.y - h / 2, w, h};
    }
    Item item;
    item.kind = Item::Kind::Texture;
    item.box = map.Box(r);
    item.box.tint = texture.DrawColor();
    item.name = texture.texturePath;
    item.uv = texture.uvRect;
    items.push_back(std::move(item));
}

// Settles the text first (the label's own, an input's value or its placeholder), then the space it
// may fill, and last fits the text into that space. A focused input leaves no item: it fills in
// field for RunField.
void UiRenderer::Impl::AddLabel(const UILabel& label) {
    const GameObject& go = label.gameObject();
    Color color = label.DrawColor();
    std::string text;
    if (UIInput* input = label.GetComponent<UIInput>(); input && input->IsActiveAndEnabled()) {
        float points = label.fontSize * map.UnitY() * Scale2D(go, true);
        if (input->Focused()) {
            // The text field draws the text while the player types.
            field.input = input;
            Rect r = label.CanvasRect();
            // Without a rectangle the field gets 400 by 100 canvas units centred on the label.
            if (r.width <= 0) r = {label.transform().Position().x - 200, label.transform().Position().y - 50, 400, 100};
            field.box = map.Box(r);
            field.fontPoints = points;
            field.bold = label.bold;
            field.color = color;
            field.align = label.alignment;
            return;
        }
        if (ShowsPlaceholder(*input)) {
            text = PlaceholderText(*input);
            // A placeholder is drawn at 45% of the label's opacity, to tell it from a typed value.
            color.a *= 0.45f;
        } else {
            text = input->Value();
        }
    } else {
        text = label.Text();
    }
    // Leaving here also skips the font pick below, so text that is not seen asks for no size in
    // the atlas.
    if (text.empty() || color.a <= 0) return;

    Item item;
    item.kind = Item::Kind::Label;
    item.bold = label.bold;
    item.shadow = label.shadow;
    item.align = label.alignment;
    item.color = color;
    float unit = map.UnitY();
    float points = label.fontSize * unit * Scale2D(go, true);
    // The label's own size, compared below with the rectangle to tell whether that was borrowed.
    Vector2 own = label.size;
    Rect r = label.CanvasRect();
    float maxWidth = 0, maxHeight = 0;
    Vector3 position = label.transform().Position();
    if (r.width > 0 && r.height > 0) {
        item.boxed = true;
        item.box = map.Box(r);
        // A box borrowed from the touch area is the button's face: keep text off its edges.
        bool fromTouch = !(own.x > 0 && own.y > 0);
        // A share of the rectangle with a cap: a width of 200 gives 16 on each side and leaves 168
        // for text, while a width of 400 would give 32 and is held to 24.
        float insetX = fromTouch ? std::min(r.width * 0.08f, 24.0f) : 0;
        float insetY = fromTouch ? std::min(r.height * 0.1f, 12.0f) : 0;
        maxWidth = (r.width - 2 * insetX) * map.UnitX();
        maxHeight = (r.height - 2 * insetY) * unit;
        // Only the sides move in: they place left and right aligned lines. The height needs no
        // change, because the text is centred between top and bottom, and an equal inset would not
        // shift that centre.
        item.box.x0 += insetX * map.UnitX();
        item.box.x1 -= insetX * map.UnitX();
        item.centerY = (item.box.y0 + item.box.y1) / 2;
    } else {
        // Unboxed: anchored at the position, kept clear of the screen's edges.
        float cx = position.x + label.center.x * Scale2D(go, false);
        float cy = position.y + label.center.y * Scale2D(go, true);
        // Half the visible width in canvas units, less the margin. It comes from the real game
        // area, which can be wider than the design canvas.
        float half = map.width / map.Unit() / 2 - kCanvasMargin;
        // The width the text can grow to before it meets the margin. With half at 600 and cx at
        // 100, left-aligned text has 500 to its right, right-aligned text 700 to its left, and
        // centred text twice the smaller side, 1000.
        float room = label.alignment == UILabel::Alignment::Left    ? half - cx
                     : label.alignment == UILabel::Alignment::Right ? cx + half
                                                                    : 2 * std::min(half - cx, cx + half);
        // The floor of 40 units keeps the width positive for an anchor close to the edge or beyond
        // it.
        maxWidth = std::max(room, 40.0f) * map.UnitX();
        ImVec2 anchor = map.Point(cx, cy);
        item.anchorX = anchor.x;
        item.centerY = anchor.y;
    }
    // Text on a button sits on its face, and sinks with it.
    if (const UISprite* sprite = label.GetComponent<UISprite>(); sprite && sprite->Visible())
        item.centerY += UiSprites::FaceOffset(sprite->spriteName, BoxOf(*sprite));
    bool bold = label.bold;
    // The block's size can differ from the points asked for, so the code below and Emit use
    // block.size.
    item.block = UiText::Fit(text, points, maxWidth, maxHeight, kLabelLineSpacing,
                             [this, bold](std::string_view t, float s) { return Measure(t, s, bold); });
    // Called for its side effect; the font returned is not needed yet. Noting the size now lets
    // Draw rebuild the atlas before its frame opens.
    fonts.Pick(item.block.size * map.scaleY, bold);
    item.text = std::move(text);
    items.push_back(std::move(item));
}

// Joins the entries into one text, wraps each to the box and works out the scroll range. It also
// writes that range back to the list, since it depends on the wrapping done here.
void UiRenderer::Impl::AddTextList(UITextList& list) {
    Rect r = list.CanvasRect();
    if (r.width <= 0 || r.height <= 0) {
        Vector3 p = list.transform().Position();
        r = {p.x - 320, p.y - 400, 640, 800};
    }
    Item item;
    item.kind = Item::Kind::TextList;
    item.box = map.Box(r);
    item.color = list.DrawColor();
    float points = list.fontSize * map.UnitY() * Scale2D(list.gameObject(), true);
    // Kept free at the right for the scroll bar, whether or not one is needed, so the wrapping
    // does not change when the bar appears.
    float gutter = 18 * map.UnitX();
    float width = item.box.x1 - item.box.x0 - gutter;
    item.block.size = points;
    item.block.lineHeight = points * kListLineSpacing;
    float headingPoints = points * 1.3f;
    // Wraps one piece in one style. The wrapped lines count from the start of the piece, so offset
    // moves them to their place in item.text.
    auto add = [&](std::string_view part, std::size_t offset, float size, bool bold) {
        for (UiText::Line line : UiText::Wrap(part, size, width, [this, bold](std::string_view t, float s) { return Measure(t, s, bold); })) {
            line.begin += offset;
            line.end += offset;
            item.block.lines.push_back(line);
            item.lineStyles.push_back({size, bold, size * kListLineSpacing});
        }
    };
    bool first = true;
    for (const std::string& entry : list.Lines()) {
        std::size_t offset = item.text.size();
        item.text += entry;
        std::string_view text(entry);
        if (first && list.heading) {
            std::size_t nl = text.find('\n');
            // With no line break in the entry nl is npos, and the whole entry becomes the heading.
            // Otherwise the rest starts one past the break: for an entry at offset 10 with its
            // break at 3, the body begins at 14.
            add(text.substr(0, nl), offset, headingPoints, true);
            if (nl != std::string_view::npos) add(text.substr(nl + 1), offset + nl + 1, points, false);
        } else {
            add(text, offset, points, false);
        }
        first = false;
        item.text += '\n';
    }
    // Summed line by line, because heading lines are taller than body lines.
    float content = 0;
    for (const Item::LineStyle& style : item.lineStyles) content += style.height;
    float view = item.box.y1 - item.box.y0;
    // The limit is in body lines: content of 1000 points in a view of 600 with lines of 40 gives
    // 10. Text that fits gives 0. It is set before Scroll is read below, so the position is taken
    // with the new limit in place.
    list.SetScrollLimit(std::max(0.0f, (content - view) / item.block.lineHeight));
    item.scroll = list.Scroll() * item.block.lineHeight;
    item.scrollLimit = list.ScrollLimit() * item.block.lineHeight;
    item.block.height = content;
    // Both weights are noted here for the same reason as in AddLabel, since EmitText picks them
    // again while the frame is open.
    fonts.Pick(points * map.scaleY, false);
    if (list.heading) fonts.Pick(headingPoints * map.scaleY, true);
    // Recorded for OnEvent, which uses these areas until the next layout replaces them.
    scrollAreas.push_back({&list, ImVec4(item.box.x0, item.box.y0, item.box.x1, item.box.y1), item.block.lineHeight});
    items.push_back(std::move(item));
}

void UiRenderer::Impl::EmitText(ImDrawList& list, const Item& item, const std::string& text, const UiText::Line& line,
                                float x, float y, float points, bool bold) {
    // May return a font baked at a nearby size; AddText still draws it at the size given in
    // points.
    ImFont* font = fonts.Pick(points * map.scaleY, bold);
    if (!font || line.end <= line.begin) return;
    const char* begin = text.data() + line.begin;
    const char* end = text.data() + line.end;
    // Whole points keep the glyphs on the pixel grid vertically.
    x = std::round(x * map.scaleX) / map.scaleX;
    // Rounds in pixels and goes back to points: at 1.5 pixels per point, 10.3 becomes 15.45
    // pixels, then 15, which is 10 points.
    y = std::round(y * map.scaleY) / map.scaleY;
    if (item.shadow) {
        // A twentieth of the text size, but at least one point: 40-point text drops its shadow by
        // 2, 12-point text by 1. The shadow is drawn first to lie under the text, and fades with
        // it.
        float drop = std::max(points * 0.05f, 1.0f);
        list.AddText(font, points, ImVec2(x, y + drop), ToU32(Color{0, 0, 0, item.color.a * 0.45f}), begin, end);
    }
    list.AddText(font, points, ImVec2(x, y), ToU32(item.color), begin, end);
}

// Paints what Collect laid out, in order. It measures no text and leaves the items as they are, so
// it may run inside the ImGui frame.
void UiRenderer::Impl::Emit(ImDrawList& list) {
    double now = Now();
    for (const Item& item : items) {
        switch (item.kind) {
            case Item::Kind::Sprite:
                UiSprites::Draw(list, item.name, item.box);
                break;
            case Item::Kind::Texture: {
                // Asks by the size on screen in framebuffer pixels, not points.
                UiTextureCache::Request request{item.uv.x, item.uv.y, item.uv.width, item.uv.height,
                                                (item.box.x1 - item.box.x0) * map.scaleX,
                                                (item.box.y1 - item.box.y0) * map.scaleY};
                // Asked for before the opacity test, so a picture that is fully transparent is
                // still requested from the cache in this frame.
                const UiTextureCache::Texture& tex = textures.Get(item.name, request, now);
                if (item.box.tint.a <= 0) break;
                UiSprites::DrawPictureFrame(list, item.box);
                if (!tex.id) {
                    UiSprites::DrawPicturePlaceholder(list, item.box);
                    break;
                }
                // The texture holds just the part on show.
                list.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex.id)),
                                     ImVec2(item.box.x0, item.box.y0), ImVec2(item.box.x1, item.box.y1), ImVec2(0, 0),
                                     ImVec2(1, 1), ToU32(item.box.tint), UiSprites::PictureRounding(item.box));
                break;
            }
            case Item::Kind::Label: {
                const UiText::Block& b = item.block;
                // Centres the block on centerY: three lines of 20 around 100 start at 70.
                float y = item.centerY - b.height / 2;
                for (const UiText::Line& line : b.lines) {
                    float x = item.anchorX;
                    if (item.boxed) {
                        // Each line is placed by its own width, so centred and right-aligned
                        // blocks line up line by line.
                        x = item.align == UILabel::Alignment::Left    ? item.box.x0
                            : item.align == UILabel::Alignment::Right ? item.box.x1 - line.width
                                                                      : (item.box.x0 + item.box.x1 - line.width) / 2;
                    } else if (item.align == UILabel::Alignment::Center) {
                        // Unboxed text hangs on its anchor: centred lines move back by half their
                        // width, right-aligned ones by all of it, and left-aligned ones start
                        // there.
                        x -= line.width / 2;
                    } else if (item.align == UILabel::Alignment::Right) {
                        x -= line.width;
                    }
                    EmitText(list, item, item.text, line, x, y, b.size, item.bold);
                    y += b.lineHeight;
                }
                break;
            }
            case Item::Kind::TextList: {
                const UiText::Block& b = item.block;
                // The last argument intersects this clip with the one Draw has set, so a list that
                // reaches past the game area is cut there too.
                list.PushClipRect(ImVec2(item.box.x0, item.box.y0), ImVec2(item.box.x1, item.box.y1), true);
                float y = item.box.y0 - item.scroll;
                for (std::size_t i = 0; i < b.lines.size(); ++i) {
                    const Item::LineStyle& style = item.lineStyles[i];
                    // Lines wholly above or below the view are not drawn, but y still moves on
                    // past them, which keeps the rest in place.
                    if (y + style.height >= item.box.y0 && y <= item.box.y1)
                        EmitText(list, item, item.text, b.lines[i], item.box.x0, y + (style.height - style.size) / 2,
                                 style.size, style.bold);
                    y += style.height;
                }
                list.PopClipRect();
                // Guards the division by scrollLimit below, and hides the bar when the text fits.
                if (item.scrollLimit > 0) {
                    // How far through the text the view is.
                    float view = item.box.y1 - item.box.y0;
                    // The thumb takes the same share of the bar as the view does of the text. A
                    // view of 600 with a limit of 400 gives 600 * 600 / 1000 = 360, leaving 240 to
                    // travel; scrolled by 200, the thumb starts 120 down. The minimum keeps it
                    // visible in very long texts.
                    float thumb = std::max(view * view / (view + item.scrollLimit), 24 * map.UnitY());
                    float travel = view - thumb;
                    float top = item.box.y0 + travel * (item.scroll / item.scrollLimit);
                    float w = 6 * map.UnitX(), x = item.box.x1 - w;
                    list.AddRectFilled(ImVec2(x, item.box.y0), ImVec2(item.box.x1, item.box.y1),
                                       ToU32(Color{item.color.r, item.color.g, item.color.b, item.color.a * 0.12f}), w / 2);
                    list.AddRectFilled(ImVec2(x, top), ImVec2(item.box.x1, top + thumb),
                                       ToU32(Color{item.color.r, item.color.g, item.color.b, item.color.a * 0.5f}), w / 2);
                }
                break;
            }
        }
    }
}

// Lays an ImGui text input without a face of its own over the focused field and carries edits both
// ways. Has to run between NewFrame and Render. editing, buffer, written and seen persist between
// frames, and a change of input or of its value starts them over.
void UiRenderer::Impl::RunField() {
    UIInput* input = field.input.Get();
    if (!input) {
        // The focused input is gone; releasing ImGui's active item keeps the old text box from
        // holding the keyboard.
        if (editing) ImGui::ClearActiveID();
        editing = nullptr;
        wasActive = false;
        return;
    }
    // Edits made here refresh seen further down, so a difference can only come from elsewhere.
    if (editing.Get() != input || input->Value() != seen) {
        // A new field, or the game changed the value under the player's fingers: start over.
        if (editing) ImGui::ClearActiveID();
        editing = input;
        // A placeholder is not offered for editing: the player starts with an empty box.
        buffer = ShowsPlaceholder(*input) ? std::string() : input->Value();
        written = buffer;
        seen = input->Value();
        focusPending = true;
        wasActive = false;
    }

    float points = field.fontPoints;
    ImFont* font = fonts.Pick(points * map.scaleY, field.bold);
    if (!font) return;
    float boxW = field.box.x1 - field.box.x0, boxH = field.box.y1 - field.box.y0;
    float textW = font->CalcTextSizeA(points, FLT_MAX, 0, buffer.c_str()).x;
    float padX = points * 0.3f;
    // The box grows with the text, from two font sizes up to the whole field. At 20 points with
    // 100 of text it is 100 + 16 + 2 * 6 = 128 wide. Placing it by the alignment below keeps the
    // text where the label would show it.
    float width = std::clamp(textW + points * 0.8f + 2 * padX, points * 2, boxW);
    // Text height plus padding, one point short of the field on either side: a field of 60 with
    // 20-point text gives 58. In a field lower than the text the padding is 0.
    float frameH = points + 2 * std::max((boxH - points) / 2 - 1, 0.0f);
    float x = field.align == UILabel::Alignment::Left    ? field.box.x0
              : field.align == UILabel::Alignment::Right ? field.box.x1 - width
                                                         : (field.box.x0 + field.box.x1 - width) / 2;
    ImGui::SetNextWindowPos(ImVec2(x, field.box.y0 + (boxH - frameH) / 2));
    ImGui::SetNextWindowSize(ImVec2(width, frameH));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The vertical padding is worked back from frameH, so the input fills the window's height
    // exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padX, (frameH - points) / 2));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    // The frame is transparent in each state, so the field's sprite drawn beneath shows through as
    // its face.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, ToU32(field.color));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(23, 135, 145, 90));
    ImGui::PushStyleColor(ImGuiCol_NavHighlight, IM_COL32(0, 0, 0, 0));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##tiltmaze-text-field", nullptr, kFlags);
    ImGui::PushFont(font);
    // The picked font may be baked at another size, and usually at pixels rather than points: a
    // font of 40 shown at 20 points gets a scale of 0.5.
    ImGui::SetWindowFontScale(points / font->FontSize);
    // Must come right before the input, since it gives focus to the next item.
    if (focusPending) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    // With this flag the result is true for Return and not for each edit; edits are found below by
    // comparing buffer with written.
    bool entered = ImGui::InputText("##value", &buffer, ImGuiInputTextFlags_EnterReturnsTrue);
    bool active = ImGui::IsItemActive();
    ImGui::PopFont();
    ImGui::End();
    // The counts must match the six colours and four style variables pushed above; ImGui's stacks
    // would be left unbalanced otherwise.
    ImGui::PopStyleColor(6);
    ImGui::PopStyleVar(4);

    if (active) focusPending = false;
    if (buffer != written) {
        written = buffer;
        input->SetValue(buffer, true);
        // Read back from the input instead of copied from buffer: should the input keep a
        // different string, the next frame would otherwise take it for a change by the game and
        // start over.
        seen = input->Value();
    }
    // Comes after the value is stored, so a submit on Return sees the last characters typed.
    if (entered) input->Submit();
    if ((wasActive && !active) || entered) {
        // Return, or a tap elsewhere, ends the typing.
        input->Unfocus();
        // Forgetting the input makes the next focus count as a new field, even when it is the same
        // one.
        editing = nullptr;
        active = false;
    }
    wasActive = active;
    if (active) {
        // Tells the system where the typing happens, in window coordinates, so input method
        // windows can be placed by it.
        SDL_Rect r{static_cast<int>(field.box.x0), static_cast<int>(field.box.y0), static_cast<int>(boxW), static_cast<int>(boxH)};
        SDL_SetTextInputRect(&r);
    }
}

// Lays out the frame without drawing. It can be called ahead of Draw so that CoversViewport has an
// answer before the scene is rendered.
void UiRenderer::Prepare(const Viewport& viewport) {
    Impl& m = *_impl;
    // Cleared before the early return, so a renderer that cannot draw never claims to cover the
    // view.
    m.prepared = false;
    m.covers = false;
    if (!m.backends || !m.fonts.Loaded()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m.context);
    m.UpdateMapping(viewport);
    // Counted before Collect, so the sizes picked there are marked as used in this draw.
    m.fonts.NextDraw();
    // The first atlas has to exist before Collect, which measures text with its baked fonts.
    if (!m.fontsBuilt) {
        m.fonts.Build(*ImGui::GetIO().Fonts);
        m.fontsBuilt = true;
    }
    m.Collect();
    for (const Impl::Item& item : m.items) {
        if (item.kind != Impl::Item::Kind::Sprite || !UiSprites::Opaque(item.name, item.box)) continue;
        constexpr float kSlack = 0.5f;  // points: rounding of the mapping
        // One opaque sprite must reach all four edges by itself; several that cover the area
        // together do not count.
        if (item.box.x0 <= m.map.left + kSlack && item.box.y0 <= m.map.top + kSlack &&
            item.box.x1 >= m.map.left + m.map.width - kSlack && item.box.y1 >= m.map.top + m.map.height - kSlack)
            m.covers = true;
    }
    m.prepared = true;
    ImGui::SetCurrentContext(previous ? previous : m.context);
}

// Answers for the frame that is prepared and not yet drawn; after Draw it is false until the next
// Prepare.
bool UiRenderer::CoversViewport() const { return _impl->prepared && _impl->covers; }

// When Prepare has already run, its layout is painted as it is and the viewport given here is not
// used. The GL context must be current.
void UiRenderer::Draw(const Viewport& viewport) {
    Impl& m = *_impl;
    if (!m.prepared) Prepare(viewport);
    // Uses up the layout: the next Draw lays out again unless Prepare is called first.
    m.prepared = false;
    if (!m.backends || !m.fonts.Loaded()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m.context);
    ImGuiIO& io = ImGui::GetIO();
    // Has to happen before NewFrame, which locks the atlas until the frame ends. The old texture
    // is released first, as it belongs to the atlas contents about to be replaced.
    if (m.fonts.NeedsRebuild()) {
        m.fonts.ReleaseTexture(*io.Fonts);
        m.fonts.Build(*io.Fonts);
    }
    // Runs at the first draw and again after a release above; the atlas is otherwise left as it
    // is.
    if (m.fonts.TextureBytes() == 0) m.fonts.Upload(*io.Fonts);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The background list lies behind ImGui's windows, so the text input from RunField appears
    // above the painted widgets.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Keeps the widgets inside the game area when it is smaller than the window.
    list.PushClipRect(ImVec2(m.map.left, m.map.top), ImVec2(m.map.left + m.map.width, m.map.top + m.map.height), false);
    m.Emit(list);
    // Follows Emit, which makes this frame's texture requests.
    m.textures.EndFrame();
    list.PopClipRect();
    m.RunField();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The frame has now seen the keys that went down, so their held releases can be passed on; the
    // next frame sees those keys up.
    m.wentDown.clear();
    for (const SDL_Event& e : m.lateReleases) ImGui_ImplSDL2_ProcessEvent(&e);
    m.lateReleases.clear();

    // Phones show their keyboard only while the field wants text.
    if (io.WantTextInput != m.textInputOn) {
        // ImGui works this out from the input run in this frame, so it is read after the frame and
        // passed on only when it changes.
        m.textInputOn = io.WantTextInput;
        if (m.textInputOn)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    ImGui::SetCurrentContext(previous ? previous : m.context);
}

std::vector<UiRenderer::HeldPicture> UiRenderer::HeldPictures() const {
    std::vector<HeldPicture> held;
    for (const UiTextureCache::Held& h : _impl->textures.HeldTextures()) held.push_back({h.path, h.width, h.height});
    return held;
}

// True from the frame in which the input became active, not from the moment the game gives it
// focus.
bool UiRenderer::Typing() const { return _impl->editing && _impl->wasActive; }

// Sends text through SDL's event queue, so it takes the same way as typed text. Long text becomes
// several events in order.
void UiRenderer::PostTextInput(std::string_view utf8) {
    // SDL carries at most 31 bytes per event; cut between characters.
    while (!utf8.empty()) {
        // Leaves a byte for the terminator, then steps back while the next piece would start
        // inside a character. For a three-byte character at bytes 30 to 32, n goes from 31 to 30
        // and the character moves whole to the next event.
        std::size_t n = std::min<std::size_t>(utf8.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        // Zeroed, so the text copied below is followed by its terminator.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, utf8.data(), n);
        SDL_PushEvent(&e);
        utf8.remove_prefix(n);
    }
}

// Queues a key event as the keyboard would. A press and its release may be posted together, since
// OnEvent holds the release back until a frame has seen the press.
void UiRenderer::PostKey(Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Scancode and key symbol are both filled in: OnEvent matches presses with releases by the
    // scancode.
    switch (key) {
        case Key::Return:
            e.key.keysym = {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0};
            break;
        case Key::Backspace:
            e.key.keysym = {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0};
            break;
        case Key::Escape:
            e.key.keysym = {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0};
            break;
    }
    SDL_PushEvent(&e);
}

}  // namespace engine
