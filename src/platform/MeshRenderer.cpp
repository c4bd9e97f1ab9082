/*
 * Maps each mesh kind to a fixed string; a value outside the enum drops past the switch to
 * "custom".
 */
#include "platform/MeshRenderer.h"

namespace engine {

const char* MeshRenderer::KindName(Kind kind) {
    switch (kind) {
        case Kind::Box: return "box";
        case Kind::Sphere: return "sphere";
        case Kind::Cylinder: return "cylinder";
        case Kind::Plane: return "plane";
        case Kind::Custom: return "custom";
    }
    return "custom";
}

}  // namespace engine
