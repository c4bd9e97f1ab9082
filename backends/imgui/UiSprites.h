// The UI atlas: every named sprite the screens use, drawn from shapes into a Dear ImGui
// draw list in one theme; a sprite's colour tints its own palette.
#pragma once

#include <string_view>

#include "platform/Color.h"
#include "platform/Math.h"

struct ImDrawList;

namespace engine {

// Where and how a sprite is drawn, as the renderer hands it over.
struct SpriteBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // window points, y down
    float unit = 1;                        // points per canvas unit
    Color tint = Color::White();
    bool pressed = false;  // a button on the object is held down
    int toggle = -1;       // a toggle on the object: -1 none, 0 off, 1 on
    bool focused = false;  // a text field on the object has the focus
};

class UiSprites {
public:
    // Draws the sprite; false for a name the atlas does not have.
    static bool Draw(ImDrawList& list, std::string_view name, const SpriteBox& box);
    static bool Has(std::string_view name);
    // Whether the sprite leaves no pixel of its box showing through (an untinted backdrop).
    static bool Opaque(std::string_view name, const SpriteBox& box);
    // How far down a button's face sits from the middle of its box (points; negative is
    // up): the lip takes the bottom, and pressing sinks the face. Zero for other sprites.
    static float FaceOffset(std::string_view name, const SpriteBox& box);
    // The size a sprite takes when neither the layout nor a touch area gives one.
    static Vector2 NaturalSize(std::string_view name);

    // In place of a picture that is not there (yet): a framed card with a picture sign.
    static void DrawPicturePlaceholder(ImDrawList& list, const SpriteBox& box);
    // The frame and shadow around a picture of the same box, and the picture's rounding.
    static void DrawPictureFrame(ImDrawList& list, const SpriteBox& box);
    static float PictureRounding(const SpriteBox& box);
};

}  // namespace engine
