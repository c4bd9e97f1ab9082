// What a scene object looks like when drawn: a mesh (a primitive or a named mesh) and its
// own material. Enabled means drawn; game code tints, fades or hides objects through it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"

namespace engine {

// Surface look of one renderer. Each renderer holds its own copy, so tinting one object
// never tints another that was built from the same template.
struct Material {
    Color color = Color::White();
};

class MeshRenderer : public Component {
public:
    enum class Kind : std::uint8_t { Box, Sphere, Cylinder, Plane, Custom };

    MeshRenderer() = default;
    explicit MeshRenderer(Kind kind) : kind(kind) {}
    // A named mesh from the level's content.
    explicit MeshRenderer(std::string meshName) : kind(Kind::Custom), mesh(std::move(meshName)) {}

    Kind kind = Kind::Box;
    std::string mesh;  // only read for Kind::Custom
    Material material;

    // Drawn at all: enabled on an object active in the hierarchy.
    bool Visible() const { return IsActiveAndEnabled(); }

    // "box", "sphere", ...: the spelling level files use.
    static const char* KindName(Kind kind);
};

}  // namespace engine
