// The meshes the level builds by hand: the start ring's and a resting hole's cup.
#pragma once

#include <memory>

#include "core/Game.h"

namespace engine {
struct Mesh;
}  // namespace engine

namespace tiltmaze {

// A flat ring of `segments` sides, `height` tall, standing on y = 0 ("start ring").
std::shared_ptr<Mesh> RingMesh(float inner, float outer, float height, int segments);
// A resting hole's cup: a cone from the board's surface down to its point, with a flat lip
// around it that stands in for the floor the ball ignores while it is in the hole. From
// the point every way is uphill, so a ball settles there and leaves only over the rim.
std::shared_ptr<Mesh> CupMesh(float radius);

}  // namespace tiltmaze
