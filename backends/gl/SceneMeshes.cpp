/*
 * Generates the geometry of the scene's meshes from numbers in the code. BuildSceneMesh picks a
 * function, which fills a Builder with vertices and indices and moves the result out with Take.
 * Round shapes are profiles made by Arc and Line and turned by Lathe; faceted ones are put
 * together from flat triangles that share no vertices, so their edges stay sharp. A part that has
 * to be tilted is built upright after a Mark and put in place by Transform before the next part is
 * begun.
 */
#include "gl/SceneMeshes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Math.h"

namespace engine {

namespace {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
constexpr Rgba kTinted{255, 255, 255, 255};  // the material colour as it is
constexpr Rgba kWhite{250, 248, 240, 0};     // off-white, whatever the material

// A point of a profile turned about the y axis: radius, height.
struct ProfilePoint {
    float r, y;
};
// The outward normal (radial, up) of a turned profile at point j, across its neighbours.
std::pair<float, float> ProfileNormal(const std::vector<ProfilePoint>& pts, std::size_t j) {
    // At either end of the profile the missing neighbour is replaced by the point itself, which
    // leaves a one-sided difference.
    const ProfilePoint& prev = pts[j > 0 ? j - 1 : j];
    const ProfilePoint& next = pts[j + 1 < pts.size() ? j + 1 : j];
    float tr = next.r - prev.r, ty = next.y - prev.y;
    float len = std::sqrt(tr * tr + ty * ty);
    // The tangent (tr, ty) turned a quarter clockwise is (ty, -tr): a wall going straight up has
    // tangent (0, 1) and normal (1, 0), away from the axis. Coinciding neighbours have no
    // direction, so they get straight up instead of a division by zero.
    return len > 0 ? std::pair{ty / len, -tr / len} : std::pair{0.0f, 1.0f};
}
// A smooth stretch of profile in one colour; stretches meet at hard edges.
struct ProfileRun {
    std::vector<ProfilePoint> points;
    Rgba color = kTinted;
    int stripes = 0;  // this many off-white bands round the axis, so turning shows
};

// Gathers one mesh. Each method appends to the same vertex and index lists, and indices count from
// the start of the whole mesh, so parts can follow one another freely.
class Builder {
public:
    // Returns the new vertex's index, which is what Triangle and Quad take.
    std::uint32_t Vertex(Vector3 p, Vector3 n, float u, float v, Rgba c = kTinted) {
        MeshVertex vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}, {c.r, c.g, c.b, c.a}};
        _g.vertices.push_back(vertex);
        return static_cast<std::uint32_t>(_g.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { _g.indices.insert(_g.indices.end(), {a, b, c}); }
    // The corners must go round the outline in order; the split runs from a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat triangle facing `outward` (its winding is fixed to match).
    void FlatTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Rgba color = kTinted) {
        // The cross product points to the side from which a, b, c run counter-clockwise. If that
        // is the wrong side, swapping b and c turns the winding and the normal is negated to
        // agree. `outward` therefore only has to lie on the right side, not be exact.
        Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        if (Vector3::Dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        // C++ leaves the order of these three calls open. It affects only how the vertices are
        // numbered, since each index comes from its own call.
        Triangle(Vertex(a, n, a.x, a.z, color), Vertex(b, n, b.x, b.z, color), Vertex(c, n, c.x, c.z, color));
    }
    // Each half works out its own normal, so four corners that are not in one plane show a crease
    // from a to c.
    void FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Rgba color = kTinted) {
        FlatTriangle(a, b, c, outward, color);
        FlatTriangle(a, c, d, outward, color);
    }

    // An axis-aligned box.
    void Box(Vector3 centre, Vector3 size, Rgba color = kTinted) {
        struct Face {
            Vector3 n, u, v;
        };
        // u x v = n, so each face winds counter-clockwise seen from outside.
        const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        for (const Face& f : faces) {
            // Corners are placed on a unit cube and then stretched by size. The first corner of
            // the +x face is (0.5, -0.5, -0.5) before scaling. Each face has four vertices of its
            // own, because a shared corner could hold only one normal.
            auto corner = [&](float su, float sv) {
                Vector3 local = f.n * 0.5f + f.u * (0.5f * su) + f.v * (0.5f * sv);
                Vector3 p = centre + Vector3::Scale(local, size);
                return Vertex(p, f.n, su * 0.5f + 0.5f, sv * 0.5f + 0.5f, color);
            };
            std::uint32_t a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
            Quad(a, b, c, d);
        }
    }

    // Turns profile runs about the y axis; each run's normals are smoothed along it.
    // Runs go with the material on their left when r grows to the right and y upwards
    // (outer walls upwards, tops inwards), which makes the normals point outwards.
    void Lathe(const std::vector<ProfileRun>& runs, int segments, Vector3 offset = {}) {
        for (const ProfileRun& run : runs) {
            const auto& pts = run.points;
            const std::size_t n = pts.size();
            // A single point spans no surface, and the v coordinate below would divide by n - 1 =
            // 0.
            if (n < 2) continue;
            if (run.stripes > 0) {
                Striped(run, segments, offset);
                continue;
            }
            std::uint32_t first = static_cast<std::uint32_t>(_g.vertices.size());
            // One column more than there are segments: the last lies on the first but has u = 1
            // instead of 0, so a texture does not run backwards across the closing segment.
            for (int i = 0; i <= segments; ++i) {
                float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(segments);
                float c = std::cos(a), s = std::sin(a);
                for (std::size_t j = 0; j < n; ++j) {
                    auto [nr, ny] = ProfileNormal(pts, j);
                    Vector3 p{pts[j].r * c, pts[j].y, pts[j].r * s};
                    Vector3 normal{nr * c, ny, nr * s};
                    // The offset moves positions only; the normals are directions and stay as they
                    // are.
                    Vertex(p + offset, normal, static_cast<float>(i) / static_cast<float>(segments),
                           static_cast<float>(j) / static_cast<float>(n - 1), run.color);
                }
            }
            // Vertices lie column by column, n to a column. With n = 3, point 1 of column 2 is
            // first + 7.
            auto at = [&](int i, std::size_t j) {
                return first + static_cast<std::uint32_t>(i * static_cast<int>(n) + static_cast<int>(j));
            };
            // Going up the profile first and then round the axis winds the quads counter-clockwise
            // seen from outside. Where a point has r = 0, one triangle of the quad shrinks to
            // nothing, which does no harm.
            for (int i = 0; i < segments; ++i)
                for (std::size_t j = 0; j + 1 < n; ++j) Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    }

    // A run whose segments alternate between its colour and off-white: each segment has
    // vertices of its own, so the bands have sharp edges.
    void Striped(const ProfileRun& run, int segments, Vector3 offset) {
        const auto& pts = run.points;
        const std::size_t n = pts.size();
        // Each stripe needs a coloured and a white band. With 24 segments and 4 stripes a band is
        // 24 / 8 = 3 segments wide: 0 to 2 coloured, 3 to 5 white. The bands come out even when
        // segments is a multiple of twice the stripes, and the minimum of 1 avoids dividing by
        // zero below.
        const int perBand = std::max(1, segments / (2 * run.stripes));
        for (int i = 0; i < segments; ++i) {
            Rgba color = (i / perBand) % 2 ? kWhite : run.color;
            std::uint32_t first = static_cast<std::uint32_t>(_g.vertices.size());
            // Both edges of the segment get vertices in this segment's colour. Sharing them with
            // the neighbour would blend the two colours across the segment.
            for (int side = 0; side < 2; ++side) {
                float a = 2 * Mathf::Pi * static_cast<float>(i + side) / static_cast<float>(segments);
                float c = std::cos(a), s = std::sin(a);
                for (std::size_t j = 0; j < n; ++j) {
                    auto [nr, ny] = ProfileNormal(pts, j);
                    Vertex(Vector3{pts[j].r * c, pts[j].y, pts[j].r * s} + offset, {nr * c, ny, nr * s},
                           static_cast<float>(i + side) / static_cast<float>(segments),
                           static_cast<float>(j) / static_cast<float>(n - 1), color);
                }
            }
            // Same layout as in Lathe, but with only two columns, counted from this segment's own
            // first vertex.
            auto at = [&](int side, std::size_t j) {
                return first + static_cast<std::uint32_t>(side * static_cast<int>(n) + static_cast<int>(j));
            };
            for (std::size_t j = 0; j + 1 < n; ++j) Quad(at(0, j), at(0, j + 1), at(1, j + 1), at(1, j));
        }
    }

    // Maps what was built since `first` through x' = m * x + offset (m a rotation).
    void Transform(std::size_t first, const Vector3 (&m)[3], Vector3 offset) {
        // Runs to the last vertex built so far, so call it before adding a part that should stay
        // put. The indices need no change, as the vertices keep their numbers.
        for (std::size_t i = first; i < _g.vertices.size(); ++i) {
            MeshVertex& v = _g.vertices[i];
            auto apply = [&](float* x) {
                // The copy is needed because x[0] is overwritten while the other two rows still
                // need its old value.
                Vector3 in{x[0], x[1], x[2]};
                x[0] = Vector3::Dot(m[0], in);
                x[1] = Vector3::Dot(m[1], in);
                x[2] = Vector3::Dot(m[2], in);
            };
            apply(v.position);
            // The same matrix serves for normals only because it is a rotation; a scale would need
            // the inverse transpose.
            apply(v.normal);
            v.position[0] += offset.x;
            v.position[1] += offset.y;
            v.position[2] += offset.z;
        }
    }
    // Take this before building a part, then pass it to Transform as `first`.
    std::size_t Mark() const { return _g.vertices.size(); }

    // Moves the geometry out, so it is the last call on a builder.
    MeshGeometry Take() { return std::move(_g); }

private:
    MeshGeometry _g;
};

// Angle 0 points away from the axis and 90 up, so a growing angle gives the direction Lathe wants
// for outward normals. Both ends are included, making steps + 1 points; steps must be at least 1.
ProfileRun Arc(float cr, float cy, float radius, float fromDeg, float toDeg, int steps, Rgba color = kTinted) {
    ProfileRun run;
    run.color = color;
    for (int i = 0; i <= steps; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        run.points.push_back({cr + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return run;
}

// The points of one call are shaded as a smooth curve. For a hard corner, end one Line there and
// start another at the same point.
ProfileRun Line(std::initializer_list<ProfilePoint> pts, Rgba color = kTinted) { return {pts, color}; }

MeshGeometry BoxMesh() {
    Builder b;
    b.Box({0, 0, 0}, {1, 1, 1});
    return b.Take();
}

MeshGeometry SphereMesh() {
    Builder b;
    // From the bottom pole to the top one in 18 degree steps, with 20 segments of 18 degrees round
    // the axis. The radius of 0.5 makes the sphere one unit across.
    b.Lathe({Arc(0, 0, 0.5f, -90, 90, 10)}, 20);
    return b.Take();
}

MeshGeometry CylinderMesh() {
    Builder b;
    // Bottom outwards, wall upwards, top inwards. As three runs the rims get a normal for each
    // side; a single run would shade them as if rounded.
    b.Lathe({Line({{0, -0.5f}, {0.5f, -0.5f}}), Line({{0.5f, -0.5f}, {0.5f, 0.5f}}), Line({{0.5f, 0.5f}, {0, 0.5f}})},
            24);
    return b.Take();
}

MeshGeometry PlaneMesh() {
    Builder b;
    Vector3 up{0, 1, 0};
    // Corners at -0.5 and 0.5 map to texture coordinates 0 and 1.
    auto v = [&](float x, float z) { return b.Vertex({x, 0, z}, up, x + 0.5f, z + 0.5f); };
    std::uint32_t a = v(-0.5f, -0.5f), c = v(-0.5f, 0.5f), d = v(0.5f, 0.5f), e = v(0.5f, -0.5f);
    // Going along +z before +x makes the quad wind counter-clockwise seen from above, in line with
    // its upward normal.
    b.Quad(a, c, d, e);
    return b.Take();
}

MeshGeometry HoleMesh() {
    // Only a flat disc: the shader draws the shaft, the rim and the surround from the radius.
    Builder b;
    // Drawn from the rim inwards so that the normal points up; the other way round it would face
    // down.
    b.Lathe({Line({{0.8f, 0}, {0, 0}})}, 28);
    return b.Take();
}

MeshGeometry StartRingMesh() {
    // A rounded band round the ball's resting place, as wide as its collider.
    const float inner = 0.27f, outer = 0.40f, height = 0.12f, round = 0.035f;
    ProfileRun run;
    // Adds one rounded corner of three points. The straight sides are not listed: they arise
    // between the end of one corner and the start of the next.
    auto arc = [&](float cr, float cy, float from, float to) {
        ProfileRun a = Arc(cr, cy, round, from, to, 2);
        run.points.insert(run.points.end(), a.points.begin(), a.points.end());
    };
    // The corners go round the cross-section from the outer foot over the top to the inner foot,
    // which keeps the normals outward throughout.
    arc(outer - round, round, -90, 0);
    arc(outer - round, height - round, 0, 90);
    arc(inner + round, height - round, 90, 180);
    arc(inner + round, round, 180, 270);
    // Repeating the first point closes the underside, which would otherwise stay open between
    // radius 0.305 and 0.365.
    run.points.push_back(run.points.front());
    Builder b;
    b.Lathe({run}, 24);
    return b.Take();
}

MeshGeometry KeyMesh() {
    // Lying flat: the bow at -x, the shaft along +x, the bit towards -z.
    Builder b;
    // The rows give x' = y, y' = -x, z' = z, so a part turned about the y axis ends up lying along
    // x.
    const Vector3 alongX[3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};  // y axis onto x
    // A full circle set off from the axis turns into a ring: 0.085 to the middle of the tube,
    // 0.028 for the tube itself.
    b.Lathe({Arc(0.085f, 0, 0.028f, -180, 180, 6)}, 14, {-0.15f, 0, 0});
    std::size_t shaft = b.Mark();
    b.Lathe({Line({{0, -0.15f}, {0.024f, -0.15f}}), Line({{0.024f, -0.15f}, {0.024f, 0.15f}}),
             Line({{0.024f, 0.15f}, {0, 0.15f}})},
            8);
    // The shaft, 0.3 long, now spans x = -0.07 to 0.23. Its near end lies inside the bow's tube,
    // so no gap shows. This has to come before the collar is built, or the collar would be turned
    // along with it.
    b.Transform(shaft, alongX, {0.08f, 0, 0});
    std::size_t collar = b.Mark();
    b.Lathe({Arc(0.034f, 0, 0.014f, -180, 180, 4)}, 10);
    b.Transform(collar, alongX, {-0.055f, 0, 0});
    // Both teeth begin at z = -0.02, within the shaft's radius of 0.024, and so join it without a
    // gap.
    b.Box({0.135f, 0, -0.055f}, {0.035f, 0.03f, 0.07f});
    b.Box({0.2f, 0, -0.045f}, {0.04f, 0.03f, 0.05f});
    return b.Take();
}

MeshGeometry DiamondMesh() {
    // A round brilliant: octagonal table, crown facets down to a sixteen-sided girdle,
    // and a pavilion that meets in a point.
    Builder b;
    const float tableR = 0.12f, tableY = 0.15f, girdleR = 0.21f, girdleTop = 0.05f, girdleBottom = 0.03f, tipY = -0.21f;
    // Point k of `count` evenly spaced ones; k may be fractional to get a direction between two
    // points.
    auto ring = [](float r, float y, float k, int count) {
        float a = 2 * Mathf::Pi * k / static_cast<float>(count);
        return Vector3{r * std::cos(a), y, r * std::sin(a)};
    };
    const Vector3 centre{0, 0, 0};
    Vector3 tableCentre{0, tableY, 0};
    for (int k = 0; k < 8; ++k) {
        Vector3 t0 = ring(tableR, tableY, static_cast<float>(k), 8),
                t1 = ring(tableR, tableY, static_cast<float>(k + 1), 8);
        b.FlatTriangle(tableCentre, t0, t1, {0, 1, 0});
        // Step 2k of 16 is the same angle as step k of 8, so g0 lies below t0 and g2 below t1,
        // with g1 halfway between. The three facets that follow fill this eighth of the crown.
        Vector3 g0 = ring(girdleR, girdleTop, static_cast<float>(2 * k), 16);
        Vector3 g1 = ring(girdleR, girdleTop, static_cast<float>(2 * k + 1), 16);
        Vector3 g2 = ring(girdleR, girdleTop, static_cast<float>(2 * k + 2), 16);
        // The origin lies inside the stone and the stone is convex, so the direction from there to
        // a facet's middle points outwards.
        auto out = [&](Vector3 a, Vector3 c, Vector3 d) { return ((a + c + d) / 3.0f - centre).Normalized(); };
        b.FlatTriangle(t0, g0, g1, out(t0, g0, g1));
        b.FlatTriangle(t0, g1, t1, out(t0, g1, t1));
        b.FlatTriangle(t1, g1, g2, out(t1, g1, g2));
    }
    for (int k = 0; k < 16; ++k) {
        Vector3 a = ring(girdleR, girdleTop, static_cast<float>(k), 16),
                c = ring(girdleR, girdleTop, static_cast<float>(k + 1), 16);
        Vector3 a2 = ring(girdleR, girdleBottom, static_cast<float>(k), 16),
                c2 = ring(girdleR, girdleBottom, static_cast<float>(k + 1), 16);
        // Half a step on is the middle of this side, which gives the girdle facet a level outward
        // direction.
        Vector3 mid = ring(girdleR, 0, static_cast<float>(k) + 0.5f, 16).Normalized();
        b.FlatQuad(a, c, c2, a2, mid);
        Vector3 tip{0, tipY, 0};
        b.FlatTriangle(a2, c2, tip, ((a2 + c2 + tip) / 3.0f - Vector3{0, girdleBottom, 0}).Normalized());
    }
    return b.Take();
}

MeshGeometry SpinnerMesh() {
    // A spinning top standing on its point at the floor (y = -0.3).
    Builder b;
    // The runs go up from the point, each starting where the last ended, so the colour changes on
    // a sharp line. With 24 segments, the 4 stripes of the third run give bands of 3 segments, or
    // 45 degrees.
    b.Lathe(
        {Line({{0, -0.3f}, {0.05f, -0.27f}, {0.2f, -0.13f}, {0.235f, -0.085f}}),
         Line({{0.235f, -0.085f}, {0.25f, -0.05f}, {0.238f, -0.015f}}, kWhite),
         ProfileRun{{{0.238f, -0.015f}, {0.2f, 0.02f}, {0.11f, 0.05f}, {0.04f, 0.06f}}, kTinted, 4},
         Line({{0.04f, 0.06f}, {0.028f, 0.065f}, {0.028f, 0.15f}, {0.04f, 0.17f}, {0.03f, 0.195f}, {0, 0.2f}}, kWhite)},
        24);
    return b.Take();
}

MeshGeometry PinwheelMesh() {
    // Four curled sails on a hub, on a post standing on the floor (y = -0.3).
    Builder b;
    b.Lathe({Line({{0, -0.3f}, {0.07f, -0.3f}}, kWhite), Line({{0.07f, -0.3f}, {0.07f, -0.285f}}, kWhite),
             Line({{0.07f, -0.285f}, {0.02f, -0.275f}}, kWhite), Line({{0.018f, -0.28f}, {0.018f, 0.02f}}, kWhite)},
            12);
    // The hub reaches down to y = -0.005 and so hides the open top of the post at y = 0.02.
    b.Lathe({Arc(0, 0, 0.045f, -90, 90, 5)}, 12, {0, 0.04f, 0});
    const Vector3 hub{0, 0.045f, 0};
    for (int k = 0; k < 4; ++k) {
        // Each sail is turned a quarter further than the one before.
        float a = static_cast<float>(k) * 0.5f * Mathf::Pi;
        // `da` is an angle in radians from the sail's own direction. The different heights of the
        // three points below give the sail its twist.
        auto at = [&](float r, float da, float y) { return Vector3{r * std::cos(a + da), y, r * std::sin(a + da)}; };
        Vector3 tip = at(0.31f, 0, 0.09f), side = at(0.19f, 0.75f, 0.0f), inner = at(0.12f, -0.12f, 0.06f);
        Vector3 up = Vector3::Cross(tip - hub, side - hub).Normalized();
        if (up.y < 0) up = -up;
        b.FlatTriangle(hub, tip, side, up);
        // The sail has no thickness, so each triangle is built again facing the other way; one
        // side alone would vanish from behind when back faces are culled.
        b.FlatTriangle(hub, tip, side, -up);
        Vector3 up2 = Vector3::Cross(inner - hub, tip - hub).Normalized();
        if (up2.y < 0) up2 = -up2;
        b.FlatTriangle(hub, inner, tip, up2, kWhite);
        b.FlatTriangle(hub, inner, tip, -up2, kWhite);
    }
    return b.Take();
}

MeshGeometry ArrowMesh() {
    // Two chevrons, about half a metre long; v runs along the arrow for the shader's pulse.
    Builder b;
    const Vector3 up{0, 1, 0};
    // The front chevron reaches from z = 0.26 back to -0.06, the rear one from 0.02 to -0.3.
    for (float tipZ : {0.26f, 0.02f}) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 tipOuter{0, 0, tipZ}, tipInner{0, 0, tipZ - 0.12f};
            Vector3 endOuter{0.22f * side, 0, tipZ - 0.2f}, endInner{0.22f * side, 0, tipZ - 0.32f};
            Vector3 n = Vector3::Cross(endOuter - tipOuter, endInner - tipOuter);
            Vector3 pts[4] = {tipOuter, endOuter, endInner, tipInner};
            // The halves mirror each other, so one winds the wrong way: n.y is 0.0264 * side,
            // negative for side = -1. Swapping the second and fourth corners reverses the order
            // round the outline.
            if (n.y < 0) std::swap(pts[1], pts[3]);
            std::uint32_t idx[4];
            for (int i = 0; i < 4; ++i) idx[i] = b.Vertex(pts[i], up, pts[i].x, pts[i].z + 0.25f);
            b.Quad(idx[0], idx[1], idx[2], idx[3]);
        }
    }
    return b.Take();
}

MeshGeometry TeleporterPadMesh() {
    // A raised rim round a flat portal disc.
    Builder b;
    // One run from the outer foot over the top to the inner foot, so the rim is shaded as a smooth
    // bulge.
    ProfileRun rim = Line({{0.372f, 0},
                           {0.378f, 0.02f},
                           {0.365f, 0.04f},
                           {0.335f, 0.048f},
                           {0.305f, 0.04f},
                           {0.292f, 0.022f},
                           {0.288f, 0}});
    ProfileRun disc;
    // The radius of 0.3 goes past the rim's inner foot at 0.288, so the disc's edge is hidden
    // within the rim.
    for (float r : {0.3f, 0.0f}) disc.points.push_back({r, 0.006f});
    b.Lathe({rim, disc}, 24);
    return b.Take();
}

}  // namespace

// Builds the mesh anew on each call and hands it over by value, so a caller that needs it often
// should keep it.
MeshGeometry BuildSceneMesh(SceneMesh mesh) {
    switch (mesh) {
        case SceneMesh::Box:
            return BoxMesh();
        case SceneMesh::Sphere:
            return SphereMesh();
        case SceneMesh::Cylinder:
            return CylinderMesh();
        case SceneMesh::Plane:
            return PlaneMesh();
        case SceneMesh::Hole:
            return HoleMesh();
        case SceneMesh::StartRing:
            return StartRingMesh();
        case SceneMesh::Key:
            return KeyMesh();
        case SceneMesh::Diamond:
            return DiamondMesh();
        case SceneMesh::Spinner:
            return SpinnerMesh();
        case SceneMesh::Pinwheel:
            return PinwheelMesh();
        case SceneMesh::Arrow:
            return ArrowMesh();
        case SceneMesh::TeleporterPad:
            return TeleporterPadMesh();
        // Count is no mesh; like a value outside the enum, it ends up with the box below.
        case SceneMesh::Count:
            break;
    }
    return BoxMesh();
}

}  // namespace engine
