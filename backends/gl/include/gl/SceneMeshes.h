// The shapes the scene renderer draws, built in code: the primitives every renderer kind
// maps to and the level's named meshes (rings, keys, gems, ornaments, ...).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

enum class SceneMesh : std::uint8_t {
    Box,       // unit cube centred on the origin
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 1, centred
    Plane,     // 1 x 1 in x and z, facing +y
    Hole,      // a disc on y = 0 out to radius 0.8: the hole (0.5), its rim and surround
    StartRing,
    Key,
    Diamond,  // flat-shaded facets
    Spinner,
    Pinwheel,
    Arrow,  // chevrons on y = 0 pointing +z
    TeleporterPad,
    Count
};

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    // rgb multiplies the surface; a says how much of the material colour shows through
    // (255: all of it, 0: the vertex colour alone), for two-tone ornaments.
    std::uint8_t color[4];
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshGeometry BuildSceneMesh(SceneMesh mesh);

}  // namespace engine
