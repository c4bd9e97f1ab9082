// Hands memory freed after a burst of work (a scene built, the glyphs baked) back to the
// system, where the allocator would otherwise keep it for later.
#pragma once

namespace engine {

void ReturnFreedMemory();

}  // namespace engine
