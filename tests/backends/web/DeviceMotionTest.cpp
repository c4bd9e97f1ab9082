// The browser's motion readings as the engine reads them, for every way a phone is held.
#include <cmath>

#include <gtest/gtest.h>

#include "web/DeviceMotion.h"

namespace {

using engine::DeviceMotion;
using engine::Vector3;

constexpr double g = 9.80665;

struct Held {
    const char* what;
    double x, y, z;  // the reading, m/s² in the device's axes
    int angle;       // the page's orientation angle
    bool ios;
    Vector3 expected;  // in the screen's axes, in g, reading upwards
};

// The standard reads +9.8 along the device's up (face up: +z); iOS reads the opposite. A
// lowered right edge reads -1 along the screen's x however the phone is turned.
const Held kHeld[] = {
    {"flat, face up", 0, 0, g, 0, false, {0, 0, 1}},
    {"flat, face up, iOS", 0, 0, -g, 0, true, {0, 0, 1}},
    {"portrait, right edge down", -g, 0, 0, 0, false, {-1, 0, 0}},
    {"portrait, right edge down, iOS", g, 0, 0, 0, true, {-1, 0, 0}},
    {"portrait, top edge down", 0, -g, 0, 0, false, {0, -1, 0}},
    {"landscape turned left, the player's right down", 0, g, 0, 90, false, {-1, 0, 0}},
    {"landscape turned left, the player's top down", -g, 0, 0, 90, false, {0, -1, 0}},
    {"upside down, the player's right down", g, 0, 0, 180, false, {-1, 0, 0}},
    {"landscape turned right, the player's right down", 0, -g, 0, 270, false, {-1, 0, 0}},
    {"landscape turned right, as -90", 0, -g, 0, -90, false, {-1, 0, 0}},
    {"landscape turned right, iOS", 0, g, 0, 270, true, {-1, 0, 0}},
};

TEST(DeviceMotion, ReadsGravityInTheScreensAxesHoweverThePhoneIsHeld) {
    for (const Held& h : kHeld) {
        auto read = DeviceMotion::ToScreen(h.x, h.y, h.z, h.angle, h.ios);
        ASSERT_TRUE(read) << h.what;
        EXPECT_NEAR(read->x, h.expected.x, 1e-6) << h.what;
        EXPECT_NEAR(read->y, h.expected.y, 1e-6) << h.what;
        EXPECT_NEAR(read->z, h.expected.z, 1e-6) << h.what;
    }
}

TEST(DeviceMotion, RefusesReadingsThatAreMissingOrNotFinite) {
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    for (double b : bad) {
        EXPECT_FALSE(DeviceMotion::ToScreen(b, 0, g, 0, false));
        EXPECT_FALSE(DeviceMotion::ToScreen(0, b, g, 90, false));
        EXPECT_FALSE(DeviceMotion::ToScreen(0, 0, b, 0, true));
    }
}

}  // namespace
