/*
 * Checks how a rolling ball is heard: the level worked out from its speed, and the wall knocks.
 * The fixture lays a floor, and each test then sets balls on it, pushes or moves them, steps the
 * engine and reads back what the listener under each ball wrote to the level's soundSpeeds. The
 * last test leaves balls out and checks that a decoration's rotation keeps to game time.
 */
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "level/MoveSound.h"
#include "level/y_rotater.h"
#include "platform/Time.h"

using namespace tiltmaze;

namespace {

// The second argument is the reference speed: 0.7 against 0.7 and 1.4 against 1.4 both give 0.2. A
// speed as small as 0.0001 counts as rest and gives 0.
TEST(MoveSoundLevel, FollowsTheSpeedFromATenthAtACrawlToAFifthAtTheReferenceSpeed) {
    struct Case {
        float speed, level;
    };
    for (Case c : {Case{0, 0}, Case{0.0001f, 0}, Case{0.7f, 0.2f}, Case{2.8f, 0.5004f}, Case{3.6f, 0.6149f},
                   Case{4.5f, 0.7436f}})
        EXPECT_NEAR(_s_MoveSound::Level(c.speed, 0.7f), c.level, 1e-4f) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(_s_MoveSound::Level(0.7f, 0.7f), 0.2f);
    EXPECT_FLOAT_EQ(_s_MoveSound::Level(1.4f, 1.4f), 0.2f);
}

class MoveSoundTest : public leveltest::LevelFixture {
protected:
    MoveSoundTest() { Floor(); }
    float SoundLevel(int i = 0) const { return level->soundSpeeds[static_cast<std::size_t>(i)]; }
    _s_MoveSound& Listener(int i = 0) { return *Ball(i).gameObject().GetComponentInChildren<_s_MoveSound>(); }
};

TEST_F(MoveSoundTest, EachBallReportsItsOwnRollingLevelOnTheGround) {
    Balls({{-3, 0, -3}, {3, 0, -3}});
    ASSERT_EQ(Listener(0).Id(), 0);
    ASSERT_EQ(Listener(1).Id(), 1);
    Steps(3);
    EXPECT_EQ(SoundLevel(0), 0.0f);  // at rest

    // A speed of 2 is well above the reference of 0.7, so the level must pass 0.2, while ball 0
    // stays silent because each ball has its own slot.
    Ball(1).SetVelocity({0, 0, 2});
    Steps(3);
    EXPECT_EQ(SoundLevel(0), 0.0f);
    float v = Ball(1).Velocity().Magnitude();
    EXPECT_GT(SoundLevel(1), 0.2f);
    // Reported in the step the speed was measured; the speed changes a little per step.
    EXPECT_NEAR(SoundLevel(1), _s_MoveSound::Level(v, 0.7f), 0.02f);
}

TEST_F(MoveSoundTest, LeavingTheGroundSilencesTheBall) {
    Balls({{0, 0, 0}});
    Ball().SetVelocity({1, 0, 0});
    Steps(3);
    ASSERT_GT(SoundLevel(), 0.0f);
    Ball().SetUseGravity(false);
    Place({0, 3, 0});
    Steps(3);
    EXPECT_EQ(SoundLevel(), 0.0f);
}

TEST_F(MoveSoundTest, AWallKnocksOnEachNewContactUnlessTheGameIsPaused) {
    GameObject& wall = Box("Wall", {1, 0.5f, 0}, {0.2f, 1, 4}, false);
    wall.SetTag("Walls");
    Balls({{-2, 0, 0}});
    struct Case {
        float timeScale;
        int knocks;
    };
    // A running total over the cases: 1, still 1 after the slowed one, then 2, which shows that
    // knocking resumes at normal speed.
    int expected = 0;
    for (Case c : {Case{1, 1}, Case{0.05f, 0}, Case{1, 1}}) {
        Time::SetTimeScale(c.timeScale);
        Place({0.75f, kBallRadius, 0});  // within the listener's reach of the wall
        Steps(c.timeScale < 1 ? 40 : 3);
        Place({-2, kBallRadius, 0});
        Steps(c.timeScale < 1 ? 40 : 3);
        expected += c.knocks;
        EXPECT_EQ(Sounds("wallhit"), expected) << "time scale " << c.timeScale;
    }
    Time::SetTimeScale(1);
}

TEST_F(MoveSoundTest, NothingIsReportedWhileTheGameIsAlmostStopped) {
    Balls({{0, 0, 0}});
    Time::SetTimeScale(0.05f);
    // The same push is heard at normal speed in LeavingTheGroundSilencesTheBall, so the silence
    // here comes from the time scale alone.
    Ball().SetVelocity({1, 0, 0});
    Steps(60);
    EXPECT_EQ(SoundLevel(), 0.0f);
    Time::SetTimeScale(1);
}

TEST_F(MoveSoundTest, DecorationTurnsInGameTime) {
    GameObject& deco = GameObject::Create("Deco", &root->transform());
    auto& spin = deco.AddComponent<y_rotater>();
    spin.rotateSpeed = 50;
    double t0 = Time::GameTime();
    engine.RunFrames(30);
    float turned = deco.transform().LocalEulerAngles().y;
    // Thirty frames are about half a second, so about 25 degrees; the slack of 1.5 is under two
    // frames of turning.
    EXPECT_NEAR(turned, 50 * static_cast<float>(Time::GameTime() - t0), 1.5f);
    Time::SetTimeScale(0);
    engine.RunFrames(30);
    EXPECT_NEAR(deco.transform().LocalEulerAngles().y, turned, 1e-3f);
    Time::SetTimeScale(1);
}

}  // namespace
