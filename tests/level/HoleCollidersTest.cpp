/*
 * Tests the volumes that react to a ball: holes, the board edge, the space below, checkpoints and
 * resting places, and also checks that mesh renderers keep separate materials. A level test sets
 * up its boxes, brings in balls, starts a run if the outcome depends on one, then moves a ball
 * into a volume and steps physics so that the overlap is noticed. Results are read from the shared
 * level, the catch colliders, the interface state and the recorded sounds. Run comes after Balls,
 * because Balls initialises the level again.
 */
#include <functional>

#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "level/HoleColliders.h"
#include "level/LevelFixture.h"
#include "platform/MeshRenderer.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

class LevelFeatureTest : public leveltest::LevelFixture {
protected:
    LevelFeatureTest() { Floor(); }
    // A catch or cup collider below a feature; off until the feature switches it on.
    Collider& Catcher(Vector3 at) { return *Box("Catch", at, {0.6f, 0.1f, 0.6f}, false).GetComponent<Collider>(); }
    // Starts the run through the game manager's event, as opposed to setting state on the level,
    // and gives it two steps to take effect.
    void Run() {
        gm->OnEvent(E::LevelRun);
        Steps(2);
    }
    // The height of the given point is ignored and the ball is set on the floor, so a box's own
    // centre can be passed in. The steps let physics notice what was entered or left.
    void Visit(Vector3 at) {
        Place({at.x, kBallRadius, at.z});
        Steps(3);
    }
};

TEST_F(LevelFeatureTest, AHoleStopsTheRunAndSwitchesItsCatchColliderOn) {
    Collider& catcher = Catcher({2, -1, 0});
    GameObject& hole = Box("Hole", {2, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
    hole.AddComponent<Game_HoleCollider>()._myRB = &catcher;
    Balls({{-2, 0, 0}});
    // Box creates its collider enabled, so finding it off shows that the hole has switched it off.
    EXPECT_FALSE(catcher.Enabled());
    Run();
    ASSERT_TRUE(level->IsRunning());
    Visit({2, 0, 0});
    EXPECT_FALSE(level->IsRunning());
    EXPECT_EQ(level->LastKugelInHole(), 0);
    EXPECT_TRUE(catcher.Enabled());
    // The level also keeps hold of the very collider that was switched on.
    EXPECT_EQ(level->ResetCollider.Get(), &catcher);
}

TEST_F(LevelFeatureTest, TheBoardEdgeIgnoresTheStartRings) {
    Box("Edge", {4, 0.25f, 0}, {0.5f, 0.5f, 4}).AddComponent<Game_FellDown>();
    Balls({{-2, 0, 0}});
    Run();
    GameObject& ring = GameObject::Create("StartRing", &root->transform());
    ring.transform().SetPosition({-2, 0.25f, 2});
    ring.AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.2f});
    // A kinematic body lets the test move the ring by hand while physics still tracks it against
    // triggers.
    ring.AddComponent<Rigidbody>().SetKinematic(true);
    Steps(2);
    ring.transform().SetPosition({4, 0.25f, 0});
    Steps(3);
    EXPECT_TRUE(level->IsRunning());
    // The counterpart to the ring: a ball at the same spot does end the run, which proves that the
    // edge is working.
    Visit({4, 0, 0});
    EXPECT_FALSE(level->IsRunning());
}

TEST_F(LevelFeatureTest, TheVolumeBelowTheBoardFailsTheAttempt) {
    Box("Bottom", {0, -3, 0}, {20, 0.5f, 20}).AddComponent<Game_BottomCollider>();
    Balls({{-2, 0, 0}});
    Run();
    // Visit would put the ball back at floor height, so it is placed inside the volume directly.
    Ball().SetPosition({0, -3, 0});
    Steps(3);
    EXPECT_FALSE(level->IsRunning());
    EXPECT_EQ(gui->state(), "ingameFail");
}

TEST_F(LevelFeatureTest, ACheckpointIsInvisibleAndRecordsWhereTheBallContinues) {
    GameObject& a = Box("CheckA", {-1, 0.25f, 2}, {0.5f, 0.5f, 0.5f});
    GameObject& b = Box("CheckB", {1, 0.25f, 2}, {0.5f, 0.5f, 0.5f});
    for (GameObject* m : {&a, &b}) {
        m->AddComponent<MeshRenderer>(MeshRenderer::Kind::Box);
        m->AddComponent<LastGoodPosition>();
    }
    Balls({{-2, 0, 0}});
    EXPECT_FALSE(a.GetComponent<MeshRenderer>()->Enabled());
    // Going A, B, A makes the last position A and the previous one B. The stop at z = -2 between
    // visits takes the ball out, so each visit is a fresh entry.
    for (GameObject* m : {&a, &b, &a}) {
        Visit(m->transform().Position());
        Visit({0, 0, -2});
    }
    EXPECT_TRUE(LevelMain::Same(level->LastGoodPositionOf(0), a.transform().Position()));
    EXPECT_TRUE(LevelMain::Same(level->PreviousGoodPositionOf(0), b.transform().Position()));
}

TEST_F(LevelFeatureTest, RestingZonesAndHolesCountTheBallsInside) {
    Box("Zone", {-2, 0.25f, 2}, {1, 0.5f, 1}).AddComponent<Resting>();
    Collider& cup = Catcher({2, -0.2f, 2});
    Box("RestHole", {2, 0.1f, 2}, {0.4f, 0.2f, 0.4f}).AddComponent<RestingHole>()._myRB = &cup;
    // A single ball cannot reach a count of three, so resting does not complete the level during
    // the test.
    level->ballsForWin = 3;
    Balls({{-2, 0, -2}});
    EXPECT_FALSE(cup.Enabled());
    struct Case {
        Vector3 at;
        bool resting, cupOn;
    };
    // The order matters, as each case starts from the state the one before left. The zone sets
    // only the resting flag, the hole also enables its cup, and moving to open floor must clear
    // both.
    for (Case c : {Case{{-2, 0, 2}, true, false}, Case{{0, 0, -2}, false, false}, Case{{2, 0, 2}, true, true},
                   Case{{0, 0, -2}, false, false}}) {
        Visit(c.at);
        EXPECT_EQ(level->IsResting(0), c.resting) << c.at.x;
        EXPECT_EQ(cup.Enabled(), c.cupOn) << c.at.x;
    }
}

TEST(LevelMeshRenderer, EachRendererOwnsItsMaterial) {
    // No level is needed here, only an engine for the objects to live in.
    engine::Engine engine{engine::WithHeadlessDefaults()};
    GameObject& tpl = GameObject::CreateTemplate("Look");
    // Passing a mesh name instead of a kind gives a renderer of kind Custom.
    auto& look = tpl.AddComponent<MeshRenderer>(std::string("diamond"));
    look.material.color = Color::Red();
    GameObject& a = Instantiate(tpl);
    GameObject& b = Instantiate(tpl);
    a.GetComponent<MeshRenderer>()->material.color = Color::Blue();
    // Both copies came from a red template, so b staying red after a turned blue shows that the
    // material is not shared.
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->material.color, Color::Red());
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->kind, MeshRenderer::Kind::Custom);
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->mesh, "diamond");
    EXPECT_STREQ(MeshRenderer::KindName(MeshRenderer::Kind::Sphere), "sphere");
    EXPECT_TRUE(a.GetComponent<MeshRenderer>()->Visible());
    a.GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_FALSE(a.GetComponent<MeshRenderer>()->Visible());
}

TEST_F(LevelFeatureTest, LosingTheBallIsHeardOncePerRun) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        const char* sound;
    };
    const Case cases[] = {
        {"hole", [](GameObject& go) { go.AddComponent<Game_HoleCollider>(); }, "armFall"},
        {"edge", [](GameObject& go) { go.AddComponent<Game_FellDown>(); }, "outOfBounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& a = Box("A", {2, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
        GameObject& b = Box("B", {-2, 0.1f, 2}, {0.4f, 0.2f, 0.4f});
        c.add(a);
        c.add(b);
        // Both balls start clear of the two volumes, at (2, 0) and (-2, 2), so nothing is lost
        // before the test moves them.
        Balls({{-2, 0, -2}, {2, 0, 2}});
        Run();
        // Cleared after the run begins, so that only sounds from losing a ball are counted.
        ClearSounds();
        Visit({2, 0, 0});
        EXPECT_EQ(Sounds(c.sound), 1);
        // The run has stopped: a second ball lost now makes no second sound.
        Ball(1).SetConstraints(RigidbodyConstraints::None);
        Place({-2, kBallRadius, 2}, 1);
        Steps(3);
        EXPECT_EQ(Sounds(c.sound), 1);
        // Both volumes go before the next kind is tried at the same places, and the step lets the
        // removal take effect.
        Destroy(a);
        Destroy(b);
        Steps(1);
    }
}

}  // namespace
