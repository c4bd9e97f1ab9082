// What a particle burst looks like at its current age: the sprites the scene renderer
// draws for it, worked out from the burst's style, colour and progress alone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Math.h"

namespace engine {

class ParticleBurst;

struct BurstSprite {
    enum class Shape : std::uint8_t { Dot, Star, Ring, Streak };
    Vector3 at;
    float width = 0, height = 0;  // metres
    float angle = 0;              // turn on screen, radians
    Shape shape = Shape::Dot;
    Color color;        // alpha is strength and may exceed 1 for a flash
    bool flat = false;  // lies on the board instead of facing the camera
};

// Adds the sprites of an active burst; a burst that has played adds none. The camera's
// axes turn streaks along the way their sparks fly.
void AddBurstSprites(const ParticleBurst& burst, Vector3 cameraRight, Vector3 cameraUp, std::vector<BurstSprite>& out);

}  // namespace engine
