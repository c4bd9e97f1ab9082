/*
 * Pins the order of phases within one engine frame. The probe's callbacks, its three routines and
 * the window's Render all append to one shared journal, which is compared with the expected list
 * after a single frame. Work for the frame is queued beforehand, so that each phase has something
 * to record.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;

namespace {

// Journals the render phase.
class JournalWindow final : public WindowBackend {
public:
    explicit JournalWindow(Journal* j) : _journal(j) {}
    int Width() const override { return 720; }
    int Height() const override { return 1280; }
    void SetSleepAllowed(bool) override {}
    void SetCursorVisible(bool) override {}
    void SetCursorLock(CursorLockMode) override {}
    void Render() override { _journal->push_back("render"); }

private:
    Journal* _journal;
};

// Set journal before the first frame runs, as the callbacks write through it without a check. Each
// routine suspends at once and writes its entry only when its awaited phase resumes it, so the
// entry's place shows where that phase falls.
struct Probe : Component {
    Journal* journal = nullptr;
    void OnApplicationPause(bool) override { journal->push_back("input: pause notice"); }
    void OnSceneLoaded(const SceneInfo& s) override { journal->push_back("scene loaded " + s.name); }
    void FixedUpdate() override { journal->push_back("FixedUpdate"); }
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
    Routine Physics() {
        co_await NextPhysicsStep();
        journal->push_back("physics-step routine");
    }
    Routine Frame() {
        co_await NextFrame();
        journal->push_back("frame routine");
    }
    Routine End() {
        co_await EndOfFrame();
        journal->push_back("end-of-frame routine");
    }
};

TEST(FrameOrder, OneFrameRunsItsPhasesInOrder) {
    Journal journal;
    // The backends take ownership of this object; the raw pointer is kept only to send it an event
    // later.
    auto* input = new HeadlessInput();
    EngineBackends backends;
    backends.input.reset(input);
    backends.window = std::make_unique<JournalWindow>(&journal);
    Engine engine{engine::WithHeadlessDefaults(std::move(backends))};
    Scenes::Register("Level", [](std::string&) { return true; });
    GameObject& go = GameObject::Create("probe");
    // Loading "Level" would otherwise destroy the probe before it could record anything.
    DontDestroyOnLoad(go);
    auto& probe = go.AddComponent<Probe>();
    probe.journal = &journal;
    engine.RunFrame();  // frame 1 has no fixed step yet
    // Drops what the first frame recorded, so the comparison covers frame 2 alone.
    journal.clear();

    input->SendAppEvent(AppEvent::Kind::Pause);
    Scenes::Load("Level");
    probe.StartRoutine(probe.Physics());
    probe.StartRoutine(probe.Frame());
    probe.StartRoutine(probe.End());
    engine.RunFrame();  // frame 2: one fixed step is due
    EXPECT_EQ(journal, (Journal{"input: pause notice", "scene loaded Level", "FixedUpdate", "physics-step routine",
                                "Update", "frame routine", "LateUpdate", "render", "end-of-frame routine"}));
}

}  // namespace
