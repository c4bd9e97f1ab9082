/*
 * Checks that integer ranges leave out their upper bound while float ranges may reach it, and that
 * reseeding replays the same draw.
 */
#include <gtest/gtest.h>

#include <set>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/Random.h"

using namespace engine;

TEST(Random, RangesHonourTheirBoundsAndReplayFromTheSeed) {
    Engine engine{engine::WithHeadlessDefaults()};
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(90, 120);
        EXPECT_GE(v, 90);
        EXPECT_LT(v, 120);
        ints.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // 2000 draws over 30 values give about 67 each, so uniform draws practically cannot miss one.
    EXPECT_EQ(ints.size(), 30u);  // every value of the range turns up
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);

    Random::InitState(42);
    int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}
