// The scene renderer's built-in shapes: each one well formed and wound the way the renderer
// culls, so that no face of a shape goes missing on screen.
#include <gtest/gtest.h>

#include "gl/SceneMeshes.h"
#include "platform/Math.h"

namespace engine {
namespace {

TEST(SceneMeshesTest, EveryShapeIsWoundOutwardsAndIndexedInRange) {
    for (int i = 0; i < static_cast<int>(SceneMesh::Count); ++i) {
        MeshGeometry g = BuildSceneMesh(static_cast<SceneMesh>(i));
        ASSERT_FALSE(g.vertices.empty()) << "mesh " << i;
        ASSERT_EQ(g.indices.size() % 3, 0u) << "mesh " << i;
        auto at = [&](std::uint32_t k) {
            const MeshVertex& v = g.vertices[k];
            return std::pair{Vector3{v.position[0], v.position[1], v.position[2]},
                             Vector3{v.normal[0], v.normal[1], v.normal[2]}};
        };
        int faces = 0, inward = 0;
        for (std::size_t t = 0; t < g.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(g.indices[t + k], g.vertices.size()) << "mesh " << i;
            auto [a, na] = at(g.indices[t]);
            auto [b, nb] = at(g.indices[t + 1]);
            auto [c, nc] = at(g.indices[t + 2]);
            Vector3 face = Vector3::Cross(b - a, c - a);
            if (face.SqrMagnitude() < 1e-12f) continue;  // the closed tip of a turned shape
            ++faces;
            if (Vector3::Dot(face, na + nb + nc) <= 0) ++inward;
        }
        EXPECT_GT(faces, 0) << "mesh " << i;
        EXPECT_EQ(inward, 0) << "mesh " << i << " has faces wound against their normals";
    }
}

}  // namespace
}  // namespace engine
