#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/Diamond.h"
#include "level/DiamondRoot.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/EmulatedTilt.h"
#include "platform/Physics.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "support/BoardGame.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

using LevelMainTest = enginetest::BoardGame;

constexpr const char* kOpenBoard = R"(
[board]
width = 20
depth = 20
[[ball]]
at = [0, -8]
[[win_hole]]
at = [9, 9]
)";

TEST_F(LevelMainTest, FullTiltReachesTheSpeedLimitInAboutHalfASecondAndNoFurther) {
    Open(kOpenBoard);
    engine.RunFrames(30);  // the start ring sinks
    Input().SetAcceleration({0, -1, 0});  // tipped towards the far side: +x push... along x
    Rigidbody* ball = level->Ball(0);
    ASSERT_NE(ball, nullptr);
    int frames = 0;
    while (ball->Velocity().x < 0.95f * level->MaxVelocity() && frames < 120) {
        engine.RunFrame();
        ++frames;
    }
    EXPECT_GT(frames, 15);   // not a jump
    EXPECT_LT(frames, 60);   // within about half a second (a little more on the rising start)
    engine.RunFrames(60);
    EXPECT_LT(ball->Velocity().x, level->MaxVelocity() + 0.6f);  // the push stops at the limit
    EXPECT_NEAR(ball->Position().y, LevelBuilder::kBallRadius, 0.02f);  // rolling, not sinking or hopping
}

TEST_F(LevelMainTest, TheKeyboardsEmulatedTiltRollsTheBallTheWayTheKeysPoint) {
    Open(kOpenBoard);
    engine.RunFrames(30);
    EmulatedTilt keys;
    for (int i = 0; i < 30; ++i) {  // "right" and "up" held for half a second
        Input().SetAcceleration(keys.Update({1, 1}, 1.0f / 60));
        engine.RunFrame();
    }
    Vector3 v = level->Ball(0)->Velocity();
    EXPECT_GT(v.x, 0.5f);
    EXPECT_GT(v.z, 0.5f);
}

TEST_F(LevelMainTest, AFlatDeviceLeavesTheBallStill) {
    Open(kOpenBoard);
    engine.RunFrames(120);
    Rigidbody* ball = level->Ball(0);
    EXPECT_LT(ball->Velocity().Magnitude(), 0.01f);
    EXPECT_NEAR(ball->Position().x, 0, 0.01f);
}

TEST_F(LevelMainTest, ForcesFollowTheDifficultyTables) {
    struct Case {
        int difficulty;
        float maxVel, acc, clamp, friction;
    };
    for (Case c : {Case{0, 2.8f, 200, 0.6f, 0.5f}, Case{1, 3.6f, 260, 0.4f, 0.3f}, Case{2, 4.5f, 320, 0.4f, 0.1f}}) {
        gm->SetDifficulty(c.difficulty);
        if (!level) Open(kOpenBoard);
        gm->SetDifficulty(c.difficulty);
        EXPECT_FLOAT_EQ(level->MaxVelocity(), c.maxVel);
        EXPECT_FLOAT_EQ(level->Acceleration(), c.acc);
        EXPECT_FLOAT_EQ(level->Clamp(), c.clamp);
        EXPECT_FLOAT_EQ(level->BallFriction(), c.friction);
    }
}

constexpr const char* kCheckpointBoard = R"(
[board]
width = 10
depth = 10
[[ball]]
at = [-3, -3]
[[ball]]
at = [3, -3]
[[checkpoint]]
at = [-3, 0]
size = [1, 1]
[[hole]]
at = [-3, 3]
radius = 0.4
[[deactivator]]
at = [3, 0]
[[win_hole]]
at = [0, 4]
)";

TEST_F(LevelMainTest, ALostBallContinuesFromItsCheckpointAndOthersKeepTheirPlaces) {
    Open(kCheckpointBoard);
    engine.RunFrames(30);
    Rigidbody* first = level->Ball(0);
    Rigidbody* second = level->Ball(1);
    EXPECT_TRUE(level->NeedFromStart());  // nothing lost yet
    first->SetPosition({-3, 0.25f, 0});   // over the checkpoint
    engine.RunFrames(3);
    EXPECT_TRUE(LevelMain::Same(level->LastGoodPositionOf(0), {-3, 0.25f, 0}));
    second->SetPosition({1, 0.25f, -1});  // somewhere on the board, away from the deactivator
    first->SetPosition({-3, 0.25f, 3});   // into the hole
    engine.RunFrames(3);
    EXPECT_FALSE(level->IsRunning());
    EXPECT_EQ(level->LastKugelInHole(), 0);
    // The other ball was frozen where it stood, which is its checkpoint now.
    EXPECT_LT(Vector3::Distance(level->LastGoodPositionOf(1), {1, 0.25f, -1}), 0.05f);
    EXPECT_FALSE(level->NeedFromStart());
    engine.RunFrames(200);  // the lost ball falls to the bottom: the fail screen
    EXPECT_EQ(gui->state(), "ingameFail");
    gm->OnEvent(E::LevelRunFromCheckpoint);
    EXPECT_LT(Vector3::Distance(first->Position(), {-3, 0.25f, 0}), 0.05f);
    EXPECT_LT(Vector3::Distance(second->Position(), {1, 0.25f, -1}), 0.05f);
    gm->OnEvent(E::IngameFail);
    gm->OnEvent(E::LevelRun);  // from the start: both back at their starts
    EXPECT_LT(Vector3::Distance(first->Position(), {-3, 0.25f, -3}), 0.05f);
    EXPECT_LT(Vector3::Distance(second->Position(), {3, 0.25f, -3}), 0.05f);
}

TEST_F(LevelMainTest, ABallRolledIntoAHoleDropsAndTheAttemptFails) {
    Open(R"(
[board]
width = 6
depth = 8
[[ball]]
at = [-2.5, 0]
[[hole]]
at = [0, 0]
radius = 0.4
[[win_hole]]
at = [2, 3]
)");
    engine.RunFrames(30);
    Input().SetAcceleration({0, -0.3f, -0.95f});  // towards +x, over the hole
    for (int i = 0; i < 400 && gui->state() != "ingameFail"; ++i) engine.RunFrame();
    EXPECT_EQ(gui->state(), "ingameFail");
    EXPECT_EQ(level->LastKugelInHole(), 0);
    EXPECT_TRUE(level->NeedFromStart());
}

TEST_F(LevelMainTest, DragSteeringPushesOneStepAndOtherwiseDamps) {
    struct Steps : Component {
        int count = 0;
        void FixedUpdate() override { ++count; }
    };
    gui->SetControler(1);  // drag steering
    Open(kOpenBoard);
    engine.RunFrames(45);  // the start ring lets go
    Rigidbody* ball = level->Ball(0);
    auto& steps = ball->gameObject().AddComponent<Steps>();
    // In the air nothing but the steering changes the horizontal velocity.
    ball->SetPosition({0, 20, 0});
    ball->SetVelocity(Vector3::Zero());
    level->OnDrag({50, 0});  // to the right: +z, capped at 20 per second squared, for one step
    engine.RunFrames(3);
    EXPECT_NEAR(ball->Velocity().z, 20 * 0.02f * std::pow(0.96f, static_cast<float>(steps.count - 1)), 1e-3f);
    ball->SetVelocity({1, 0, 0});
    steps.count = 0;
    engine.RunFrames(6);
    EXPECT_NEAR(ball->Velocity().x, std::pow(0.96f, static_cast<float>(steps.count)), 1e-3f);
}

TEST_F(LevelMainTest, CalibrationMakesTheHeldPoseReadAsFlat) {
    Open(kOpenBoard);
    Input().SetAcceleration({0.3f, -0.2f, -0.93f});
    engine.RunFrame();
    GameData::Instance()->CalibrateAccelerometer();
    engine.RunFrame();
    Vector3 g = level->DeviceGravity();
    EXPECT_NEAR(g.x, 0, 0.01f);
    EXPECT_NEAR(g.y, 0, 0.01f);
    EXPECT_NEAR(g.z, -1, 0.01f);
}

TEST_F(LevelMainTest, TheGoalTextCountsBallsOnlyWhenMoreThanOneIsNeeded) {
    Open(R"(balls_for_win = 3
[board]
width = 10
depth = 10
[[ball]]
at = [-2, -3]
[[ball]]
at = [0, -3]
[[ball]]
at = [2, -3]
[[win_hole]]
at = [-2, 3]
[[win_hole]]
at = [0, 3]
[[win_hole]]
at = [2, 3]
)");
    auto* label = GameObject::Find("TargetsToWin")->GetComponent<UILabel>();
    EXPECT_EQ(label->Text(), "0/3");
    engine.RunFrames(30);
    level->Ball(0)->SetPosition({-2, 0.25f, 3});
    engine.RunFrames(3);
    EXPECT_EQ(label->Text(), "1/3");
    EXPECT_TRUE(level->IsRunning());  // a ball that is not the last passes through
    EXPECT_FALSE(level->Available(0));
}



TEST_F(LevelMainTest, StoppingABallStopsItsSpinToo) {
    Open(kOpenBoard);
    engine.RunFrames(30);
    Input().SetAcceleration({0, -0.6f, -0.8f});
    engine.RunFrames(60);
    Rigidbody* ball = level->Ball(0);
    ASSERT_GT(ball->Velocity().x, 3);
    GameData::Instance()->CalibrateAccelerometer();  // the held pose becomes flat
    engine.RunFrames(60);
    EXPECT_LT(ball->Velocity().Magnitude(), 0.05f);
    EXPECT_LT(ball->AngularVelocity().Magnitude(), 0.2f);
}

TEST_F(LevelMainTest, ANewRunSamplesTheDeviceBeforeItsFirstStep) {
    Open(kOpenBoard);
    engine.RunFrames(30);
    Input().SetAcceleration({0, -0.6f, -0.8f});  // the last attempt ends under a full tilt
    engine.RunFrames(20);
    gm->OnEvent(E::IngameFail);
    Input().SetAcceleration({0, 0, -1});
    engine.RunFrame();
    gm->OnEvent(E::LevelRun);
    engine.RunFrames(3);
    EXPECT_LT(level->Ball(0)->Velocity().Magnitude(), 0.01f);
}

TEST_F(LevelMainTest, TheSinkingStartRingReleasesTheBallStraight) {
    struct Case {
        Vector3 tilt;
        int across;  // the axis the ball must not drift along
    };
    for (Case c : {Case{{0, -0.3f, -0.954f}, 2}, Case{{0, 0.3f, -0.954f}, 2}, Case{{0.3f, 0, -0.954f}, 0}}) {
        SCOPED_TRACE(c.across);
        Open(kOpenBoard);
        Input().SetAcceleration(c.tilt);
        engine.RunFrames(100);
        Vector3 v = level->Ball(0)->Velocity();
        EXPECT_GT(v.Magnitude(), 1);
        EXPECT_LT(std::fabs(c.across == 0 ? v.x : v.z), 0.005f);
        gm->OnEvent(E::GoSelect);
        engine.RunFrames(2);
    }
}


// Two balls must rest at once, so one ball in the cup leaves the level running.
constexpr const char* kRestingHoleBoard = R"(balls_for_win = 2
[board]
width = 12
depth = 12
[[ball]]
at = [-4, 0]
[[ball]]
at = [-4, 5]
[[resting_hole]]
at = [0, 0]
radius = 0.4
[[resting_hole]]
at = [4, 5]
radius = 0.4
)";

TEST_F(LevelMainTest, ARestingHoleCatchesABallAtAnySpeedAndHoldsItUnderAModerateTilt) {
    for (float speed : {1.0f, 2.5f, 4.5f}) {
        SCOPED_TRACE(speed);
        Input().SetAcceleration({0, 0, -1});
        Open(kRestingHoleBoard);
        engine.RunFrames(45);
        Rigidbody* ball = level->Ball(0);
        ball->SetPosition({-1.5f, LevelBuilder::kBallRadius, 0});
        ball->SetVelocity({speed, 0, 0});  // rolling, not sliding
        ball->SetAngularVelocity({0, 0, -speed / LevelBuilder::kBallRadius});
        engine.RunFrames(120);
        EXPECT_TRUE(level->IsResting(0));
        Vector3 p = ball->Position();
        EXPECT_LT(Vector2(p.x, p.z).Magnitude(), 0.2f);  // well inside the rim
        EXPECT_LT(p.y, LevelBuilder::kBallRadius - 0.1f);   // visibly sunk
        // Gentle and moderate tilts, held for two seconds each way: it stays.
        for (Vector3 tilt : {Vector3{0.1f, 0, -0.99f}, Vector3{0, -0.2f, -0.98f}, Vector3{-0.2f, 0.1f, -0.97f}}) {
            Input().SetAcceleration(tilt);
            engine.RunFrames(120);
            EXPECT_TRUE(level->IsResting(0)) << tilt.x << " " << tilt.y;
        }
        gm->OnEvent(E::GoSelect);
        engine.RunFrames(2);
    }
}

// A run that goes on from a checkpoint leaves a ball resting in a cup down in its cup.
TEST_F(LevelMainTest, ABallInACupStaysInItWhenTheRunGoesOnFromACheckpoint) {
    Input().SetAcceleration({0, 0, -1});
    Open(R"(balls_for_win = 2
[board]
width = 6
depth = 6
[[ball]]
at = [-1.5, -2]
[[ball]]
at = [1.5, -2]
[[resting_hole]]
at = [-1.5, 0]
radius = 0.4
[[checkpoint]]
at = [1.5, -1]
size = [1.5, 0.6]
[[hole]]
at = [1.5, 1.5]
radius = 0.4
)");
    engine.RunFrames(45);
    Rigidbody* parked = level->Ball(0);
    Rigidbody* lost = level->Ball(1);
    parked->SetPosition({-1.5f, LevelBuilder::kBallRadius, 0});
    lost->SetPosition({1.5f, LevelBuilder::kBallRadius, -1});  // over the checkpoint
    engine.RunFrames(120);
    ASSERT_TRUE(level->IsResting(0));
    lost->SetPosition({1.5f, LevelBuilder::kBallRadius, 1.5f});  // into the hole
    engine.RunFrames(240);
    ASSERT_EQ(gui->state(), "ingameFail");
    gm->OnEvent(E::LevelRunFromCheckpoint);
    Input().SetAcceleration({0.1f, 0, -0.99f});  // a gentle tilt along the board
    engine.RunFrames(120);
    EXPECT_TRUE(level->IsResting(0));
    EXPECT_LT(parked->Position().y, LevelBuilder::kBallRadius - 0.1f);  // still sunk
}

// A cup holds one ball: a second that reaches it beside the first rests nowhere, so two
// balls at one cup do not win a level that needs two to rest.
TEST_F(LevelMainTest, ACupHoldsOneBallAndASecondBesideItDoesNotRest) {
    Input().SetAcceleration({0, 0, -1});
    Open(kRestingHoleBoard);
    engine.RunFrames(45);
    // Both arrive together, as balls rolled in side by side do.
    level->Ball(0)->SetPosition({-0.15f, LevelBuilder::kBallRadius, 0});
    level->Ball(1)->SetPosition({0.15f, LevelBuilder::kBallRadius, 0});
    engine.RunFrames(120);
    EXPECT_NE(level->IsResting(0), level->IsResting(1));
    EXPECT_TRUE(level->IsRunning());
}

// Ice keeps a ball's velocity, not its push into a wall: a ball that slid into the border
// on ice stops there and rolls away again with the tilt.
TEST_F(LevelMainTest, ABallDrivenIntoAWallOnIceCanBeTiltedAwayAgain) {
    Open(R"([board]
width = 6
depth = 4
[[ball]]
at = [-2.2, 0]
[[ice]]
at = [1.5, 0]
size = [3, 3]
[[win_hole]]
at = [-2.5, 1.6]
radius = 0.3
)");
    engine.RunFrames(30);
    EmulatedTilt keys;
    float farthest = -10;
    for (int i = 0; i < 180; ++i) {  // right, onto the ice and into the right-hand border
        Input().SetAcceleration(keys.Update({1, 0}, 1.0f / 60));
        engine.RunFrame();
        farthest = std::max(farthest, level->Ball(0)->Position().x);
    }
    ASSERT_GT(farthest, 2.4f);
    for (int i = 0; i < 240; ++i) {  // then left for four seconds
        Input().SetAcceleration(keys.Update({-1, 0}, 1.0f / 60));
        engine.RunFrame();
    }
    EXPECT_LT(level->Ball(0)->Position().x, 1.0f);
}

TEST_F(LevelMainTest, AHardPushRollsTheBallOutOverTheRimNeverThroughTheFloor) {
    Open(kRestingHoleBoard);
    engine.RunFrames(45);
    Rigidbody* ball = level->Ball(0);
    ball->SetPosition({0, LevelBuilder::kBallRadius, 0});
    engine.RunFrames(60);
    ASSERT_TRUE(level->IsResting(0));
    Input().SetAcceleration({0, -0.6f, -0.8f});  // full tilt towards +x
    float lowestOutside = 1;
    for (int i = 0; i < 180; ++i) {
        engine.RunFrame();
        Vector3 p = ball->Position();
        if (Vector2(p.x, p.z).Magnitude() > 0.45f) lowestOutside = std::min(lowestOutside, p.y);
    }
    EXPECT_FALSE(level->IsResting(0));
    EXPECT_GT(ball->Position().x, 2);
    EXPECT_GT(lowestOutside, LevelBuilder::kBallRadius - 0.01f);
}


TEST_F(LevelMainTest, ADiamondCountsABumpOnceAndABumpAfterRollingAwayAgain) {
    gm->SetDifficulty(2);  // the top speed
    Open(R"(gems = true
[board]
width = 6
depth = 14
[[ball]]
at = [0, -5]
[[diamond]]
at = [0, 1]
[[diamond]]
at = [2.5, 5]
[diamond_lock]
from = [-3, 3]
to = [-1.5, 3]
[[win_hole]]
at = [-2, 5]
)");
    auto* diamonds = FindObjectOfType<DiamondRoot>();
    ASSERT_NE(diamonds, nullptr);
    engine.RunFrames(45);
    Input().SetAcceleration({0.6f, 0, -0.8f});  // full tilt at the diamond, held
    engine.RunFrames(90);
    ASSERT_NE(diamonds->FirstHit(), nullptr);
    Diamond* first = diamonds->FirstHit();
    // A fast ball bounces a few centimetres off, and the held tilt brings it straight back.
    Rigidbody* ball = level->Ball(0);
    ball->SetPosition(ball->Position() - Vector3{0, 0, 0.06f});
    ball->SetVelocity({0, 0, -0.5f});
    engine.RunFrames(30);
    EXPECT_EQ(diamonds->FirstHit(), first);
    EXPECT_EQ(first->Shown(), first->ActiveColor());
    Input().SetAcceleration({-0.6f, 0, -0.8f});  // back off down the board
    engine.RunFrames(40);
    Input().SetAcceleration({0.6f, 0, -0.8f});  // and bump it again on purpose
    engine.RunFrames(90);
    EXPECT_EQ(diamonds->FirstHit(), nullptr);
    EXPECT_NE(first->Shown(), first->ActiveColor());
}


TEST_F(LevelMainTest, ABrokenReadingNeverReachesTheBall) {
    Open(kOpenBoard);
    engine.RunFrames(45);
    Input().SetAcceleration({0, -0.3f, -0.95f});
    engine.RunFrames(10);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (Vector3 broken : {Vector3{nan, nan, nan}, Vector3{0, inf, -1}, Vector3{1e30f, 0, -1}}) {
        Input().SetAcceleration(broken);
        engine.RunFrames(20);
        Vector3 p = level->Ball(0)->Position(), v = level->Ball(0)->Velocity();
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z)) << broken.x << " " << broken.y;
        EXPECT_NEAR(level->DeviceGravity().y, -0.3f, 1e-3f) << "the last good reading holds";
    }
    Input().SetAcceleration({0, 0, -1});
    engine.RunFrames(5);
    EXPECT_NEAR(level->DeviceGravity().y, 0, 1e-3f);
}
}  // namespace
