/*
 * Sends a ball through a one-way gate built from two linked parts, an entry volume and the gate's
 * own collider. A ball in the entry volume makes the gate passable, and once it has gone through
 * or turned back the gate is solid again. Each part keeps a flag for the ball, and both have to be
 * clear before the next pass.
 */
#include <gtest/gtest.h>

#include "level/ArrowIn.h"
#include "level/ArrowOut.h"
#include "level/LevelFixture.h"

using namespace tiltmaze;

namespace {

// A gate across the board at x = 0.1 that opens from the -x side, whose entry volume
// covers x in [-1, 0].
class ArrowTest : public leveltest::LevelFixture {
protected:
    // Both objects stay inactive until each part holds the other's collider, because the two find
    // each other on waking. The ball is parked at z = 1.8, beside the volumes, which end at z = 1.
    ArrowTest() {
        Floor();
        GameObject& entry = Box("ArrowIn", {-0.5f, 0.5f, 0}, {1, 1, 2});
        gate = &Box("Arrow", {0.1f, 0.5f, 0}, {0.2f, 1, 2}, false);
        entry.SetActive(false);
        gate->SetActive(false);
        in = &entry.AddComponent<ArrowIn>();
        out = &gate->AddComponent<ArrowOut>();
        in->otherCollider = gate->GetComponent<Collider>();
        out->otherCollider = entry.GetComponent<Collider>();
        entry.SetActive(true);
        gate->SetActive(true);
        Balls({{-4, 0, 1.8f}}, false);
        Ball().SetUseGravity(false);
    }
    bool GateSolid() const { return !gate->GetComponent<Collider>()->IsTrigger(); }
    // Lets the ball glide along x, clear of the floor, for a second and a half.
    float Glide(float fromX, float vx) {
        Ball().SetPosition({fromX, 0.4f, 0});
        Ball().SetVelocity({vx, 0, 0});
        // At speed 3 this covers 4.5 units: from -2.5 to 2.0, well past the gate.
        engine.RunFrames(90);
        return Ball().Position().x;
    }

    GameObject* gate = nullptr;
    ArrowIn* in = nullptr;
    ArrowOut* out = nullptr;
};

TEST_F(ArrowTest, TheGatePassesFromTheEntrySideOnlyAndTurnsSolidBehindTheBall) {
    struct Case {
        float fromX, vx;
        bool crosses;
    };
    // Each direction comes twice, so a gate left open or a flag left set by the first round would
    // show in the second.
    for (Case c : {Case{-2.5f, 3, true}, Case{2.5f, -3, false}, Case{-2.5f, 3, true}, Case{2.5f, -3, false}}) {
        ASSERT_TRUE(GateSolid());
        float x = Glide(c.fromX, c.vx);
        bool crossed = (x > 0.1f) != (c.fromX > 0.1f);
        EXPECT_EQ(crossed, c.crosses) << "from " << c.fromX << " ended at " << x;
        EXPECT_TRUE(GateSolid());
        EXPECT_FALSE(in->arrowOut->ballIN);
        EXPECT_FALSE(out->arrowIn->ballIn) << "from " << c.fromX << " ended at " << x;
    }
}

TEST_F(ArrowTest, ABallThatTurnsBackInTheEntryVolumeLeavesTheGateSolid) {
    Ball().SetPosition({-0.6f, 0.4f, 0});
    Steps(3);
    EXPECT_FALSE(GateSolid());
    EXPECT_TRUE(in->ballIn);
    Ball().SetPosition({-3, 0.4f, 0});
    Steps(3);
    EXPECT_TRUE(GateSolid());
    EXPECT_FALSE(in->ballIn);
}

TEST_F(ArrowTest, EachSideFindsTheOtherWhenTheGateWakes) {
    EXPECT_EQ(in->arrowOut.Get(), out);
    EXPECT_EQ(out->arrowIn.Get(), in);
}

}  // namespace
