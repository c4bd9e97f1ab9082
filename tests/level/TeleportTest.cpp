/*
 * Checks how teleporters send a ball, when an arrival teleporter may send it on, and how random
 * targets are picked. A test builds inactive ports under one group, links them through _myTarget
 * or leaves the choice to a TeleportRoot, and only then activates them. Where a ball is used, it
 * is put into a port's volume, and its position shows whether it was sent. The flag couldTrigger
 * tells whether a port is ready to send.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/LevelFixture.h"
#include "level/TeleportCollision.h"
#include "level/TeleportRoot.h"
#include "platform/Random.h"

using namespace tiltmaze;

namespace {

class TeleportTest : public leveltest::LevelFixture {
protected:
    TeleportTest() {
        Floor();
        group = &GameObject::Create("Teleporters", &root->transform());
    }
    // A teleporter volume at x with its arrival point inside it, as boards place them.
    TeleportCollision& Port(float x, bool randomTarget = false) {
        GameObject& port = Box("Teleporter", {x, 0.25f, 0}, {0.6f, 0.5f, 0.6f}, true, &group->transform());
        // Kept inactive until the mount, sprite and target are set, so the teleporter does not
        // start up with them still empty.
        port.SetActive(false);
        GameObject& mount = GameObject::Create("Mount", &port.transform());
        // The box's centre is at height 0.25, so this puts the arrival point at height
        // kBallRadius, where the tests also place the ball. The 0.1 in z is within the box's half
        // depth of 0.3.
        mount.transform().SetLocalPosition({0, kBallRadius - 0.25f, 0.1f});
        GameObject& sprite = GameObject::Create("Sprite", &port.transform());
        auto& t = port.AddComponent<TeleportCollision>();
        t.mount = &mount;
        t.sprite = &sprite;
        t.randomTarget = randomTarget;
        return t;
    }
    // Call this once the targets are linked; it activates every port in the group together.
    void Wake() {
        for (Transform* child : group->transform().Children()) child->gameObject().SetActive(true);
    }
    float BallX() { return Ball().Position().x; }

    GameObject* group = nullptr;
};

TEST_F(TeleportTest, ABallIsSentOnceAndTheTargetWaitsUntilItHasBeenLeft) {
    TeleportCollision& a = Port(-3);
    TeleportCollision& b = Port(3);
    a._myTarget = &b;
    b._myTarget = &a;
    Wake();
    Balls({{0, 0, -2}});

    Place({-3, kBallRadius, 0});
    Steps(3);
    EXPECT_NEAR(BallX(), 3, 0.05f);
    EXPECT_FALSE(b.couldTrigger);
    Steps(20);
    EXPECT_NEAR(BallX(), 3, 0.05f);  // not sent back while it sits in b

    // Moving the ball out of b makes b ready again; only a fresh entry after that sends it back to
    // a.
    Place({0, kBallRadius, -2});
    Steps(3);
    EXPECT_TRUE(b.couldTrigger);
    Place({3, kBallRadius, 0});
    Steps(3);
    EXPECT_NEAR(BallX(), -3, 0.05f);
    EXPECT_FALSE(a.couldTrigger);
}

// A ball set down beside the arrival teleporter never was in it: that one works the first
// time the ball rolls over it.
TEST_F(TeleportTest, AnArrivalTeleporterBesideItsLandingWorksAtOnce) {
    TeleportCollision& a = Port(-3);
    TeleportCollision& b = Port(3);
    a._myTarget = &b;
    b._myTarget = &a;
    // Two units from b's centre is far outside its half depth of 0.3, so the ball lands without
    // touching b. Were b to wait for the ball to leave, it would stay blocked, as no exit would
    // ever come.
    b.mount->transform().SetLocalPosition({0, kBallRadius - 0.25f, -2});
    Wake();
    Balls({{0, 0, -2}});

    Place({-3, kBallRadius, 0});
    Steps(3);
    EXPECT_NEAR(Ball().Position().z, -2, 0.05f);
    EXPECT_TRUE(b.couldTrigger);
    Place({3, kBallRadius, 0});
    Steps(3);
    EXPECT_NEAR(BallX(), -3, 0.05f);
}

TEST_F(TeleportTest, TheVelocityIsKept) {
    TeleportCollision& a = Port(-3);
    TeleportCollision& b = Port(3);
    a._myTarget = &b;
    // Gliding clear of the floor, so only the teleport could change the velocity.
    b.mount->transform().SetLocalPosition({0, 0.05f, 0.1f});
    Wake();
    Balls({{-4.5f, 0, 0}});
    Ball().SetUseGravity(false);
    Ball().SetPosition({-4.5f, 0.3f, 0});
    Ball().SetVelocity({2, 0, 0.5f});
    // At speed 2 the 120 frames, or 2 s, cover only 4 units, from -4.5 to -0.5, so only a teleport
    // can bring x past 0. The loop stops right after the jump, before the ball drifts far from the
    // landing.
    for (int i = 0; i < 120 && BallX() < 0; ++i) engine.RunFrame();
    EXPECT_NEAR(BallX(), 3, 0.1f);
    EXPECT_NEAR(Ball().Velocity().x, 2, 1e-3f);
    EXPECT_NEAR(Ball().Velocity().z, 0.5f, 1e-3f);
}

TEST_F(TeleportTest, WithoutATargetATeleporterNeverSends) {
    // Nothing sets _myTarget, so the port is not ready even before a ball arrives, and the ball
    // stays where it was put.
    TeleportCollision& a = Port(-3);
    Wake();
    Balls({{0, 0, -2}});
    EXPECT_FALSE(a.couldTrigger);
    Place({-3, kBallRadius, 0});
    Steps(3);
    EXPECT_NEAR(BallX(), -3, 0.05f);
}

TEST_F(TeleportTest, ARandomTargetIsNeverTheTeleporterItself) {
    std::vector<TeleportCollision*> ports{&Port(-4, true), &Port(0, true), &Port(4, true)};
    TeleportRoot& teleportRoot = group->AddComponent<TeleportRoot>();
    Wake();
    Steps(2);
    ASSERT_EQ(teleportRoot.Teleporters().size(), 3u);
    for (TeleportCollision* p : ports) {
        ASSERT_NE(p->_myTarget.Get(), nullptr);
        EXPECT_NE(p->_myTarget.Get(), p);
        EXPECT_EQ(p->Parent(), &teleportRoot);
        std::set<TeleportCollision*> drawn;
        // With three ports there are two valid targets for each. Sixty draws make it very unlikely
        // that a fair choice misses one, so a set of exactly two shows that both can come up and
        // that p cannot.
        for (int i = 0; i < 60; ++i) {
            TeleportCollision* t = teleportRoot.GetRandomTarget(p);
            EXPECT_NE(t, p);
            drawn.insert(t);
        }
        EXPECT_EQ(drawn.size(), 2u);
    }
}

TEST_F(TeleportTest, ARandomTeleporterAloneInItsGroupHasNoTarget) {
    // The only candidate would be the port itself, which is ruled out, so the target stays null
    // and the port never becomes ready.
    TeleportCollision& a = Port(0, true);
    group->AddComponent<TeleportRoot>();
    Wake();
    Steps(2);
    EXPECT_EQ(a._myTarget.Get(), nullptr);
    EXPECT_FALSE(a.couldTrigger);
}

TEST_F(TeleportTest, TheVisualTurnsFromARandomStart) {
    for (int seed = 0; seed < 5; ++seed) {
        Random::InitState(static_cast<std::uint64_t>(seed));
        TeleportCollision& a = Port(0);
        a.startOffset = true;
        // With no turning, the angle read after the steps is the starting offset itself. Seeding
        // on each pass makes the five angles repeatable.
        a.rotateSpeed = 0;
        a.gameObject().SetActive(true);
        Steps(2);
        float angle = a.sprite->transform().LocalEulerAngles().y;
        EXPECT_GE(angle, 0.1f - 1e-3f);
        EXPECT_LE(angle, 270.0f + 1e-3f);
    }
}

}  // namespace
