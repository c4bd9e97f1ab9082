/*
 * Checks how frame time becomes game time and fixed steps. A simulated clock replaces the real
 * one, so a frame lasts exactly 1/60 s unless a test advances the clock itself, and step counts
 * can be worked out by hand. StepCounter counts its callbacks and notes the time values seen
 * inside a fixed step.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

using namespace engine;

namespace {

struct StepCounter : Component {
    int fixedSteps = 0;
    int frames = 0;
    double lastFixedTime = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixedSteps;
        lastFixedTime = Time::GameTime();
        // Inside FixedUpdate this reads the fixed step length, 0.02 s by default, and not the
        // frame's delta.
        lastFixedDelta = Time::DeltaTime();
    }
    void Update() override { ++frames; }
};

struct TimeTest : ::testing::Test {
    // The engine's backends take ownership in the next initializer, so this is not deleted here.
    // Member order matters: the clock must exist before the engine, and the engine before the
    // counter's object.
    SimulatedClock* clock = new SimulatedClock();
    Engine engine{[this] {
        EngineBackends b;
        b.clock.reset(clock);
        return WithHeadlessDefaults(std::move(b));
    }()};
    StepCounter& counter = GameObject::Create("c").AddComponent<StepCounter>();
};

TEST_F(TimeTest, FixedStepsFollowGameTime) {
    engine.RunFrames(60);  // one second at 60 fps
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps.
    EXPECT_EQ(counter.fixedSteps, 50);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-9);
    EXPECT_NEAR(counter.lastFixedTime, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(counter.lastFixedDelta, 0.02f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::FrameCount(), 60u);
}

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeAndStepsButNotFrames) {
    engine.RunFrames(6);
    Time::SetTimeScale(0);
    int steps = counter.fixedSteps;
    double t = Time::GameTime();
    engine.RunFrames(30);
    EXPECT_EQ(counter.fixedSteps, steps);
    EXPECT_EQ(Time::GameTime(), t);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(counter.frames, 36);
    // Real time ignores the scale: 6 + 30 frames at 1/60 s make 0.6 s.
    EXPECT_NEAR(Time::RealTimeSinceStartup(), 0.6, 1e-9);
    Time::SetTimeScale(0.5f);
    engine.RunFrames(12);  // 0.1 s of game time
    // 12 / 60 s at half speed is 0.1 s, and 0.1 / 0.02 = 5 steps.
    EXPECT_EQ(counter.fixedSteps, steps + 5);
}

TEST_F(TimeTest, ASlowFrameCatchesUpAtMostTheCapAndDropsTheRest) {
    clock->Advance(5.0);  // a five-second hitch, capped to the maximum frame delta first
    engine.RunFrame();
    EXPECT_EQ(counter.fixedSteps, Time::kMaxStepsPerFrame);
    int after = counter.fixedSteps;
    engine.RunFrame();  // the dropped backlog is not replayed
    // An ordinary frame of about 0.0167 s is shorter than one 0.02 s step, so more than one step
    // would mean leftover backlog.
    EXPECT_LE(counter.fixedSteps - after, 1);
}

TEST_F(TimeTest, FixedStepLengthCanChange) {
    Time::SetFixedDeltaTime(0.01f);
    engine.RunFrames(60);
    // 1 s / 0.01 s = 100 steps; rounding may move the last one across the frame boundary.
    EXPECT_NEAR(counter.fixedSteps, 100, 1);
}

TEST(TimeSetup, SimulatedRunsAreDeterministic) {
    auto run = [] {
        Engine e{engine::WithHeadlessDefaults()};
        auto& c = GameObject::Create("c").AddComponent<StepCounter>();
        Time::SetTimeScale(0.7f);
        e.RunFrames(100);
        // The pair is built before the engine is destroyed, so both values are read while it is
        // alive; the runs must then match exactly, without a tolerance.
        return std::make_pair(c.fixedSteps, Time::GameTime());
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
