/*
 * Checks bolts that switch between live and dead, counted in updates and not in seconds, and that
 * strike a ball entering them while live. A live bolt has its collider enabled and an alpha of 1,
 * a dead one has it disabled and an alpha of 0.2. Some tests call ExternalUpdate by hand, others
 * run physics steps, in which the bolt root updates its bolts. A strike spends a bolt until it is
 * reset, unless the bolt is permanent.
 */
#include <gtest/gtest.h>

#include "level/Bolt.h"
#include "level/BoltRoot.h"
#include "level/LevelFixture.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"

using namespace tiltmaze;

namespace {

class BoltTest : public leveltest::LevelFixture {
protected:
    // A bolt across the board at z = 0 under a bolt root, with its level data set before
    // it wakes, as a level scene sets it.
    Bolt& Make(int interval, bool startZero, bool permanent = false) {
        // Built once, by the first call, with the switches set before the root is added. The
        // manager's switch is off, so bolts that work here do so by the level's own.
        if (!group) {
            gm->bolts = false;
            level->bolts = true;
            Floor();
            group = &GameObject::Create("Bolts", &root->transform());
            boltRoot = &group->AddComponent<BoltRoot>();
        }
        GameObject& go = GameObject::Create("Bolt", &group->transform());
        go.SetActive(false);
        go.transform().SetPosition({0, 0.25f, 0});
        go.AddComponent<BoxCollider>(Vector3{4, 0.5f, 0.2f}).SetTrigger(true);
        // An alpha of 0.6 is neither the live 1 nor the dead 0.2, so either value must have been
        // set by the bolt.
        go.AddComponent<MeshRenderer>().material.color = {0.5f, 0.7f, 1, 0.6f};
        auto& bolt = go.AddComponent<Bolt>();
        bolt.interval = interval;
        bolt.startZero = startZero;
        bolt.permanent = permanent;
        go.SetActive(true);
        return bolt;
    }
    static bool Live(const Bolt& b) { return b.GetComponent<Collider>()->Enabled(); }
    static float Alpha(const Bolt& b) { return b.GetComponent<MeshRenderer>()->material.color.a; }
    // Rolls the ball through the bolt and back out.
    void Cross() {
        // The steps at each place let physics notice the entry and then the exit, so the next
        // crossing counts as a new entry.
        Place({0, kBallRadius, 0});
        Steps(3);
        Place({0, kBallRadius, -2});
        Steps(3);
    }

    GameObject* group = nullptr;
    BoltRoot* boltRoot = nullptr;
};

TEST_F(BoltTest, TheFirstPeriodIsFullWithStartZeroAndOtherwiseDrawnBelowTheInterval) {
    struct Case {
        int interval;
        bool startZero;
    };
    // With an interval of 2 the drawn count can only be 1, the narrowest case.
    for (Case c : {Case{10, true}, Case{10, false}, Case{2, false}, Case{50, false}}) {
        for (int seed = 0; seed < 20; ++seed) {
            Random::InitState(static_cast<std::uint64_t>(seed));
            Bolt& b = Make(c.interval, c.startZero);
            if (c.startZero) {
                EXPECT_EQ(b.Counter(), c.interval);
            } else {
                EXPECT_GE(b.Counter(), 1);
                EXPECT_LT(b.Counter(), c.interval);
            }
            EXPECT_TRUE(Live(b));
            EXPECT_EQ(Alpha(b), 1.0f);
        }
    }
}

TEST_F(BoltTest, ADrawnIntervalStaysForTheRestOfTheLevel) {
    for (int seed = 0; seed < 10; ++seed) {
        Random::InitState(static_cast<std::uint64_t>(seed));
        // An interval of 0 asks for a drawn one, from 90 to 119. Reset refills the counter from it
        // and does not draw again.
        Bolt& b = Make(0, true);
        int drawn = b.interval;
        EXPECT_GE(drawn, 90);
        EXPECT_LT(drawn, 120);
        b.Reset();
        EXPECT_EQ(b.interval, drawn);
        EXPECT_EQ(b.Counter(), drawn);
    }
}

TEST_F(BoltTest, ABoltIsLiveAndDeadForTheIntervalInTurn) {
    Bolt& b = Make(4, true);
    std::vector<bool> live;
    for (int i = 0; i < 12; ++i) {
        b.ExternalUpdate();
        live.push_back(Live(b));
        EXPECT_EQ(Alpha(b), Live(b) ? 1.0f : 0.2f);
    }
    // The counter starts at 4 and the fourth update switches the bolt, so only three live readings
    // come first. After that each phase shows its full four: dead for updates 4 to 7, live for 8
    // to 11, dead again at 12.
    std::vector<bool> expected{true, true, true, false, false, false, false, true, true, true, true, false};
    EXPECT_EQ(live, expected);
    // The colour keeps its own channels; only the alpha follows the phase.
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->material.color.b, 1.0f);
}

TEST_F(BoltTest, APermanentBoltNeverSwitches) {
    Bolt& b = Make(2, true, true);
    for (int i = 0; i < 10; ++i) b.ExternalUpdate();
    EXPECT_TRUE(Live(b));
    EXPECT_EQ(b.Counter(), 2);
}

TEST_F(BoltTest, TheRootSwitchesItsBoltsEveryPhysicsStep) {
    Bolt& b = Make(1000, true);
    Balls({{0, 0, -2}}, false);
    int before = b.Counter();
    Steps(10);
    EXPECT_LE(b.Counter(), before - 10);
    ASSERT_EQ(boltRoot->Bolts().size(), 1u);
}

TEST_F(BoltTest, ALiveBoltStrikesOnceAndIsSpentUntilReset) {
    Bolt& b = Make(1000, true);
    Balls({{0, 0, -2}}, false);
    Cross();
    EXPECT_EQ(Sounds("boltBrizzle"), 1);
    EXPECT_FALSE(level->IsRunning());
    EXPECT_FALSE(b.active);
    // Spent: still looks live and keeps its collider, but stops switching and is harmless.
    EXPECT_TRUE(Live(b));
    int counter = b.Counter();
    b.ExternalUpdate();
    EXPECT_EQ(b.Counter(), counter);
    Cross();
    EXPECT_EQ(Sounds("boltBrizzle"), 1);

    boltRoot->Reset();
    EXPECT_TRUE(b.active);
    Cross();
    EXPECT_EQ(Sounds("boltBrizzle"), 2);
}

TEST_F(BoltTest, APermanentBoltStrikesOnEveryEntry) {
    Bolt& b = Make(5, true, true);
    Balls({{0, 0, -2}}, false);
    for (int i = 1; i <= 3; ++i) {
        Cross();
        EXPECT_EQ(Sounds("boltBrizzle"), i);
    }
    EXPECT_TRUE(b.active);
}

TEST_F(BoltTest, ADeadBoltCannotStrike) {
    Bolt& b = Make(1000, true);
    Balls({{0, 0, -2}}, false);
    while (Live(b)) b.ExternalUpdate();
    // The dead phase lasts 1000 updates, so the six steps of the crossing cannot bring the bolt
    // back to life.
    Cross();
    EXPECT_EQ(Sounds("boltBrizzle"), 0);
    EXPECT_TRUE(b.active);
}

TEST_F(BoltTest, WithBoltsOffTheRootRemovesItself) {
    Make(10, true);
    // Turned off only after the root was added, so the root has to look at the switch later than
    // that.
    level->bolts = false;
    Balls({{0, 0, -2}}, false);
    Cross();
    EXPECT_EQ(GameObject::Find("Bolts"), nullptr);
    EXPECT_EQ(Sounds("boltBrizzle"), 0);
}

}  // namespace
