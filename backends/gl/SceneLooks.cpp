/*
 * Decides how a renderer is drawn from its kind, its object's name or tag, its ancestors' names
 * and its mesh name. Resolve switches on the kind and returns at the first rule that matches, so
 * the order of the tests is their precedence: an object's role comes before the mesh name, and a
 * plain look comes last. Only the set of mesh names already warned about is kept between calls.
 */
#include "SceneLooks.h"

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

namespace engine {

namespace {

using Kind = MeshRenderer::Kind;

// The blend is derived from the surface, so the two cannot disagree. Variant, mesh scale and the
// level light keep their defaults; callers set them afterwards, since assigning a result from here
// replaces the whole look.
Look Make(SceneMesh mesh, Surface surface, Placement placement = Placement::AsIs, bool shadow = false) {
    Look look;
    look.mesh = mesh;
    look.surface = surface;
    look.blend = SceneLooks::BlendOf(surface);
    look.placement = placement;
    look.castsShadow = shadow;
    return look;
}

// Sprites and named meshes; planes use the name to pick their sprite.
bool Named(std::string_view name, Look& look) {
    // Names match exactly, case included. With no match the look stays as it was and the caller
    // picks the fallback.
    if (name == "sparkle") {
        look = Make(SceneMesh::Plane, Surface::Glint, Placement::Billboard);
        look.meshScale = 0.3f;
    } else if (name == "glow") {
        look = Make(SceneMesh::Plane, Surface::Glow, Placement::Ground);
        look.meshScale = 1.4f;
        look.lightsTheLevel = true;
    } else if (name == "shadow") {
        look = Make(SceneMesh::Plane, Surface::BlobShadow, Placement::Blob);
        look.meshScale = 0.62f;
    } else if (name == "start ring") {
        look = Make(SceneMesh::StartRing, Surface::Metal, Placement::AsIs, true);
    } else if (name == "key") {
        look = Make(SceneMesh::Key, Surface::Metal, Placement::Turning, true);
        look.meshScale = 1.35f;
    } else if (name == "diamond") {
        look = Make(SceneMesh::Diamond, Surface::Gem, Placement::AsIs, true);
    } else if (name == "spinner") {
        look = Make(SceneMesh::Spinner, Surface::Decoration, Placement::AsIs, true);
    } else if (name == "pinwheel") {
        look = Make(SceneMesh::Pinwheel, Surface::Decoration, Placement::AsIs, true);
    } else if (name == "arrow") {
        look = Make(SceneMesh::Arrow, Surface::Arrow, Placement::Ground);
    } else if (name == "box") {
        look = Make(SceneMesh::Box, Surface::Standard, Placement::AsIs, true);
    } else if (name == "sphere") {
        look = Make(SceneMesh::Sphere, Surface::Standard, Placement::AsIs, true);
    } else if (name == "cylinder") {
        look = Make(SceneMesh::Cylinder, Surface::Standard, Placement::AsIs, true);
    } else if (name == "plane") {
        look = Make(SceneMesh::Plane, Surface::Standard);
    } else {
        return false;
    }
    return true;
}

// Climbs `up` parents: 1 gives the parent's name, 2 the grandparent's. The static empty string
// gives the returned reference something lasting to point to when the chain ends early.
const std::string& ParentName(const GameObject& go, int up) {
    static const std::string none;
    const Transform* t = &go.transform();
    for (int i = 0; i < up && t; ++i) t = t->Parent();
    return t ? t->gameObject().Name() : none;
}

}  // namespace

// A surface not listed here draws opaque, so a new blended one needs a case.
Blend SceneLooks::BlendOf(Surface surface) {
    switch (surface) {
        case Surface::Ice:
        case Surface::Area:
        case Surface::Arrow:
        case Surface::BlobShadow:
            return Blend::Alpha;
        case Surface::Glow:
        case Surface::Swirl:
        case Surface::Bolt:
        case Surface::Glint:
        case Surface::Particle:
            return Blend::Additive;
        default:
            return Blend::Opaque;
    }
}

Look SceneLooks::Resolve(const MeshRenderer& renderer) {
    const GameObject& go = renderer.gameObject();
    const std::string& name = go.Name();
    Look look;
    switch (renderer.kind) {
        case Kind::Box:
            // Tags are tested before names, so a box tagged Walls stays a wall even when it is
            // called Gate.
            if (go.CompareTag("Ground")) return Make(SceneMesh::Box, Surface::Wood);
            if (go.CompareTag("Walls")) return Make(SceneMesh::Box, Surface::Wall, Placement::Standing, true);
            if (name == "Bolt") return Make(SceneMesh::Box, Surface::Bolt);
            if (name == "Barrier" || name == "DiamondLock" || name == "Gate") {
                look = Make(SceneMesh::Box, Surface::Lacquer, Placement::Standing, true);
                // The last value needs no test of its own: inside this branch, a name that is
                // neither of the first two must be Gate.
                look.variant = name == "Barrier" ? 0.0f : name == "DiamondLock" ? 1.0f : 2.0f;
                return look;
            }
            return Make(SceneMesh::Box, Surface::Standard, Placement::AsIs, true);
        case Kind::Sphere:
            return Make(SceneMesh::Sphere, Surface::Marble, Placement::FitSphere);
        case Kind::Cylinder:
            if (name == "Hole" || name == "WinHole" || name == "RestingHole") {
                look = Make(SceneMesh::Hole, Surface::Hole);
                look.variant = name == "Hole" ? 0.0f : name == "WinHole" ? 1.0f : 2.0f;
                return look;
            }
            // A pad is a direct child of Teleporters, while its sprite in the plane case sits one
            // level deeper, hence 1 here and 2 there.
            if (ParentName(go, 1) == "Teleporters") return Make(SceneMesh::TeleporterPad, Surface::Portal);
            return Make(SceneMesh::Cylinder, Surface::Standard, Placement::AsIs, true);
        case Kind::Plane:
            if (name == "Sprite" && ParentName(go, 2) == "Teleporters") {
                look = Make(SceneMesh::Plane, Surface::Swirl);
                look.meshScale = 0.72f;
                return look;
            }
            if (name == "Ice") return Make(SceneMesh::Plane, Surface::Ice, Placement::Ground);
            if (name == "RestingZone" || name == "Checkpoint") {
                look = Make(SceneMesh::Plane, Surface::Area, Placement::Ground);
                look.variant = name == "RestingZone" ? 0.0f : 1.0f;
                return look;
            }
            // Reached only when the object's own name has matched nothing, so a plane called Ice
            // stays ice whatever its mesh name.
            if (Named(renderer.mesh, look)) return look;
            // Unlike a custom mesh, a plane with an unknown mesh name falls back without a
            // warning.
            return Make(SceneMesh::Plane, Surface::Standard);
        case Kind::Custom:
            if (Named(renderer.mesh, look)) return look;
            // The set belongs to this SceneLooks, so another instance warns afresh.
            if (_warned.find(renderer.mesh) == _warned.end()) {
                _warned.insert(renderer.mesh);
                Debug::Warning(fmt::format("no mesh called \"{}\" (on \"{}\"): drawing a box", renderer.mesh, name));
            }
            return Make(SceneMesh::Box, Surface::Standard, Placement::AsIs, true);
    }
    // Reached only for a kind outside the cases above; the default look is an opaque box without a
    // shadow.
    return look;
}

}  // namespace engine
