#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/EmulatedTilt.h"

using namespace engine;

namespace {

TEST(EmulatedTilt, HeldKeysLeanInSmoothlyAndReleasedOnesLeanBack) {
    EmulatedTilt tilt;
    EXPECT_EQ(tilt.Reading(), (Vector3{0, 0, -1}));  // flat, face up
    const float full = std::sin(EmulatedTilt::kDefaultSensitivity * Mathf::Deg2Rad);
    float previous = 0;
    for (int frame = 0; frame < 30; ++frame) {  // half a second of "right" at 60 fps
        float y = -tilt.Update({1, 0}, 1.0f / 60).y;
        EXPECT_GE(y, previous);  // always further or there, never a jump back
        EXPECT_LT(y - previous, full / 8);  // and never a jerk
        previous = y;
    }
    EXPECT_NEAR(-tilt.Reading().y, full, 0.001f);
    for (int frame = 0; frame < 60; ++frame) tilt.Update({0, 0}, 1.0f / 60);
    EXPECT_NEAR(tilt.Reading().y, 0, 0.001f);
    EXPECT_NEAR(tilt.Reading().z, -1, 0.001f);
}

TEST(EmulatedTilt, TheLeanFollowsHowLongAKeyIsHeld) {
    // A steady ramp: a tap leans a little, a hold of the ramp's length all the way, and
    // letting go takes as long as leaning in did.
    const float ramp = EmulatedTilt::kRampSeconds;
    struct Case {
        float heldSeconds;
        float leanDegrees;  // at release
    };
    for (Case c : {Case{ramp / 4, EmulatedTilt::kDefaultSensitivity / 4}, Case{ramp / 2, EmulatedTilt::kDefaultSensitivity / 2},
                   Case{ramp * 3, EmulatedTilt::kDefaultSensitivity}}) {
        SCOPED_TRACE(c.heldSeconds);
        EmulatedTilt tilt;
        const float dt = ramp / 40;
        for (float t = 0; t < c.heldSeconds - dt / 2; t += dt) tilt.Update({0, 1}, dt);
        EXPECT_NEAR(std::asin(tilt.Reading().x) * Mathf::Rad2Deg, c.leanDegrees, 0.2f);
        float back = 0;
        while (tilt.Leaning() && back < 1) {
            tilt.Update({0, 0}, dt);
            back += dt;
        }
        EXPECT_NEAR(back, std::min(c.heldSeconds, ramp), 1.5f * dt);
    }
}

TEST(EmulatedTilt, TheMouseLeansItAndTheLeanStaysWhereItIsLeft) {
    EmulatedTilt tilt;
    tilt.MoveMouseLean({6, 0});  // to the right
    tilt.MoveMouseLean({0, -4});  // and towards the player
    for (int frame = 0; frame < 60; ++frame) tilt.Update({0, 0}, 1.0f / 60);
    EXPECT_NEAR(-std::asin(tilt.Reading().y) * Mathf::Rad2Deg, 6, 0.01f);
    EXPECT_NEAR(std::asin(tilt.Reading().x) * Mathf::Rad2Deg, -4, 0.01f);
    EXPECT_TRUE(tilt.Leaning());
    tilt.MoveMouseLean({500, 0});  // however far the mouse goes
    EXPECT_NEAR(tilt.MouseLean().Magnitude(), EmulatedTilt::kMaxMouseLean, 1e-3f);
    tilt.ResetMouseLean();
    EXPECT_EQ(tilt.Reading(), (Vector3{0, 0, -1}));
    EXPECT_FALSE(tilt.Leaning());
}

TEST(EmulatedTilt, DirectionsSensitivityAndLength) {
    struct Case {
        Vector2 keys;
        float sensitivity;
        float gx, gy;  // signs expected: +x reading rolls away, -y rolls right
    };
    for (Case c : {Case{{1, 0}, 25, 0, -1}, Case{{-1, 0}, 25, 0, 1}, Case{{0, 1}, 25, 1, 0}, Case{{0, -1}, 40, -1, 0},
                   Case{{1, 1}, 25, 1, -1}}) {
        EmulatedTilt tilt;
        tilt.SetSensitivity(c.sensitivity);
        for (int i = 0; i < 200; ++i) tilt.Update(c.keys, 1.0f / 60);
        Vector3 g = tilt.Reading();
        EXPECT_NEAR(g.Magnitude(), 1, 1e-4f);
        EXPECT_EQ(g.x > 0.01f, c.gx > 0);
        EXPECT_EQ(g.x < -0.01f, c.gx < 0);
        EXPECT_EQ(g.y > 0.01f, c.gy > 0);
        EXPECT_EQ(g.y < -0.01f, c.gy < 0);
        float lean = std::asin(std::min(1.0f, std::sqrt(g.x * g.x + g.y * g.y))) * Mathf::Rad2Deg;
        EXPECT_NEAR(lean, c.sensitivity, 1.0f);  // a diagonal leans no further than a straight push
    }
}

}  // namespace
