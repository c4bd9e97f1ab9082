// The board seems to lean towards the push while a level runs; only the camera moves.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/BoardLean.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "support/RunningGame.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

// Runs on a level of its own, a board 10 wide and 12 deep with one ball in the middle, and keeps
// the camera's pose from before the run as the measure for later comparisons.
class BoardLeanTest : public enginetest::RunningGame {
protected:
    void SetUp() override {
        // Registered before the first level is opened, so that level10 loads this board. If the
        // text does not parse, nothing is built and the loader returns false.
        Scenes::Register("level10", [](std::string& error) {
            auto level = LevelFile::Parse(R"(name = "level10"
[board]
width = 10
depth = 12
camera = [0, 16, -5]
[[ball]]
at = [0, 0]
[[win_hole]]
at = [4, 5]
)",
                                          "level10.toml", 6, error);
            if (level) LevelBuilder::Build(*level);
            return level.has_value();
        });
        OpenFirstLevel();
        level = LevelMain::Instance();
        GameObject* go = GameObject::Find("GameCamera");
        ASSERT_TRUE(level && go);
        camera = &go->transform();
        restPosition = camera->Position();
        restRotation = camera->Rotation();
    }
    HeadlessInput& Input() { return static_cast<HeadlessInput&>(engine.GetInputBackend()); }

    // How much nearer the camera stands to the board's edge against the push than to the edge
    // it is pushed towards: a side that seems lower is farther away.
    float Slope(Vector3 push) const {
        // Five units out is the board's edge in x and one unit inside it in z, where the half
        // depth is 6.
        Vector3 towards = push * 5, eye = camera->Position();
        return Vector3::Distance(eye, towards) - Vector3::Distance(eye, -towards);
    }
    // The resting value need not be zero. From an eye at (0, 16, -5) the point (0, 0, 5) is
    // sqrt(256 + 100) = 18.87 away and (0, 0, -5) is 16 away, a slope of 2.87 before any lean, so
    // the tests compare against this.
    float SlopeAtRest(Vector3 push) const {
        Vector3 towards = push * 5;
        return Vector3::Distance(restPosition, towards) - Vector3::Distance(restPosition, -towards);
    }
    // An exact comparison of floats: the lean has to end on the start pose itself, not merely
    // close to it.
    bool AtRest() const { return camera->Position() == restPosition && camera->Rotation() == restRotation; }

    LevelMain* level = nullptr;
    Transform* camera = nullptr;
    Vector3 restPosition;
    Quaternion restRotation;
};

TEST_F(BoardLeanTest, TheSideTheBallsArePushedTowardsSeemsLower) {
    struct Case {
        Vector3 tilt, push;
    };
    // The device's axes are turned against the board's: a push along x comes from minus the tilt's
    // y, a push along z from its x.
    const Case cases[] = {
        {{0, -0.4f, -0.9f}, {1, 0, 0}},
        {{0, 0.4f, -0.9f}, {-1, 0, 0}},
        {{0.4f, 0, -0.9f}, {0, 0, 1}},
        {{-0.4f, 0, -0.9f}, {0, 0, -1}},
    };
    gm->OnEvent(E::LevelRun);
    for (const Case& c : cases) {
        Input().SetEmulatedTilt(c.tilt, TiltSource::Keys);
        // A second has to be enough for the lean to swing over from the case before, as the camera
        // is not brought back to rest in between.
        engine.RunFrames(60);
        EXPECT_GT(Slope(c.push), SlopeAtRest(c.push) + 0.2f) << c.push.x << ", " << c.push.z;
        // A few degrees, round the board's centre: the board stays in the middle of the view.
        float degrees = Quaternion::Angle(camera->Rotation(), restRotation);
        EXPECT_GT(degrees, 3.0f);
        EXPECT_LT(degrees, 6.0f);
        // The same distance from the origin as at rest: the camera circles the centre and does not
        // move closer or away.
        EXPECT_NEAR(camera->Position().Magnitude(), restPosition.Magnitude(), 1e-3f);
        // The cosine of the angle between the view and the line to the centre. Comparing it with
        // the resting value works even if the level's camera does not look straight at the centre.
        auto aim = [](Vector3 eye, Quaternion facing) {
            return Vector3::Dot(facing * Vector3::Forward(), (Vector3::Zero() - eye).Normalized());
        };
        EXPECT_NEAR(aim(camera->Position(), camera->Rotation()), aim(restPosition, restRotation), 1e-4f);
    }
}

TEST_F(BoardLeanTest, TheLeanEasesInAndBackToTheExactStartPose) {
    gm->OnEvent(E::LevelRun);
    engine.RunFrames(2);
    EXPECT_TRUE(AtRest()) << "a level device gives no lean";
    Input().SetEmulatedTilt({0, -0.4f, -0.9f}, TiltSource::Keys);
    engine.RunFrames(2);
    const float early = Quaternion::Angle(camera->Rotation(), restRotation);
    engine.RunFrames(60);
    const float full = Quaternion::Angle(camera->Rotation(), restRotation);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f * full) << "no jump to the full lean";

    // A stopped run (here a lost ball) lets the board come back level, although the tilt is held.
    level->FellDown(*level->Ball(0)->gameObject().GetComponent<Collider>());
    ASSERT_FALSE(level->IsRunning());
    engine.RunFrames(2);
    EXPECT_GT(Quaternion::Angle(camera->Rotation(), restRotation), 0.5f * full) << "eased out too";
    engine.RunFrames(90);
    EXPECT_TRUE(AtRest());
}

TEST_F(BoardLeanTest, BeforeTheRunTheCameraStandsWhereTheLevelPutIt) {
    Input().SetEmulatedTilt({0, -0.4f, -0.9f}, TiltSource::Keys);
    engine.RunFrames(60);
    EXPECT_TRUE(AtRest());
}

TEST_F(BoardLeanTest, UnderAMotionSensorTheBoardLeansOnlyWhenThePlayerAsks) {
    struct Case {
        TiltSource source;
        bool sensorLean, leans;
    };
    const Case cases[] = {
        {TiltSource::Sensor, false, false},
        {TiltSource::Sensor, true, true},
        {TiltSource::Keys, false, true},
        {TiltSource::Mouse, false, true},
    };
    gm->OnEvent(E::LevelRun);
    for (const Case& c : cases) {
        // Changes a copy and puts it back, so the other settings stay as they were.
        InputSettings settings = engine::Input::Settings();
        settings.SetSensorLean(c.sensorLean);
        engine::Input::SetSettings(settings);
        if (c.source == TiltSource::Sensor)
            Input().SetAcceleration({0, -0.4f, -0.9f});
        else
            Input().SetEmulatedTilt({0, -0.4f, -0.9f}, c.source);
        engine.RunFrames(90);
        EXPECT_EQ(!AtRest(), c.leans) << static_cast<int>(c.source) << " lean " << c.sensorLean;
        // Level again, whichever source gave the tilt. Starting each case from rest means that its
        // lean cannot be left over from the one before.
        Input().SetAcceleration({0, 0, -1});
        engine.RunFrames(90);
        ASSERT_TRUE(AtRest());
    }
}

TEST_F(BoardLeanTest, WhileDraggingTheBoardLeansWithTheDrag) {
    GameObject::Find("Tgl_Drag")->GetComponent<UIToggle>()->SetValue(true, true);
    UISystem::Click(*GameObject::Find("Btn_Start"));
    engine.RunFrames(90);
    ASSERT_TRUE(level->IsRunning());
    Input().SetEmulatedTilt({0, -0.4f, -0.9f}, TiltSource::Keys);  // a tilt that dragging ignores
    engine.RunFrames(30);
    EXPECT_TRUE(AtRest());
    // A drag to the right pushes the balls to the right.
    Vector2 p{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
    Input().SetPointer(p, true);
    engine.RunFrame();
    // 20 moves of 12 pixels, 240 in all, with a frame for each so that the drag grows step by
    // step.
    for (int i = 0; i < 20; ++i) {
        p = p + Vector2{12, 0};
        Input().SetPointer(p, true);
        engine.RunFrame();
    }
    EXPECT_GT(Slope({1, 0, 0}), SlopeAtRest({1, 0, 0}) + 0.2f);
    // The tilt from the keys is still set here, so coming to rest shows again that dragging
    // ignores it.
    Input().SetPointer(p, false);
    engine.RunFrames(90);
    EXPECT_TRUE(AtRest());
}

}  // namespace
