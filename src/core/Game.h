// Common ground of the game code: it speaks the engine layer's language.
#pragma once

namespace engine {}

namespace tiltmaze {
using namespace engine;
}  // namespace tiltmaze
