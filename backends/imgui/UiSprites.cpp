/*
 * Paints named UI sprites as vector shapes into an ImGui draw list, with no image files. Draw
 * looks the name up in a table of painter functions, wraps the list, the box and its unit in a
 * Pen, and calls the painter, which builds its picture from the shared shape helpers below.
 * Colours pass through the Pen so that the box's tint reaches them, and sizes come from the box or
 * its unit, so sprites scale. Where the tint is opaque, shadows, button lips and stripes take
 * cheaper routes that cover fewer pixels. FaceOffset, Opaque and NaturalSize answer layout
 * questions by name, so they have to stay in step with the painters.
 */
#include "UiSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/Debug.h"

namespace engine {

namespace {

// The theme's palette.
constexpr Color kInk{0.24f, 0.17f, 0.12f, 1};
constexpr Color kTeal{0.09f, 0.53f, 0.57f, 1};
constexpr Color kTealLip{0.04f, 0.35f, 0.39f, 1};
constexpr Color kOrange{0.95f, 0.47f, 0.14f, 1};
constexpr Color kOrangeLip{0.72f, 0.29f, 0.05f, 1};
constexpr Color kCream{1.0f, 0.975f, 0.925f, 1};
constexpr Color kCreamLip{0.80f, 0.70f, 0.55f, 1};
constexpr Color kCreamEdge{0.84f, 0.76f, 0.63f, 1};
constexpr Color kChipOn{0.88f, 0.965f, 0.965f, 1};
constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
constexpr Color kGoldDark{0.78f, 0.52f, 0.06f, 1};
constexpr Color kWood{0.86f, 0.63f, 0.38f, 1};
constexpr Color kWoodDark{0.60f, 0.38f, 0.20f, 1};
constexpr Color kWoodFloor{0.96f, 0.83f, 0.62f, 1};
constexpr Color kMarble{0.22f, 0.50f, 0.92f, 1};
constexpr Color kWhite = Color::White();
constexpr Color kBlack = Color::Black();
constexpr float kPi = 3.14159265f;

// Factors above 1 lighten until a channel reaches 1, factors below 1 darken; alpha is left as it
// was. Shade(kTeal, 1.08f) turns green 0.53 into about 0.57.
Color Shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
// Scales the alpha the colour already has instead of replacing it. The palette colours are opaque,
// so for them the factor is the resulting alpha.
Color Alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// What a sprite draws with: its own colour under the widget's tint.
struct Pen {
    // References, not copies: a Pen must not outlive the draw list or the box it was made from.
    // Draw and the picture functions build one on the stack for a single call.
    ImDrawList& list;
    const SpriteBox& box;
    float u;  // points per canvas unit

    ImU32 operator()(Color c) const {
        Color t = c * box.tint;
        return ImGui::ColorConvertFloat4ToU32(ImVec4(t.r, t.g, t.b, std::clamp(t.a, 0.0f, 1.0f)));
    }
    // Light that the tint's hue must not colour (shine on a gold star): only its alpha.
    ImU32 Light(Color c) const {
        return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * box.tint.a, 0.0f, 1.0f)));
    }
    ImVec2 Min() const { return {box.x0, box.y0}; }
    ImVec2 Max() const { return {box.x1, box.y1}; }
    float W() const { return box.x1 - box.x0; }
    float H() const { return box.y1 - box.y0; }
    ImVec2 Center() const { return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}; }
};

ImVec2 operator+(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }
ImVec2 operator-(ImVec2 a, ImVec2 b) { return {a.x - b.x, a.y - b.y}; }
ImVec2 operator*(ImVec2 a, float k) { return {a.x * k, a.y * k}; }

// The radius is held to half the shorter side, so an oversized radius gives a pill or a circle.
void Rounded(const Pen& p, ImVec2 a, ImVec2 b, Color c, float r) {
    p.list.AddRectFilled(a, b, p(c), std::min({r, (b.x - a.x) / 2, (b.y - a.y) / 2}));
}

// A rounded rectangle shading from one colour at the top to another at the bottom.
void RoundedGradient(const Pen& p, ImVec2 a, ImVec2 b, Color top, Color bottom, float r) {
    // Remembering the vertex count before the fill confines the recolouring to this shape's own
    // vertices. The recolouring keeps each vertex's alpha, so the smoothed edge survives; it also
    // means the whole shape's alpha comes from the top colour and the bottom colour's alpha has no
    // effect.
    int first = p.list.VtxBuffer.Size;
    Rounded(p, a, b, top, r);
    ImGui::ShadeVertsLinearColorGradientKeepAlpha(&p.list, first, p.list.VtxBuffer.Size, ImVec2(a.x, a.y),
                                                  ImVec2(a.x, b.y), p(top), p(bottom));
}

// A rounded rectangle as ImGui draws it: its corners' radius after ImGui's own limits.
struct RoundRect {
    ImVec2 a, b;
    float r;
};
// Follows Rounded's own limit and then ImGui's, which stops one point short of half a side. A 100
// by 40 rectangle asked for radius 30 gets 20 from the first limit and 19 from the second.
RoundRect Clamped(ImVec2 a, ImVec2 b, float r) {
    float w = b.x - a.x, h = b.y - a.y;
    r = std::min({r, w / 2, h / 2});
    return {a, b, std::max(std::min({r, w * 0.5f - 1, h * 0.5f - 1}), 0.0f)};
}
// Moves every side in by d and takes d off the radius too, so the corners stay concentric with the
// original. Once d exceeds the radius the corners are square.
RoundRect Inset(const RoundRect& q, float d) {
    return {q.a + ImVec2(d, d), q.b - ImVec2(d, d), std::max(q.r - d, 0.0f)};
}

// Whether `inner` lies inside `outer`: each corner circle of `inner` fits within `outer`'s.
bool Inside(const RoundRect& inner, const RoundRect& outer) {
    // An empty rectangle covers nothing, so it counts as inside.
    if (inner.b.x <= inner.a.x || inner.b.y <= inner.a.y) return true;
    // This errs towards no: a shape with radius 20 is refused even in the middle of a far larger
    // one with radius 5. That costs SoftShadow speed but not correctness, as it then fills the
    // whole layer.
    if (inner.r > outer.r) return false;
    // lo and hi span the box of outer's corner centres, and outer is that box grown by outer.r. A
    // circle therefore fits when its centre's distance to the box plus its own radius is at most
    // outer.r. Both shapes are convex, so checking inner's four corner circles settles the whole
    // shape.
    ImVec2 lo = outer.a + ImVec2(outer.r, outer.r), hi = outer.b - ImVec2(outer.r, outer.r);
    for (float x : {inner.a.x + inner.r, inner.b.x - inner.r})
        for (float y : {inner.a.y + inner.r, inner.b.y - inner.r}) {
            float dx = std::max({lo.x - x, 0.0f, x - hi.x}), dy = std::max({lo.y - y, 0.0f, y - hi.y});
            if (std::sqrt(dx * dx + dy * dy) + inner.r > outer.r) return false;
        }
    return true;
}

// A soft shadow under a rounded shape: a few widening, fading layers. The caller draws the
// shape itself (a, b, r) over it; when that hides a layer's middle, only the visible rim of
// the layer is drawn (a thick outline), as software GL pays for every covered pixel.
void SoftShadow(const Pen& p, ImVec2 a, ImVec2 b, float r, float drop, float strength) {
    RoundRect body = Clamped(a, b, r);
    // From the widest and faintest layer to the narrowest and strongest. At one point per unit the
    // growth is 4.8, 3.2 and 1.6, and a strength of 0.10 gives alphas of about 0.029, 0.04 and
    // 0.067; the layers overlap, so the shadow is darkest next to the shape.
    for (int i = 3; i >= 1; --i) {
        float grow = static_cast<float>(i) * 1.6f * p.u;
        // The shadow leans downwards: the top edge rises by only half the growth while the bottom
        // gets all of it. With drop 6 and growth 4.8, the top sits 3.6 below the shape's top and
        // the bottom 10.8 below its bottom.
        ImVec2 la = a + ImVec2(-grow, drop - grow * 0.5f), lb = b + ImVec2(grow, drop + grow);
        Color col = Alpha(kBlack, strength / (static_cast<float>(i) + 0.5f));
        RoundRect layer = Clamped(la, lb, r + grow);
        // The outline's inner edge, less its smoothing, must stay under the shape's solid part.
        float thickness = std::ceil(drop + grow + 2);
        // Three conditions guard the rim. With a translucent tint the hole would show through the
        // shape, the radius must outlast the inset so that the inner edge keeps round corners, and
        // the hole must lie wholly under the shape. The caller's shape therefore has to be painted
        // in an opaque colour.
        bool rim = p.box.tint.a >= 1 && layer.r >= thickness + 0.5f &&
                   Inside(Inset(layer, thickness - 1), Inset(body, 0.5f));
        if (!rim) {
            Rounded(p, la, lb, col, r + grow);
            continue;
        }
        // A stroke spreads evenly to both sides of its path, so the path runs half a thickness
        // inside the layer to make the outer edges coincide.
        RoundRect path = Inset(layer, thickness / 2);
        p.list.PathRect(path.a, path.b, path.r);
        p.list.PathStroke(p(col), ImDrawFlags_Closed, thickness);
    }
}

// A segment count of 0 lets ImGui choose one from the radius.
void Disc(const Pen& p, ImVec2 c, float r, Color col) { p.list.AddCircleFilled(c, r, p(col), 0); }
void Ring(const Pen& p, ImVec2 c, float r, Color col, float thickness) { p.list.AddCircle(c, r, p(col), 0, thickness); }

// A thick line with round ends.
void Stroke(const Pen& p, std::initializer_list<ImVec2> points, Color col, float thickness) {
    std::vector<ImVec2> pts(points);
    p.list.AddPolyline(pts.data(), static_cast<int>(pts.size()), p(col), ImDrawFlags_None, thickness);
    // Discs go on every point, inner ones included, so bends are rounded as well as the two ends.
    for (ImVec2 q : pts) Disc(p, q, thickness / 2, col);
}

// Any polygon that every ray from `center` crosses once (stars, rounded shapes): a fan
// from the centre with a thin smoothed edge.
void FillStarShaped(const Pen& p, ImVec2 center, const std::vector<ImVec2>& outline, ImU32 c) {
    int n = static_cast<int>(outline.size());
    ImDrawList& l = p.list;
    ImVec2 uv = l._Data->TexUvWhitePixel;
    // The reservation must match what is written below: a centre plus n outline vertices, and
    // three indices for each of n triangles. A ten-point star takes 11 vertices and 30 indices.
    l.PrimReserve(n * 3, n + 1);
    // Read only after PrimReserve, which may start a new vertex offset and reset the current index
    // when 16-bit indices would run out.
    auto base = static_cast<ImDrawIdx>(l._VtxCurrentIdx);
    l.PrimWriteVtx(center, uv, c);
    for (const ImVec2& q : outline) l.PrimWriteVtx(q, uv, c);
    for (int i = 0; i < n; ++i) {
        l.PrimWriteIdx(base);
        l.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        // The modulo closes the fan: with n = 10, the last triangle joins base + 10 back to base +
        // 1.
        l.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % n));
    }
    // The hand-written triangles have hard edges; this one-point outline supplies the smoothing
    // that ImGui's own fills would bring. The convex fill can't stand in for the fan, because a
    // star is not convex.
    l.AddPolyline(outline.data(), n, c, ImDrawFlags_Closed, 1.0f);
}
// Tints the colour through the Pen. The ImU32 form above takes colours that are already converted,
// such as those from Pen::Light.
void FillStarShaped(const Pen& p, ImVec2 center, const std::vector<ImVec2>& outline, Color col) {
    FillStarShaped(p, center, outline, p(col));
}

std::vector<ImVec2> StarOutline(ImVec2 c, float outer, float inner) {
    std::vector<ImVec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Begins at -90 degrees, which is straight up as y grows downwards, and steps by 36
        // degrees. Even points are tips on the outer radius and odd ones are notches on the inner.
        float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + std::cos(angle) * r, c.y + std::sin(angle) * r});
    }
    return pts;
}

// A star in `fill` with a darker rim, a glossy top and a soft shadow.
void Star(const Pen& p, ImVec2 c, float outer, Color fill, bool glossy) {
    constexpr float kInner = 0.5f;
    if (glossy) {
        ImVec2 drop = c + ImVec2(0, outer * 0.06f);
        FillStarShaped(p, drop, StarOutline(drop, outer * 1.02f, outer * 1.02f * kInner), Alpha(kBlack, 0.12f));
    }
    FillStarShaped(p, c, StarOutline(c, outer, outer * kInner), Shade(fill, 0.8f));
    // The rim is 9% of the radius but at least one point, so it stays visible on small stars:
    // radius 20 leaves a body of 18.2, radius 10 one of 9 rather than 9.1.
    float body = outer - std::max(outer * 0.09f, 1.0f);
    FillStarShaped(p, c, StarOutline(c, body, body * kInner), fill);
    if (glossy) {
        // The shine is a smaller star set slightly higher. It goes through Light because the star
        // sprites are painted white and get their hue from the tint, which must not reach the
        // shine.
        ImVec2 shine = c - ImVec2(0, outer * 0.12f);
        FillStarShaped(p, shine, StarOutline(shine, body * 0.44f, body * 0.44f * kInner), p.Light(Alpha(kWhite, 0.2f)));
    }
}

void EmptyStar(const Pen& p, ImVec2 c, float outer) {
    // Uses the same 0.5 notch ratio as Star, so a filled star with the same centre and radius
    // covers this one exactly.
    std::vector<ImVec2> rim = StarOutline(c, outer, outer * 0.5f);
    FillStarShaped(p, c, rim, Alpha(kInk, 0.10f));
    p.list.AddPolyline(rim.data(), static_cast<int>(rim.size()), p(Alpha(kInk, 0.22f)), ImDrawFlags_Closed,
                       std::max(outer * 0.06f, 1.0f));
}

// A glass marble lit from the top left.
void Marble(const Pen& p, ImVec2 c, float r, Color base) {
    Disc(p, c + ImVec2(r * 0.08f, r * 0.14f), r * 1.02f, Alpha(kBlack, 0.22f));
    constexpr int kSteps = 10;
    // Eleven discs shrink from a dark full-size one to a light one of radius 0.28r, drifting up
    // and left. The centre moves by about 0.41r in total while the radius loses 0.72r, so no disc
    // sticks out of the first.
    for (int i = 0; i <= kSteps; ++i) {
        float t = static_cast<float>(i) / kSteps;
        ImVec2 at = c + ImVec2(-0.28f * r, -0.30f * r) * t;
        Disc(p, at, r * (1 - 0.72f * t), Mix(Shade(base, 0.62f), Mix(base, kWhite, 0.45f), t));
    }
    Disc(p, c + ImVec2(-0.36f * r, -0.40f * r), r * 0.17f, Alpha(kWhite, 0.85f));
    Disc(p, c + ImVec2(0.30f * r, 0.36f * r), r * 0.10f, Alpha(kWhite, 0.25f));
}

struct ButtonStyle {
    Color face, lip;
};

// A chunky button: a darker lip below the face that the face sinks into when pressed.
// Returns the face's rectangle.
float LipOf(float height, float unit) { return std::max(height * 0.075f, 4 * unit); }
// FaceOffset uses this and LipOf as well, so that content placed by it follows the painted face.
// The lip is 7.5% of the height but at least 4 units: at unit 1, a height of 80 gives 6 and a
// height of 40 gives 4, not 3.
constexpr float kPressDepth = 0.65f;  // of the lip

std::pair<ImVec2, ImVec2> Button(const Pen& p, ButtonStyle style, bool round) {
    float w = p.W(), h = p.H();
    float lip = LipOf(round ? std::min(w, h) : h, p.u);
    float press = p.box.pressed ? lip * kPressDepth : 0;
    ImVec2 a = p.Min(), b = p.Max();
    // A round button is a circle in the middle of its box, as wide as the shorter side.
    if (round) {
        float d = std::min(w, h);
        ImVec2 c = p.Center();
        a = c - ImVec2(d / 2, d / 2);
        b = c + ImVec2(d / 2, d / 2);
    }
    float r = round ? (b.x - a.x) / 2 : std::min(h * 0.32f, w / 2);
    SoftShadow(p, a + ImVec2(0, lip), b, r, lip * 0.6f, 0.10f);
    // Both edges of the face move by the same press, so its height stays constant and only the
    // visible lip changes. At height 80 with a lip of 6 the face spans 0 to 74 at rest and 3.9 to
    // 77.9 when pressed, leaving 2.1 of lip.
    ImVec2 fa = a + ImVec2(0, press), fb = b + ImVec2(0, press - lip);
    // An opaque face hides the lip's top: from above the face's lower corners only the
    // lip's square-topped bottom is drawn.
    RoundRect lipShape = Clamped(a + ImVec2(0, lip), b, r);
    float cut = fb.y - lipShape.r - 1;
    // The radius test puts the cut above the point where the face's lower corners begin to curve;
    // the last test keeps it below the lip's own top corners, where the sides are straight. A 200
    // by 80 button at unit 1 has radius 25.6 and passes with a cut at 47.4 against 31.6. Round
    // buttons always draw the full lip: Clamped leaves them a radius below half their width.
    if (p.box.tint.a >= 1 && lipShape.r >= std::min(r, (fb.x - fa.x) / 2) && cut >= lipShape.a.y + lipShape.r)
        p.list.AddRectFilled(ImVec2(a.x, cut), b, p(style.lip), lipShape.r, ImDrawFlags_RoundCornersBottom);
    else
        Rounded(p, a + ImVec2(0, lip), b, style.lip, r);
    RoundedGradient(p, fa, fb, Shade(style.face, 1.08f), Shade(style.face, 0.93f), r);
    float fh = fb.y - fa.y;
    // A faint gloss over the upper part of the face, from 7% to 46% of its height, pulled in at
    // the sides to clear the rounded corners.
    Rounded(p, fa + ImVec2(r * 0.45f + 2 * p.u, fh * 0.07f), ImVec2(fb.x - r * 0.45f - 2 * p.u, fa.y + fh * 0.46f),
            Alpha(kWhite, 0.10f), r * 0.8f);
    return {fa, fb};
}

const ButtonStyle kTealButton{kTeal, kTealLip};
const ButtonStyle kOrangeButton{kOrange, kOrangeLip};
const ButtonStyle kCreamButton{kCream, kCreamLip};

// Centre of the rectangle that Button returns. Icons placed from it sink together with the face.
ImVec2 Mid(std::pair<ImVec2, ImVec2> r) { return (r.first + r.second) * 0.5f; }
float Side(std::pair<ImVec2, ImVec2> r) { return std::min(r.second.x - r.first.x, r.second.y - r.first.y); }

void CalibrateIcon(const Pen& p, ImVec2 c, float r, Color col) {
    // The line is at least 1.5 points thick so that a small icon stays legible. The four ticks run
    // from 0.3r to r, crossing the ring at 0.62r and leaving space around the centre dot.
    float t = std::max(r * 0.16f, 1.5f);
    Ring(p, c, r * 0.62f, col, t);
    Stroke(p, {c - ImVec2(0, r), c - ImVec2(0, r * 0.3f)}, col, t);
    Stroke(p, {c + ImVec2(0, r * 0.3f), c + ImVec2(0, r)}, col, t);
    Stroke(p, {c - ImVec2(r, 0), c - ImVec2(r * 0.3f, 0)}, col, t);
    Stroke(p, {c + ImVec2(r * 0.3f, 0), c + ImVec2(r, 0)}, col, t);
    Disc(p, c, t * 0.8f, col);
}

// A pill or chip with a checkbox or radio button at its left end.
void ToggleChip(const Pen& p, bool radio) {
    // Only the value 1 draws as on; any other draws as off.
    bool on = p.box.toggle == 1;
    float h = p.H();
    float r = h / 2;
    SoftShadow(p, p.Min(), p.Max(), r, 2 * p.u, 0.05f);
    Rounded(p, p.Min(), p.Max(), on ? kTeal : kCreamEdge, r);
    // The border is what remains of the first fill after a smaller one is painted over it. Taking
    // the same amount off the radius keeps its width even round the ends.
    float edge = (on ? 3.0f : 2.0f) * p.u;
    Rounded(p, p.Min() + ImVec2(edge, edge), p.Max() - ImVec2(edge, edge), on ? kChipOn : kCream, r - edge);
    // The mark is centred in the round left end, one radius from the left and the top. In a chip
    // 60 high that is (30, 30), with a mark 27.6 across.
    ImVec2 c(p.box.x0 + r, p.box.y0 + r);
    float s = h * 0.46f;
    float border = 2.5f * p.u;
    if (radio) {
        Disc(p, c, s / 2, on ? kTeal : kCreamEdge);
        Disc(p, c, s / 2 - border, kWhite);
        if (on) Disc(p, c, s * 0.27f, kTeal);
    } else {
        ImVec2 a = c - ImVec2(s / 2, s / 2), b = c + ImVec2(s / 2, s / 2);
        Rounded(p, a, b, on ? kTeal : kCreamEdge, s * 0.25f);
        // When on, the box stays solid teal under a white tick; when off, a white inset leaves
        // just the border.
        if (on) {
            float t = s * 0.15f;
            Stroke(p, {c + ImVec2(-s * 0.26f, 0), c + ImVec2(-s * 0.06f, s * 0.2f), c + ImVec2(s * 0.27f, -s * 0.22f)},
                   kWhite, t);
        } else {
            Rounded(p, a + ImVec2(border, border), b - ImVec2(border, border), kWhite, s * 0.25f - border);
        }
    }
}

// Slanted bands rising to the right, drawn over a base, with a faint darkening at the top
// and bottom edges that frames the screen.
struct StripeLayout {
    // All in points: the distance from one band to the next, the width of a band, the height of
    // each edge fade, and the box height. The bands lean at 45 degrees, so h is also how far they
    // travel sideways from bottom to top.
    float spacing, band, fade, h;
};
StripeLayout StripesOf(const Pen& p) { return {90 * p.u, 42 * p.u, p.H() * 0.18f, p.H()}; }

void StripesLayered(const Pen& p, Color base, Color bandColor) {
    StripeLayout s = StripesOf(p);
    p.list.AddRectFilled(p.Min(), p.Max(), p(base));
    // Starts a full height to the left, because a band's top lies h to the right of its bottom:
    // the first band reaches the box's top left corner. The overhang is cut off by the clip that
    // Stripes sets.
    for (float x = p.box.x0 - s.h; x < p.box.x1 + s.spacing; x += s.spacing)
        p.list.AddQuadFilled({x, p.box.y1}, {x + s.band, p.box.y1}, {x + s.band + s.h, p.box.y0}, {x + s.h, p.box.y0},
                             p(bandColor));
    // The clear end is the same ink at zero alpha, so only the opacity changes across the fade and
    // no other hue creeps in.
    ImU32 dark = p(Alpha(kInk, 0.10f)), clear = p(Alpha(kInk, 0));
    p.list.AddRectFilledMultiColor(p.Min(), {p.box.x1, p.box.y0 + s.fade}, dark, dark, clear, clear);
    p.list.AddRectFilledMultiColor({p.box.x0, p.box.y1 - s.fade}, p.Max(), clear, clear, dark, dark);
}

// The same picture with every pixel drawn once, for an opaque tint: software GL pays per
// pixel, and this covers the whole screen. Each parallelogram is cut at the fades' ends
// and carries the darkening in its vertex colours; bands keep a smoothed 1-pixel rim.
void StripesOpaque(const Pen& p, Color base, Color bandColor) {
    StripeLayout s = StripesOf(p);
    // Four rows of vertices: the top edge, the end of the top fade, the start of the bottom fade
    // and the bottom edge. Each fade is 18% of the height, so the rows can't cross; a box 1280
    // high starting at 0 has them at 0, 230.4, 1049.6 and 1280.
    const float levels[4] = {p.box.y0, p.box.y0 + s.fade, p.box.y1 - s.fade, p.box.y1};
    // Mixing a tenth of ink into the outer rows gives the colour that blending ink at alpha 0.10
    // would. Interpolation between the rows then forms the fade without a second layer.
    auto shaded = [&](Color c, int level) { return p(level == 0 || level == 3 ? Mix(c, kInk, 0.10f) : c); };
    // Half a pixel across the slanted edge, measured along a row.
    float rim = 0.5f * std::sqrt(s.h * s.h + s.h * s.h) / s.h;
    ImDrawList& l = p.list;
    ImVec2 uv = l._Data->TexUvWhitePixel;
    // Columns (offsets from the band's left edge at the bottom, with alphas) joined row by row.
    auto strip = [&](float x, std::initializer_list<std::pair<float, float>> columns, Color c) {
        int n = static_cast<int>(columns.size());
        // Four rows of n vertices, and three rows of n - 1 quads at six indices each: two columns
        // take 8 vertices and 18 indices. The loops below must write exactly that many.
        l.PrimReserve(3 * (n - 1) * 6, 4 * n);
        auto first = static_cast<ImDrawIdx>(l._VtxCurrentIdx);
        for (int level = 0; level < 4; ++level) {
            float y = levels[level];
            ImU32 col = shaded(c, level);
            for (auto [dx, alpha] : columns) {
                // Replaces the alpha byte with itself times the column's alpha and leaves the
                // colour bits alone, so a rim can fade from 0 to 1 without shifting hue.
                ImU32 a = (col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(((col >> IM_COL32_A_SHIFT) & 0xFF) * alpha) << IM_COL32_A_SHIFT);
                // Each row moves right by its height above the bottom, which makes the 45-degree
                // slant.
                l.PrimWriteVtx({x + dx + (p.box.y1 - y), y}, uv, a);
            }
        }
        for (int level = 0; level < 3; ++level)
            for (int i = 0; i + 1 < n; ++i) {
                // a and b are the same column in two neighbouring rows; together with the next
                // column they form one quad of two triangles.
                auto a = static_cast<ImDrawIdx>(first + level * n + i), b = static_cast<ImDrawIdx>(a + n);
                l.PrimWriteIdx(a);
                l.PrimWriteIdx(static_cast<ImDrawIdx>(a + 1));
                l.PrimWriteIdx(static_cast<ImDrawIdx>(b + 1));
                l.PrimWriteIdx(a);
                l.PrimWriteIdx(static_cast<ImDrawIdx>(b + 1));
                l.PrimWriteIdx(b);
            }
    };
    // Solid parts with blending off (cheaper per pixel), then the bands' rims blended over
    // the gaps, which reach under them.
    l.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
    for (float x = p.box.x0 - s.h; x < p.box.x1 + s.spacing; x += s.spacing) {
        // Gap and band meet without overlap. At unit 1 the half rim is about 0.71, so a band
        // covers 0.71 to 41.29 and the gap 41.29 to 90.71, just where the next band begins.
        strip(x + s.band - rim, {{0.0f, 1.0f}, {s.spacing - s.band + 2 * rim, 1.0f}}, base);
        strip(x, {{rim, 1.0f}, {s.band - rim, 1.0f}}, bandColor);
    }
    // Callbacks run at render time, in order with the draw commands around them. This one has the
    // backend restore its state; without it blending would stay off for the rims and for whatever
    // is drawn afterwards.
    l.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    for (float x = p.box.x0 - s.h; x < p.box.x1 + s.spacing; x += s.spacing) {
        // The left rim rises from transparent to solid across the band's edge and the right one
        // falls again. Both lie over base colour already painted, since the gap extends that far
        // under them.
        strip(x, {{-rim, 0.0f}, {rim, 1.0f}}, bandColor);
        strip(x, {{s.band - rim, 1.0f}, {s.band + rim, 0.0f}}, bandColor);
    }
}

void Stripes(const Pen& p) {
    Color base = kWhite, band = Shade(base, 0.955f);
    // Both versions draw bands past the sides of the box. The clip cuts them off and, being
    // intersected, also respects any clip already in force.
    p.list.PushClipRect(p.Min(), p.Max(), true);
    // The opaque version draws with blending off, which would ignore a translucent tint.
    if (p.box.tint.a >= 1)
        StripesOpaque(p, base, band);
    else
        StripesLayered(p, base, band);
    p.list.PopClipRect();
}

void Panel(const Pen& p) {
    // 28 units, but never more than half the shorter side: at unit 1, a panel 40 high gets 20.
    float r = std::min(28 * p.u, std::min(p.W(), p.H()) / 2);
    SoftShadow(p, p.Min(), p.Max(), r, 6 * p.u, 0.07f);
    Rounded(p, p.Min(), p.Max(), kWhite, r);
    p.list.AddRect(p.Min(), p.Max(), p(Alpha(kInk, 0.08f)), r, ImDrawFlags_None, 1.5f * p.u);
}

void Pill(const Pen& p, Color fill) {
    // Stops growing at 34 units, so beyond a height of 68 units the ends are rounded corners
    // rather than half circles.
    float r = std::min(p.H() / 2, 34 * p.u);
    Rounded(p, p.Min(), p.Max(), fill, r);
    p.list.AddRect(p.Min(), p.Max(), p(Alpha(kWhite, 0.12f)), r, ImDrawFlags_None, 1.5f * p.u);
}

void Coin(const Pen& p, ImVec2 c, float r) {
    Disc(p, c + ImVec2(0, r * 0.1f), r, Alpha(kBlack, 0.2f));
    Disc(p, c, r, kGoldDark);
    Disc(p, c, r * 0.86f, kGold);
    // The highlight moves up and left by about 0.13r and has radius 0.62r, so it reaches 0.75r and
    // stays within the gold disc of 0.86r.
    Disc(p, c - ImVec2(r * 0.08f, r * 0.1f), r * 0.62f, Mix(kGold, kWhite, 0.18f));
    Star(p, c, r * 0.48f, Shade(kGold, 0.9f), false);
}

void Medal(const Pen& p) {
    float s = std::min(p.W(), p.H());
    // Lowered by 8% to leave room for the ribbons. They begin about 0.41s above the box's centre,
    // and the disc's shadow ends about 0.49s below it, so the medal fits its box vertically.
    ImVec2 c = p.Center() + ImVec2(0, s * 0.08f);
    float r = s * 0.36f;
    // Two ribbon tails behind the disc.
    ImVec2 top = c - ImVec2(0, r * 1.35f);
    // The tails slant inwards and end level with the disc's centre. They must be drawn before the
    // disc, which hides those ends.
    p.list.AddQuadFilled(top + ImVec2(-r * 0.9f, 0), top + ImVec2(-r * 0.2f, 0), c + ImVec2(r * 0.15f, 0),
                         c + ImVec2(-r * 0.55f, 0), p(kTeal));
    p.list.AddQuadFilled(top + ImVec2(r * 0.2f, 0), top + ImVec2(r * 0.9f, 0), c + ImVec2(r * 0.55f, 0),
                         c + ImVec2(-r * 0.15f, 0), p(kOrange));
    Disc(p, c + ImVec2(0, r * 0.1f), r * 1.04f, Alpha(kBlack, 0.2f));
    Disc(p, c, r, kGoldDark);
    Disc(p, c, r * 0.85f, kGold);
    Disc(p, c - ImVec2(r * 0.1f, r * 0.12f), r * 0.6f, Mix(kGold, kWhite, 0.2f));
    Star(p, c, r * 0.52f, Shade(kGold, 0.92f), false);
    // An arc from 198 to 261 degrees; as y grows downwards, that is a glint on the upper left of
    // the rim.
    p.list.PathArcTo(c, r * 0.72f, kPi * 1.1f, kPi * 1.45f, 12);
    p.list.PathStroke(p(Alpha(kWhite, 0.7f)), ImDrawFlags_None, std::max(r * 0.08f, 1.0f));
}

void Crosshair(const Pen& p) {
    float s = std::min(p.W(), p.H()) / 2;
    ImVec2 c = p.Center();
    float t = std::max(s * 0.07f, 1.5f);
    // Ring, arms and dot are each drawn twice, first wide and dark and then narrower on top, so
    // the crosshair stands out from light and dark backgrounds alike.
    Color dark = Alpha(kBlack, 0.45f);
    Ring(p, c, s * 0.62f, dark, t * 2.2f);
    Ring(p, c, s * 0.62f, kWhite, t);
    for (ImVec2 d : {ImVec2(1, 0), ImVec2(-1, 0), ImVec2(0, 1), ImVec2(0, -1)}) {
        Stroke(p, {c + d * (s * 0.3f), c + d * s}, dark, t * 2.2f);
        Stroke(p, {c + d * (s * 0.3f), c + d * s}, kWhite, t);
    }
    Disc(p, c, t * 1.8f, dark);
    Disc(p, c, t * 1.1f, kOrange);
}

// The title's emblem: a tilted wooden maze board with a marble rolling towards its hole.
void Logo(const Pen& p) {
    // The 0.8 makes room for the rotation: a unit square turned by 0.2 radians reaches about 0.59
    // from its centre, which becomes 0.47 of the box's shorter side.
    float s = std::min(p.W(), p.H()) * 0.8f;
    ImVec2 c = p.Center();
    float angle = -0.2f;
    // Rotates about the centre and then scales by s. The negative angle turns the board
    // anticlockwise on screen.
    auto at = [&](float x, float y) {  // board coordinates, -0.5..0.5
        float cs = std::cos(angle), sn = std::sin(angle);
        return c + ImVec2((x * cs - y * sn) * s, (x * sn + y * cs) * s);
    };
    // Outlines a rounded square with seven points per corner, 15 degrees apart, going round from
    // the lower right. Walking the corners in order keeps the outline convex, as
    // AddConvexPolyFilled requires.
    auto board = [&](float half, float radius) {
        std::vector<ImVec2> pts;
        for (int corner = 0; corner < 4; ++corner) {
            float cx = (corner == 0 || corner == 3) ? half - radius : -half + radius;
            float cy = corner < 2 ? half - radius : -half + radius;
            for (int i = 0; i <= 6; ++i) {
                float a = static_cast<float>(corner) * kPi / 2 + static_cast<float>(i) * kPi / 12;
                pts.push_back(at(cx + std::cos(a) * radius, cy + std::sin(a) * radius));
            }
        }
        return pts;
    };
    std::vector<ImVec2> shadow = board(0.5f, 0.1f);
    for (ImVec2& q : shadow) q = q + ImVec2(s * 0.03f, s * 0.06f);
    p.list.AddConvexPolyFilled(shadow.data(), static_cast<int>(shadow.size()), p(Alpha(kBlack, 0.18f)));
    // The floor is 0.07 smaller on each side, which leaves the frame showing as a border. The
    // outer ends of the walls below lie on the floor's edge at 0.43.
    std::vector<ImVec2> frame = board(0.5f, 0.1f), floor = board(0.43f, 0.06f);
    p.list.AddConvexPolyFilled(frame.data(), static_cast<int>(frame.size()), p(kWoodDark));
    p.list.AddConvexPolyFilled(floor.data(), static_cast<int>(floor.size()), p(kWoodFloor));
    float wall = s * 0.045f;
    Color wallColor = kWood;
    Stroke(p, {at(-0.43f, -0.15f), at(0.12f, -0.15f)}, wallColor, wall);
    Stroke(p, {at(0.12f, -0.15f), at(0.12f, 0.05f)}, wallColor, wall);
    Stroke(p, {at(-0.15f, 0.15f), at(0.43f, 0.15f)}, wallColor, wall);
    Stroke(p, {at(-0.15f, 0.15f), at(-0.15f, 0.43f)}, wallColor, wall);
    ImVec2 hole = at(0.27f, 0.3f);
    Disc(p, hole, s * 0.075f, kTeal);
    Disc(p, hole, s * 0.05f, Shade(kInk, 0.7f));
    Marble(p, at(-0.28f, 0.0f), s * 0.085f, kMarble);
}

// How to play: a phone tipped to one side, its marble rolling downhill.
void Tilt(const Pen& p) {
    float s = std::min(p.W(), p.H());
    ImVec2 c = p.Center();
    float angle = 0.26f;
    auto at = [&](float x, float y) {
        float cs = std::cos(angle), sn = std::sin(angle);
        return c + ImVec2((x * cs - y * sn) * s, (x * sn + y * cs) * s);
    };
    auto quad = [&](float hw, float hh, Color col) {
        ImVec2 q[4] = {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
        p.list.AddConvexPolyFilled(q, 4, p(col));
    };
    // Rounded phone: a body in two overlapping rectangles and four corner discs.
    float hw = 0.25f, hh = 0.42f, r = 0.07f;
    // Runs twice over the same phone shape: first as a translucent, offset shadow, then as the
    // opaque body. The colour's alpha tells the passes apart.
    for (Color col : {Alpha(kBlack, 0.15f), Color{0.16f, 0.18f, 0.2f, 1}}) {
        bool shadow = col.a < 1;
        ImVec2 offset = shadow ? ImVec2(s * 0.03f, s * 0.05f) : ImVec2(0, 0);
        auto atOff = [&](float x, float y) { return at(x, y) + offset; };
        ImVec2 a[4] = {atOff(-hw + r, -hh), atOff(hw - r, -hh), atOff(hw - r, hh), atOff(-hw + r, hh)};
        ImVec2 b[4] = {atOff(-hw, -hh + r), atOff(hw, -hh + r), atOff(hw, hh - r), atOff(-hw, hh - r)};
        p.list.AddConvexPolyFilled(a, 4, p(col));
        p.list.AddConvexPolyFilled(b, 4, p(col));
        for (ImVec2 k : {atOff(-hw + r, -hh + r), atOff(hw - r, -hh + r), atOff(hw - r, hh - r), atOff(-hw + r, hh - r)})
            Disc(p, k, r * s, col);
    }
    // The screen is inset from the body by 0.03 at the sides and 0.07 at top and bottom, leaving
    // half sizes of 0.22 and 0.35. The walls, hole and marble use the same tilted coordinates and
    // so turn with the phone.
    quad(hw - 0.03f, hh - 0.07f, kWoodFloor);
    Stroke(p, {at(-0.12f, -0.1f), at(0.1f, -0.1f)}, kWood, s * 0.03f);
    Stroke(p, {at(-0.1f, 0.12f), at(0.12f, 0.12f)}, kWood, s * 0.03f);
    Disc(p, at(0.12f, 0.27f), s * 0.045f, kTeal);
    Disc(p, at(0.12f, 0.27f), s * 0.03f, Shade(kInk, 0.7f));
    Marble(p, at(-0.1f, 0.25f), s * 0.055f, kMarble);
    // Curved arrows either side: tip it this way and that.
    for (float side : {-1.0f, 1.0f}) {
        ImVec2 centre = c;
        float radius = s * 0.5f;
        // The arcs mirror each other: about 220 down to 151 degrees on the left, and -40 up to 29
        // on the right. Both run from the upper end to the lower, so a1 is the lower end and takes
        // an arrowhead that points down.
        float a0 = side < 0 ? kPi * 1.22f : -kPi * 0.22f, a1 = side < 0 ? kPi * 0.84f : kPi * 0.16f;
        p.list.PathArcTo(centre, radius, a0, a1, 12);
        p.list.PathStroke(p(kTeal), ImDrawFlags_None, s * 0.035f);
        ImVec2 tip(centre.x + std::cos(a1) * radius, centre.y + std::sin(a1) * radius);
        float d = s * 0.07f;
        p.list.AddTriangleFilled(tip + ImVec2(-d, 0), tip + ImVec2(d, 0), tip + ImVec2(0, d * 1.2f), p(kTeal));
    }
}

void TextField(const Pen& p) {
    float r = std::min(p.H() * 0.28f, 30 * p.u);
    // The focus glow reaches 5 units outside the box and goes first, so that the field covers its
    // middle. The larger radius keeps it concentric with the field.
    if (p.box.focused) Rounded(p, p.Min() - ImVec2(5 * p.u, 5 * p.u), p.Max() + ImVec2(5 * p.u, 5 * p.u), Alpha(kTeal, 0.22f), r + 5 * p.u);
    Rounded(p, p.Min(), p.Max(), p.box.focused ? kTeal : kCreamEdge, r);
    float edge = (p.box.focused ? 3.5f : 2.5f) * p.u;
    Rounded(p, p.Min() + ImVec2(edge, edge), p.Max() - ImVec2(edge, edge), kWhite, r - edge);
    // A faint strip 5 units high below the top border makes the field look sunken.
    Rounded(p, p.Min() + ImVec2(edge, edge), ImVec2(p.box.x1 - edge, p.box.y0 + edge + 5 * p.u), Alpha(kInk, 0.05f), r - edge);
}

void LevelTile(const Pen& p) {
    auto face = Button(p, kCreamButton, false);
    (void)face;
    float w = p.W(), h = p.H();
    ImVec2 c = p.Center();
    // Places are fractions of the box: a tile 200 by 200 gets stars of radius 22.4 centred at x
    // 51, 100 and 149 and y 147.
    for (float dx : {-0.245f, 0.0f, 0.245f}) EmptyStar(p, c + ImVec2(dx * w, 0.235f * h), 0.112f * h);
}

using Painter = std::function<void(const Pen&)>;

// Built on the first call and kept from then on. The transparent comparator allows lookups by
// string_view without building a string. A new sprite needs an entry here, one in NaturalSizes
// unless 100 by 100 suits it, and, if it is a round button, its name in FaceOffset.
const std::map<std::string, Painter, std::less<>>& Painters() {
    static const std::map<std::string, Painter, std::less<>> painters{
        {"stripes", Stripes},
        {"panel", Panel},
        {"blocker", [](const Pen& p) { p.list.AddRectFilled(p.Min(), p.Max(), p(kWhite)); }},
        {"dim", [](const Pen& p) { p.list.AddRectFilled(p.Min(), p.Max(), p(Alpha(kBlack, 0.45f))); }},
        {"hud_bar",
         [](const Pen& p) {
             Color c{0.05f, 0.08f, 0.10f, 1};
             ImU32 top = p(Alpha(c, 0.72f)), bottom = p(Alpha(c, 0.0f));
             p.list.AddRectFilledMultiColor(p.Min(), p.Max(), top, top, bottom, bottom);
         }},
        {"pill", [](const Pen& p) { Pill(p, Color{0.08f, 0.10f, 0.12f, 0.62f}); }},
        {"hint", [](const Pen& p) { Pill(p, Color{0.08f, 0.10f, 0.12f, 0.72f}); }},
        {"coin_pill",
         [](const Pen& p) {
             Pill(p, Color{0.08f, 0.10f, 0.12f, 0.55f});
             // The coin sits in the pill's left end, its centre half a height from the left edge.
             float h = p.H();
             Coin(p, ImVec2(p.box.x0 + h / 2, p.box.y0 + h / 2), h * 0.34f);
         }},
        {"coin", [](const Pen& p) { Coin(p, p.Center(), std::min(p.W(), p.H()) * 0.45f); }},
        {"button", [](const Pen& p) { Button(p, kTealButton, false); }},
        {"button_accent", [](const Pen& p) { Button(p, kOrangeButton, false); }},
        {"button_light", [](const Pen& p) { Button(p, kCreamButton, false); }},
        {"button_round", [](const Pen& p) { Button(p, kTealButton, true); }},
        {"button_pause",
         [](const Pen& p) {
             auto face = Button(p, kTealButton, true);
             // The icon is measured from the returned face, not the box, so it sinks with the
             // press. On a face 100 across, the two bars are 15 wide and 40 high with a gap of 11
             // between them.
             ImVec2 c = Mid(face);
             float d = Side(face);
             for (float dx : {-0.13f, 0.13f})
                 Rounded(p, c + ImVec2(dx * d - 0.075f * d, -0.2f * d), c + ImVec2(dx * d + 0.075f * d, 0.2f * d), kWhite, 0.04f * d);
         }},
        {"button_prev",
         [](const Pen& p) {
             auto face = Button(p, kTealButton, true);
             ImVec2 c = Mid(face);
             float d = Side(face);
             Stroke(p, {c + ImVec2(0.08f * d, -0.2f * d), c + ImVec2(-0.1f * d, 0), c + ImVec2(0.08f * d, 0.2f * d)}, kWhite, 0.1f * d);
         }},
        {"button_next",
         [](const Pen& p) {
             auto face = Button(p, kTealButton, true);
             ImVec2 c = Mid(face);
             float d = Side(face);
             Stroke(p, {c + ImVec2(-0.08f * d, -0.2f * d), c + ImVec2(0.1f * d, 0), c + ImVec2(-0.08f * d, 0.2f * d)}, kWhite, 0.1f * d);
         }},
        {"button_close",
         [](const Pen& p) {
             auto face = Button(p, kCreamButton, true);
             ImVec2 c = Mid(face);
             float d = Side(face) * 0.17f;
             Stroke(p, {c - ImVec2(d, d), c + ImVec2(d, d)}, kInk, Side(face) * 0.09f);
             Stroke(p, {c + ImVec2(-d, d), c + ImVec2(d, -d)}, kInk, Side(face) * 0.09f);
         }},
        {"button_calibrate",
         [](const Pen& p) {
             auto face = Button(p, kTealButton, false);
             float fh = face.second.y - face.first.y;
             // The icon keeps to the left end, just over half a face height in, which leaves the
             // rest of the button free.
             CalibrateIcon(p, ImVec2(face.first.x + fh * 0.55f, (face.first.y + face.second.y) / 2), fh * 0.27f, kWhite);
         }},
        {"button_level", LevelTile},
        {"checkbox", [](const Pen& p) { ToggleChip(p, false); }},
        {"radio", [](const Pen& p) { ToggleChip(p, true); }},
        {"field", TextField},
        {"star", [](const Pen& p) { Star(p, p.Center(), std::min(p.W(), p.H()) / 2, kWhite, true); }},
        {"star_big", [](const Pen& p) { Star(p, p.Center(), std::min(p.W(), p.H()) / 2, kWhite, true); }},
        {"star_empty", [](const Pen& p) { EmptyStar(p, p.Center(), std::min(p.W(), p.H()) / 2); }},
        {"star_slots",
         [](const Pen& p) {
             float h = p.H();
             ImVec2 c = p.Center();
             // The outer stars are centred half a height in from the ends. In the natural 430 by
             // 130 that puts them 150 from the middle with radius 58.5, so neighbours don't touch.
             float side = p.W() / 2 - h / 2;
             for (float dx : {-side, 0.0f, side}) EmptyStar(p, c + ImVec2(dx, 0), h / 2 * 0.9f);
         }},
        {"gold", Medal},
        {"marble", [](const Pen& p) { Marble(p, p.Center(), std::min(p.W(), p.H()) / 2 * 0.92f, kMarble); }},
        {"crosshair", Crosshair},
        {"logo", Logo},
        {"tilt", Tilt},
    };
    return painters;
}

// Names that are missing here, such as the buttons and pills, get NaturalSize's fallback of 100 by
// 100.
const std::map<std::string, Vector2, std::less<>>& NaturalSizes() {
    static const std::map<std::string, Vector2, std::less<>> sizes{
        {"stripes", {720, 1280}}, {"blocker", {720, 1280}}, {"dim", {720, 1280}},  {"hud_bar", {720, 120}},
        {"star", {40, 40}},       {"star_big", {120, 120}}, {"star_empty", {40, 40}}, {"star_slots", {430, 130}},
        {"gold", {100, 100}},     {"marble", {44, 44}},     {"coin", {44, 44}},      {"crosshair", {140, 140}},
        {"logo", {220, 220}},     {"panel", {640, 320}},   {"tilt", {200, 200}},
    };
    return sizes;
}

}  // namespace

bool UiSprites::Has(std::string_view name) { return Painters().contains(name); }

// True only for sprites that fill their box to the corners with solid colour. A panel does not
// qualify even at full alpha, because its rounded corners leave parts of the box bare.
bool UiSprites::Opaque(std::string_view name, const SpriteBox& box) {
    return (name == "stripes" || name == "blocker") && box.tint.a >= 1;
}

float UiSprites::FaceOffset(std::string_view name, const SpriteBox& box) {
    if (!name.starts_with("button")) return 0;
    // These must be the names whose painters pass round = true to Button. For them the lip follows
    // the shorter side, so a name out of place here gives a wrong offset when the box is narrower
    // than it is high.
    bool round = name == "button_round" || name == "button_pause" || name == "button_prev" || name == "button_next" ||
                 name == "button_close";
    float h = box.y1 - box.y0;
    float lip = LipOf(round ? std::min(box.x1 - box.x0, h) : h, box.unit);
    return (box.pressed ? lip * kPressDepth : 0) - lip / 2;
}

Vector2 UiSprites::NaturalSize(std::string_view name) {
    auto it = NaturalSizes().find(name);
    return it == NaturalSizes().end() ? Vector2{100, 100} : it->second;
}

bool UiSprites::Draw(ImDrawList& list, std::string_view name, const SpriteBox& box) {
    auto it = Painters().find(name);
    if (it == Painters().end()) {
        // Remembers the names already reported, so a widget drawn every frame with an unknown name
        // warns just once.
        static std::set<std::string, std::less<>> reported;
        if (reported.emplace(name).second) Debug::Warning(fmt::format("UI atlas: no sprite \"{}\"", name));
        return false;
    }
    // Nothing to paint still counts as success, since false is kept for unknown names. Painters
    // can rely on a box with positive width and height; StripesOpaque, for one, divides by the
    // height.
    if (box.tint.a <= 0 || box.x1 <= box.x0 || box.y1 <= box.y0) return true;
    it->second(Pen{list, box, box.unit});
    return true;
}

// Used for both the frame and the placeholder, so their corners agree. The radius is 18 units but
// at most a quarter of the shorter side: at unit 1, a picture 40 high gets 10.
float UiSprites::PictureRounding(const SpriteBox& box) {
    return std::min(18 * box.unit, std::min(box.x1 - box.x0, box.y1 - box.y0) / 4);
}

void UiSprites::DrawPictureFrame(ImDrawList& list, const SpriteBox& box) {
    Pen p{list, box, box.unit};
    float r = PictureRounding(box);
    // The frame extends 6 units beyond the box on every side and is filled, not hollow, so it has
    // to be drawn before the picture that lies on it. Adding the same 6 units to the radius keeps
    // its corners concentric with the picture's.
    float edge = 6 * box.unit;
    SoftShadow(p, p.Min() - ImVec2(edge, edge), p.Max() + ImVec2(edge, edge), r + edge, 6 * box.unit, 0.08f);
    Rounded(p, p.Min() - ImVec2(edge, edge), p.Max() + ImVec2(edge, edge), kWhite, r + edge);
}

void UiSprites::DrawPicturePlaceholder(ImDrawList& list, const SpriteBox& box) {
    Pen p{list, box, box.unit};
    float r = PictureRounding(box);
    RoundedGradient(p, p.Min(), p.Max(), Color{0.90f, 0.93f, 0.93f, 1}, Color{0.80f, 0.86f, 0.86f, 1}, r);
    // A picture sign: a frame with hills and a sun.
    float s = std::min(p.W(), p.H()) * 0.34f;
    ImVec2 c = p.Center();
    ImVec2 a = c - ImVec2(s * 0.7f, s * 0.5f), b = c + ImVec2(s * 0.7f, s * 0.5f);
    // Translucent, so where the two hills overlap the ink shows darker.
    Color ink = Alpha(kTealLip, 0.35f);
    list.AddRect(a, b, p(ink), s * 0.12f, ImDrawFlags_None, std::max(s * 0.07f, 1.5f));
    // Keeps the hills within the sign's frame and is popped before the sun, which lies inside the
    // frame by its own position.
    list.PushClipRect(a, b, true);
    list.AddTriangleFilled(ImVec2(a.x + s * 0.1f, b.y - s * 0.08f), ImVec2(c.x - s * 0.2f, c.y - s * 0.1f),
                           ImVec2(c.x + s * 0.25f, b.y - s * 0.08f), p(ink));
    list.AddTriangleFilled(ImVec2(c.x, b.y - s * 0.08f), ImVec2(c.x + s * 0.3f, c.y + s * 0.05f),
                           ImVec2(b.x - s * 0.1f, b.y - s * 0.08f), p(ink));
    list.PopClipRect();
    Disc(p, ImVec2(c.x + s * 0.3f, c.y - s * 0.2f), s * 0.1f, ink);
}

}  // namespace engine
