/*
 * Draws integers and floats from the current engine's generator, so both advance one shared
 * sequence.
 */
#include "platform/Random.h"

#include "platform/Engine.h"

namespace engine {

void Random::InitState(std::uint64_t seed) { Engine::Current().RandomGenerator().Seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracts in 64 bits because INT_MAX - INT_MIN overflows int; that largest span, 4294967295,
    // still fits 32 bits.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Engine::Current().RandomGenerator().Below(span)));
}

float Random::Value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches 1 exactly.
    return static_cast<float>(Engine::Current().RandomGenerator().Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
