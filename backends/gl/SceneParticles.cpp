/*
 * Turns one particle burst into a list of sprites without keeping any state of its own. The
 * burst's age and progress drive closed formulas for place, size, turn and strength, so a frame
 * can be worked out without the one before it. What differs between the particles of a burst comes
 * mostly from a hash of the particle's number and a salt. Sprites are appended to the caller's
 * list, which is not cleared here, so several bursts can share one.
 */
#include "SceneParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ParticleBurst.h"

namespace engine {

namespace {

using Shape = BurstSprite::Shape;

// Deterministic scatter: the same burst always looks the same.
float Random01(std::uint32_t i, std::uint32_t salt) {
    // Shifts and odd multipliers mix the bits of index and salt; the unsigned overflow wraps and
    // is part of the mixing. Callers pass a different salt for each quantity, so that a spark's
    // speed does not follow its direction.
    std::uint32_t x = i * 0x9E3779B1u ^ (salt * 0x85EBCA77u + 0x165667B1u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // The top 24 bits fit a float exactly, so the result starts at 0 and stays just below 1.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

void AddBurstSprites(const ParticleBurst& burst, Vector3 cameraRight, Vector3 cameraUp, std::vector<BurstSprite>& out) {
    const float p = burst.Progress();
    // Past this point 1 - p is above zero, which the fractional powers below need: std::pow of a
    // negative base would give NaN.
    if (p >= 1) return;
    const float age = std::max(burst.Age(), 0.0f);
    const Vector3 o = burst.transform().Position();
    const Color c = burst.color;
    auto faded = [&](float a) { return Color{c.r, c.g, c.b, std::max(a, 0.0f)}; };
    auto sprite = [&](Vector3 at, float w, float h, float angle, Shape shape, Color color, bool flat = false) {
        out.push_back({at, w, h, angle, shape, color, flat});
    };
    // The screen angle of a world direction.
    auto screenAngle = [&](Vector3 d) { return std::atan2(Vector3::Dot(d, cameraUp), Vector3::Dot(d, cameraRight)); };
    constexpr float kTau = 2 * Mathf::Pi;
    switch (burst.style) {
        case ParticleBurst::Style::Sparks: {
            // A white-hot flash, a crackling ring, and sparks that fly out and fall.
            float flashSize = 0.7f + 1.2f * std::sqrt(p);
            sprite(o, flashSize, flashSize, 0, Shape::Dot, faded((1 - p) * (1 - p) * 1.6f));
            sprite(o, 0.45f, 0.45f, age * 7, Shape::Star, Color{1, 1, 1, (1 - p) * 1.2f});
            float ring = 0.4f + 1.6f * std::sqrt(p);
            sprite(o, ring, ring, 0, Shape::Ring, faded((1 - p) * 0.9f));
            for (std::uint32_t i = 0; i < 22; ++i) {
                float a = Random01(i, 1) * kTau, up = 0.2f + 0.8f * Random01(i, 2);
                Vector3 dir = Vector3{std::cos(a) * (1 - up * 0.5f), up, std::sin(a) * (1 - up * 0.5f)}.Normalized();
                float speed = 2.5f + 2.5f * Random01(i, 3);
                // Speed decays as exp(-5 * age) and this is its integral, so a spark slows towards
                // a reach of speed / 5: 2.5 gives at most 0.5 m.
                float travel = speed * (1 - std::exp(-age * 5)) / 5;
                Vector3 at = o + dir * travel + Vector3{0, -1.5f * age * age, 0};
                // The derivative of the position above, so the streak points along the path; -3 *
                // age belongs to -1.5 * age * age, and the two must change together.
                Vector3 moving = (dir * (speed * std::exp(-age * 5)) + Vector3{0, -3 * age, 0}).Normalized();
                Color tone = Color::Lerp(c, Color::White(), Random01(i, 4) * 0.7f);
                tone.a = std::pow(1 - p, 1.3f) * 1.4f;
                sprite(at, 0.32f * (1 - p * 0.6f), 0.06f, screenAngle(moving), Shape::Streak, tone);
            }
            break;
        }
        case ParticleBurst::Style::Aura: {
            for (int k = 0; k < 2; ++k) {
                // The second ring starts 0.25 s after the first, and each takes 70% of the
                // duration. With a duration of 1 s, an age of 0.6 s puts the first at 0.86 and the
                // second at 0.5.
                float q = Mathf::Clamp01((age - 0.25f * static_cast<float>(k)) / (burst.duration * 0.7f));
                if (q <= 0) continue;
                float radius = 0.3f + 1.5f * q;
                sprite(o + Vector3{0, 0.03f, 0}, radius * 2, radius * 2, 0, Shape::Ring, faded(std::pow(1 - q, 1.5f)),
                       true);
            }
            for (std::uint32_t i = 0; i < 16; ++i) {
                float a = Random01(i, 11) * kTau, r = 0.25f + 0.25f * Random01(i, 12);
                float rise = (0.5f + 0.8f * Random01(i, 13)) * age;
                Vector3 at = o + Vector3{std::cos(a + age) * r, 0.08f + rise, std::sin(a + age) * r};
                sprite(at, 0.09f, 0.09f, 0, Shape::Dot, faded(std::sin(Mathf::Pi * p) * 0.9f));
            }
            break;
        }
        case ParticleBurst::Style::Poof: {
            for (std::uint32_t i = 0; i < 14; ++i) {
                float a = Random01(i, 21) * kTau, up = Random01(i, 22) * 0.6f;
                Vector3 dir = Vector3{std::cos(a), up, std::sin(a)}.Normalized();
                float reach = (0.5f + 0.5f * Random01(i, 23)) * (1 - std::exp(-age * 4));
                float size = 0.3f + 0.55f * p;
                Color tone = Color::Lerp(c, Color::White(), Random01(i, 24) * 0.6f);
                tone.a = 0.55f * (1 - p) * (1 - p);
                sprite(o + Vector3{0, 0.25f, 0} + dir * reach, size, size, 0, Shape::Dot, tone);
            }
            for (std::uint32_t i = 0; i < 6; ++i) {
                float a = Random01(i, 25) * kTau;
                Vector3 at = o + Vector3{std::cos(a) * 0.7f * p, 0.3f + 0.6f * p, std::sin(a) * 0.7f * p};
                sprite(at, 0.16f, 0.16f, age * 3, Shape::Star, Color{1, 1, 1, std::sin(Mathf::Pi * p)});
            }
            break;
        }
        case ParticleBurst::Style::Stars: {
            for (std::uint32_t i = 0; i < 9; ++i) {
                float a = static_cast<float>(i) / 9 * kTau + age * 3;
                float r = 0.15f + 0.45f * p;
                float delay = Random01(i, 31) * 0.2f;
                // A star waits for its own delay and has the rest of the burst for its climb, so
                // they finish together: with a delay of 0.1, p = 0.55 gives q = 0.5.
                float q = Mathf::Clamp01((p - delay) / (1 - delay));
                Vector3 at = o + Vector3{std::cos(a) * r, 0.2f + 1.1f * q, std::sin(a) * r};
                float size = 0.2f * (1 - 0.5f * q);
                sprite(at, size, size, age * 2 + static_cast<float>(i), Shape::Star,
                       faded(std::sin(Mathf::Pi * q) * 1.1f));
            }
            break;
        }
    }
}

}  // namespace engine
