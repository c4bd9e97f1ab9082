#include <gtest/gtest.h>

#include "platform/EmulatedTilt.h"

using namespace engine;

namespace {

TEST(EmulatedTilt, HeldKeysLeanInSmoothlyAndReleasedOnesLeanBack) {
    EmulatedTilt tilt;
    EXPECT_EQ(tilt.Reading(), (Vector3{0, 0, -1}));  // flat, face up
    float previous = 0;
    for (int frame = 0; frame < 30; ++frame) {  // half a second of "right" at 60 fps
        float y = -tilt.Update({1, 0}, 1.0f / 60).y;
        EXPECT_GT(y, previous);  // always further, never a jump back
        EXPECT_LT(y - previous, 0.07f);  // and never a jerk
        previous = y;
    }
    EXPECT_NEAR(-tilt.Reading().y, std::sin(EmulatedTilt::kDefaultSensitivity * Mathf::Deg2Rad), 0.01f);
    for (int frame = 0; frame < 60; ++frame) tilt.Update({0, 0}, 1.0f / 60);
    EXPECT_NEAR(tilt.Reading().y, 0, 0.01f);
    EXPECT_NEAR(tilt.Reading().z, -1, 0.001f);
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
