/*
 * Builds two meshes procedurally, a ring and a cone-shaped cup, by walking once round a circle to
 * lay down vertices and a second time to join neighbouring segments with triangles. Both index
 * lambdas wrap the segment number, so the last segment joins the first without duplicate vertices.
 */
#include "level/LevelMeshes.h"

#include <cmath>
#include <cstdint>

#include "level/LevelBuilder.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace tiltmaze {

std::shared_ptr<Mesh> RingMesh(float inner, float outer, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "start ring";
    for (int i = 0; i < segments; ++i) {
        float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        // Each segment adds four vertices in a fixed order, low pair then high pair, inner before
        // outer; the arithmetic in `v` relies on it.
        for (float y : {0.0f, height}) {
            mesh->vertices.push_back({inner * c, y, inner * s});
            mesh->vertices.push_back({outer * c, y, outer * s});
        }
    }
    auto v = [](int seg, int k, int segments) { return static_cast<std::uint32_t>((seg % segments) * 4 + k); };
    for (int i = 0; i < segments; ++i) {
        // Per segment: 0 inner low, 1 outer low, 2 inner high, 3 outer high.
        const int quads[4][4] = {{2, 3, 3, 2}, {0, 1, 1, 0}, {0, 2, 2, 0}, {1, 3, 3, 1}};
        for (auto& q : quads) {
            // The first two corners lie on segment i, the last two on its neighbour. On the top
            // face with 8 segments, i = 7 gives a = 30, and d wraps round to 2.
            std::uint32_t a = v(i, q[0], segments), b = v(i, q[1], segments), c = v(i + 1, q[2], segments),
                          d = v(i + 1, q[3], segments);
            mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, d});
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> CupMesh(float radius) {
    constexpr int kSegments = 24;
    constexpr float kLip = 0.3f;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "rest cup";
    mesh->vertices.push_back({0, -LevelBuilder::kRestCupSlope * radius, 0});
    for (int i = 0; i < kSegments; ++i) {
        float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(kSegments);
        float c = std::cos(a), s = std::sin(a);
        mesh->vertices.push_back({radius * c, 0, radius * s});
        mesh->vertices.push_back({(radius + kLip) * c, 0, (radius + kLip) * s});
    }
    // Index 0 is the cone's point, then rim and outer lip vertices alternate: segment 2 has its
    // rim at 5 and its lip at 6, and segment 24 wraps to 1.
    auto rim = [](int i) { return static_cast<std::uint32_t>(1 + (i % kSegments) * 2); };
    for (int i = 0; i < kSegments; ++i)
        mesh->indices.insert(mesh->indices.end(), {0, rim(i + 1), rim(i),                // the cone
                                                   rim(i), rim(i) + 1, rim(i + 1) + 1,   // the lip, in two
                                                   rim(i), rim(i + 1) + 1, rim(i + 1)});
    return mesh;
}

}  // namespace tiltmaze
