// Uniform random numbers from one engine-wide generator, seeded the same way on every run
// unless told otherwise, so headless sessions replay exactly.
// Integer ranges include the lower and exclude the upper bound; float ranges include both.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // [min, max); min when the range is empty.
    static int Range(int min, int max);
    // [min, max].
    static float Range(float min, float max);
    // [0, 1].
    static float Value();

    static constexpr std::uint64_t kDefaultSeed = 0x7a11'4d5e'ed01'2b3cull;
};

// PCG32 (O'Neill): small, fast and the same on every platform and standard library,
// unlike the distributions of <random>.
class Pcg32 {
public:
    explicit Pcg32(std::uint64_t seed = Random::kDefaultSeed) { Seed(seed); }
    void Seed(std::uint64_t seed) {
        _state = 0;
        Next();
        _state += seed;
        Next();
    }
    std::uint32_t Next() {
        std::uint64_t old = _state;
        _state = old * 6364136223846793005ull + 1442695040888963407ull;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
    }
    // Unbiased value in [0, bound).
    std::uint32_t Below(std::uint32_t bound) {
        if (bound == 0) return 0;
        std::uint32_t threshold = (~bound + 1u) % bound;
        for (;;) {
            std::uint32_t r = Next();
            if (r >= threshold) return r % bound;
        }
    }

private:
    std::uint64_t _state = 0;
};

}  // namespace engine
