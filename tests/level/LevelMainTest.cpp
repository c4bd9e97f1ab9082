#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/Physics.h"
#include "platform/headless/HeadlessBackends.h"
#include "support/RunningGame.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

// A running game whose first level is the board given in TOML.
class LevelMainTest : public enginetest::RunningGame {
protected:
    void Open(const std::string& board) {
        std::string text = "name = \"level10\"\n" + board;
        Scenes::Register("level10", [text](std::string& error) {
            auto level = LevelFile::Parse(text, "level10.toml", 6, error);
            return level && LevelBuilder::Build(*level, error);
        });
        OpenFirstLevel();
        level = LevelMain::Instance();
        ASSERT_NE(level, nullptr);
        gm->OnEvent(E::LevelRun);
    }
    HeadlessInput& Input() { return static_cast<HeadlessInput&>(engine.GetInputBackend()); }
    LevelMain* level = nullptr;
};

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

}  // namespace
