/*
 * Runs coroutines on a headless engine and compares a journal of resumptions with an exact
 * expected sequence. Waiter's routines use different waits and append a label with the current
 * frame, so one comparison checks both the frame and the order of phases within it. Journal,
 * engine and component are built anew for every test. Two tests define small components of their
 * own and check counters or flags instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;

namespace {

// Each routine notes the frame and game time at which it resumes.
struct Waiter : Component {
    Journal* journal = nullptr;
    std::vector<std::uint64_t> frames;

    void Note(const std::string& what) {
        journal->push_back(what + "@" + std::to_string(Time::FrameCount()));
        frames.push_back(Time::FrameCount());
    }
    Routine Seconds(double s) {
        co_await WaitForSeconds(s);
        Note("game");
    }
    Routine Realtime(double s) {
        co_await WaitForSecondsRealtime(s);
        Note("real");
    }
    // Frames(2) started after frame 1 notes at frames 2 and 3; with n = 0 it ends without waiting.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Note("frame");
        }
    }
    Routine Physics() {
        co_await NextPhysicsStep();
        Note("physics");
    }
    Routine EndFrame() {
        co_await EndOfFrame();
        Note("end");
    }
    Routine SelfDeactivating() {
        co_await NextFrame();
        gameObject().SetActive(false);
        Note("after deactivate");  // the body goes on until it next waits
        co_await NextFrame();
        Note("never");
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            Note("tick");
        }
    }
};

class RoutinesTest : public ::testing::Test {
protected:
    Journal journal;
    Engine engine{engine::WithHeadlessDefaults()};
    // Members initialise in declaration order, so this must stay below journal and engine: the
    // lambda creates the object in the running engine and hands it the journal's address.
    Waiter& waiter = [this]() -> Waiter& {
        auto& w = GameObject::Create("w").AddComponent<Waiter>();
        w.journal = &journal;
        return w;
    }();
};

TEST_F(RoutinesTest, EachWaitResumesInItsPhaseAndFrame) {
    engine.RunFrame();  // frame 1
    waiter.StartRoutine("f", waiter.Frames(2));
    waiter.StartRoutine("p", waiter.Physics());
    waiter.StartRoutine("e", waiter.EndFrame());
    waiter.StartRoutine("g", waiter.Seconds(0.09));  // game time 1/60 + 0.09 → frame 7
    engine.RunFrames(7);
    // Started between frames, the end-of-frame wait ends with the next frame.
    EXPECT_EQ(journal, (Journal{"physics@2", "frame@2", "end@2", "frame@3", "game@7"}));
}

TEST_F(RoutinesTest, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeOnes) {
    waiter.StartRoutine("g", waiter.Seconds(0.05));
    // At 1/60 s a frame, 0.05 s of real time is over at frame 3, even with game time stopped.
    waiter.StartRoutine("r", waiter.Realtime(0.05));
    waiter.StartRoutine("p", waiter.Physics());
    Time::SetTimeScale(0);
    engine.RunFrames(30);
    EXPECT_EQ(journal, (Journal{"real@3"}));
    Time::SetTimeScale(1);
    // Game time moves again from frame 31, so 0.05 s is reached at 33; the first physics step
    // falls in frame 32.
    engine.RunFrames(4);
    EXPECT_EQ(journal, (Journal{"real@3", "physics@32", "game@33"}));
}

TEST_F(RoutinesTest, StopByNameStopsOnlyThatName) {
    waiter.StartRoutine("a", waiter.Forever());
    waiter.StartRoutine("b", waiter.Forever());
    EXPECT_TRUE(waiter.IsRoutineRunning("a"));
    engine.RunFrame();
    waiter.StopRoutine("a");
    EXPECT_FALSE(waiter.IsRoutineRunning("a"));
    EXPECT_TRUE(waiter.IsRoutineRunning("b"));
    // Both routines write the same text, so after dropping frame 1's entries a single tick per
    // frame proves that only b still runs.
    journal.clear();
    engine.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"tick@2", "tick@3"}));
}

TEST_F(RoutinesTest, DeactivatingOrDestroyingTheOwnerEndsItsRoutinesForGood) {
    waiter.StartRoutine("loop", waiter.Forever());
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"tick@1"}));
    journal.clear();
    waiter.gameObject().SetActive(false);
    // The count is read before another frame runs, so the routines must be gone as soon as
    // SetActive returns.
    EXPECT_EQ(engine.Routines().Count(), 0u);
    waiter.gameObject().SetActive(true);  // reactivation does not bring them back
    engine.RunFrames(3);
    EXPECT_TRUE(journal.empty());

    waiter.StartRoutine("loop", waiter.Forever());
    Destroy(waiter.gameObject());
    engine.RunFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutinesTest, ARoutineThatDeactivatesItsOwnerIsNeverResumedAgain) {
    waiter.StartRoutine("self", waiter.SelfDeactivating());
    engine.RunFrames(4);
    EXPECT_EQ(journal, (Journal{"after deactivate@1"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutinesTest, NothingStartsOnAnInactiveObject) {
    waiter.gameObject().SetActive(false);
    waiter.StartRoutine("f", waiter.Frames(1));
    EXPECT_FALSE(waiter.IsRoutineRunning("f"));
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RoutinesTest, RestartingEachEndOfFramePollsOncePerFrame) {
    // The pattern of waiting at the end of every frame until a flag is set.
    struct Poller : Component {
        int polls = 0;
        bool ready = false;
        Routine Check() {
            co_await EndOfFrame();
            ++polls;
            // The new wait begins inside an end-of-frame phase and must hold until the next
            // frame's; ending in the same phase would poll more than once a frame.
            if (!ready) StartRoutine("check", Check());
        }
    };
    auto& p = GameObject::Create("p").AddComponent<Poller>();
    p.StartRoutine("check", p.Check());
    engine.RunFrames(5);
    EXPECT_EQ(p.polls, 5);
    // The fifth poll already started another check, so one more poll follows, making 6; it sees
    // ready and starts no successor.
    p.ready = true;
    engine.RunFrames(3);
    EXPECT_EQ(p.polls, 6);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutinesTest, WaitUntilChecksEachFrame) {
    struct Gate : Component {
        bool open = false;
        bool passed = false;
        Routine Run() {
            // The predicate reads open through this at each check, so a change made between frames
            // is seen in the next one.
            co_await WaitUntil{[this] { return open; }};
            passed = true;
        }
    };
    auto& g = GameObject::Create("g").AddComponent<Gate>();
    g.StartRoutine(g.Run());
    engine.RunFrames(3);
    EXPECT_FALSE(g.passed);
    g.open = true;
    engine.RunFrame();
    EXPECT_TRUE(g.passed);
}

}  // namespace
