// How each renderer of a scene is drawn: which mesh, which surface, where exactly. Most of
// it follows from the renderer's kind and mesh name; the level's own objects whose role shows
// only in their name or tag (the floor, walls, holes, teleporters, ice, ...) get their look
// from those.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "gl/SceneMeshes.h"

namespace engine {

class MeshRenderer;

// Shading models. The opaque ones draw in this order: the floor first, then the holes
// cut into it, then everything standing on it.
enum class Surface : std::uint8_t {
    Wood,        // the board, grain from its own coordinates
    Hole,        // a shaft into the board; params.x: 0 plain, 1 target, 2 cup
    Wall,        // dark varnished wood
    Lacquer,     // painted barriers; params.x: 0 lock, 1 diamond lock, 2 one-way gate
    Standard,    // plain painted plastic
    Decoration,  // two-tone glossy ornaments
    Metal,       // gold and brass
    Gem,         // faceted stones
    Marble,      // the balls
    Portal,      // teleporter pads
    // Blended, drawn after the opaque ones.
    Ice,
    Area,        // resting zones and other marked floor areas
    Arrow,       // painted one-way arrows
    Glow,        // the pool of light of a flash-light level
    BlobShadow,  // a ball's soft shadow
    Swirl,       // a teleporter's turning vortex
    Bolt,        // electric barriers
    Glint,       // a twinkle on a ball
    Particle,    // effect sprites
    Count
};

enum class Blend : std::uint8_t { Opaque, Alpha, Additive };

// Where the mesh goes relative to the object's own transform.
enum class Placement : std::uint8_t {
    AsIs,
    FitSphere,  // a sphere as big as the sphere collider on its object, if it has one
    Ground,     // flat on the board's surface (footprint: a box collider's, else the scale)
    Standing,   // a bar on the board: reaches down into it, and sinks as it is scaled flat
    Billboard,  // faces the camera, pulled a little towards it
    Blob,       // on the board under its object, offset away from the sun, fading as it sinks
    Turning,    // slowly turning and bobbing (collectables)
};

struct Look {
    SceneMesh mesh = SceneMesh::Box;
    Surface surface = Surface::Standard;
    Blend blend = Blend::Opaque;
    Placement placement = Placement::AsIs;
    float variant = 0;
    float meshScale = 1;  // on top of the object's scale
    bool castsShadow = false;
    bool lightsTheLevel = false;  // the flash-light pool centre
};

class SceneLooks {
public:
    // Unknown mesh names get a box, with one warning per name.
    Look Resolve(const MeshRenderer& renderer);
    static Blend BlendOf(Surface surface);

private:
    std::set<std::string, std::less<>> _warned;
};

}  // namespace engine
