// GLSL of the scene renderer, without #version lines (GlProgram adds them). One vertex and
// one fragment source serve every surface; a #define picks the surface.
#pragma once

#include <string>

#include "SceneLooks.h"

namespace engine {

namespace scene_shaders {

// Programs beyond the surfaces.
enum class Extra { Background, PlanarShadow, BakeWood };

const char* Vertex();
const char* Fragment();
const char* BackgroundVertex();
const char* BackgroundFragment();
// "#define S_WOOD 1" and friends.
std::string Defines(Surface surface);
std::string Defines(Extra extra);
const char* Name(Surface surface);

}  // namespace scene_shaders

}  // namespace engine
