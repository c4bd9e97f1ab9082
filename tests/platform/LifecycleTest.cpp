/*
 * Checks the order in which the engine calls component hooks: Recorder components append
 * "label.Hook" lines to a journal, which is compared with an exact expected sequence. Tests change
 * objects directly, advance time with RunFrame, and clear the journal in between so that only the
 * part under test remains. Awake and OnEnable come at once when a component is added to an active
 * object, while Start, the updates and deferred destruction need a frame.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;

namespace {

// Records only the hooks a test names, so each test reads as the sequence it pins.
Journal Only(const Journal& j, std::initializer_list<const char*> hooks) {
    Journal out;
    // Keeps the journal's order and repeats. The dot is part of the match, so "Update" picks
    // "a.Update" but not "a.LateUpdate" or "a.FixedUpdate".
    for (auto& line : j)
        for (auto* h : hooks)
            if (line.ends_with(std::string(".") + h)) out.push_back(line);
    return out;
}

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the engine, whose shutdown still reports OnDestroy
    Engine engine{engine::WithHeadlessDefaults()};
};

TEST_F(LifecycleTest, FirstFramesRunEveryHookInOrder) {
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>(&journal, "a");
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
    journal.clear();
    engine.RunFrame();  // 1/60 s: no fixed step is due yet
    EXPECT_EQ(journal, (Journal{"a.Start", "a.Update", "a.LateUpdate"}));
    journal.clear();
    engine.RunFrame();  // 2/60 s: one 0.02 s step is due
    EXPECT_EQ(journal, (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsBeforeTheFirstFixedUpdate) {
    // This frame leaves 1/60 s of unspent time, so the next one reaches 2/60 s and has a 0.02 s
    // step due. The component added in between therefore meets a fixed step in its very first
    // frame, and Start must still come before it.
    engine.RunFrame();
    GameObject::Create("a").AddComponent<Recorder>(&journal, "a");
    journal.clear();
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndStartsOnce) {
    GameObject& go = GameObject::Create("a");
    // Deactivating first holds back Awake, which AddComponent would otherwise call at once.
    // Toggling the object later repeats OnEnable but not Start.
    go.SetActive(false);
    go.AddComponent<Recorder>(&journal, "a");
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    engine.RunFrame();
    go.SetActive(false);
    go.SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(Only(journal, {"Awake", "OnEnable", "Start", "OnDisable"}),
              (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherEnablesNorUpdates) {
    GameObject& go = GameObject::Create("a");
    // With the object inactive, the component can be disabled before it ever wakes; on an active
    // object OnEnable would already have run inside AddComponent.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>(&journal, "a");
    r.SetEnabled(false);
    go.SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(journal, (Journal{"a.Awake"}));
    r.SetEnabled(true);
    engine.RunFrame();
    EXPECT_EQ(Only(journal, {"OnEnable", "Start"}), (Journal{"a.OnEnable", "a.Start"}));
}

// Activation walks the tree parent first and finishes one child's subtree before the next sibling.
// Only objects whose effective state changes are told.
TEST_F(LifecycleTest, AncestorActivationReachesDescendantsPreOrder) {
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& grandchild = GameObject::Create("grandchild", &child.transform());
    GameObject& sibling = GameObject::Create("sibling", &root.transform());
    for (GameObject* go : {&root, &child, &grandchild, &sibling}) go->AddComponent<Recorder>(&journal, go->Name());
    child.SetActive(false);  // the grandchild stays inactive with it
    journal.clear();

    // The child was already off, so it and the grandchild report nothing now. The grandchild's own
    // flag stays true, because it is inactive only through its ancestors.
    root.SetActive(false);
    EXPECT_EQ(journal, (Journal{"root.OnDisable", "sibling.OnDisable"}));
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    EXPECT_TRUE(grandchild.ActiveSelf());
    journal.clear();

    child.SetActive(true);  // still under an inactive root
    EXPECT_TRUE(journal.empty());
    root.SetActive(true);
    EXPECT_EQ(journal, (Journal{"root.OnEnable", "child.OnEnable", "grandchild.OnEnable", "sibling.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfThePhaseAndTakesChildren) {
    struct Killer : Component {
        Ref<GameObject> victim;
        Journal* journal;
        void Update() override {
            // Destroy only marks the object: the reference tested on the next line still holds,
            // hence "killer.valid" in the journal.
            Destroy(*victim);
            journal->push_back(victim ? "killer.valid" : "killer.gone");
        }
    };
    GameObject& victim = GameObject::Create("victim");
    GameObject& child = GameObject::Create("child", &victim.transform());
    victim.AddComponent<Recorder>(&journal, "victim");
    child.AddComponent<Recorder>(&journal, "child");
    // The killer is created last, so both victims have had their Update by the time it destroys
    // them.
    auto& killer = GameObject::Create("killer").AddComponent<Killer>();
    killer.victim = &victim;
    killer.journal = &journal;
    Ref<GameObject> childRef = &child;
    journal.clear();

    engine.RunFrame();
    // At the end of the phase the whole subtree gets OnDisable before any part of it gets
    // OnDestroy, parent before child in both rounds.
    EXPECT_EQ(Only(journal, {"Update", "OnDisable", "OnDestroy", "valid"}),
              (Journal{"victim.Update", "child.Update", "killer.valid", "victim.OnDisable", "child.OnDisable",
                       "victim.OnDestroy", "child.OnDestroy"}));
    // LateUpdate never ran: the objects went at the end of the update phase.
    EXPECT_EQ(Only(journal, {"LateUpdate"}), Journal{});
    EXPECT_FALSE(killer.victim);
    EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    GameObject::Create("a").AddComponent<Recorder>(&journal, "a");
    GameObject& off = GameObject::Create("off");
    off.AddComponent<Recorder>(&journal, "off");
    off.SetActive(false);
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    // Events wait until the next frame: the journal is cleared after they are sent, yet both
    // notices still appear.
    input.SendAppEvent(AppEvent::Kind::Pause);
    input.SendAppEvent(AppEvent::Kind::Resume);
    journal.clear();
    engine.RunFrame();
    EXPECT_EQ(Only(journal, {"Pause", "Resume"}), (Journal{"a.Pause", "a.Resume"}));
}

// A component added in the update phase wakes at once and joins the LateUpdate of the same frame,
// but Start and Update wait for the next one. LateUpdate can thus run before Start.
TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Journal* journal;
        bool done = false;
        void Update() override {
            // Without this guard the second frame would add another recorder and spoil the second
            // comparison.
            if (done) return;
            done = true;
            gameObject().AddComponent<Recorder>(journal, "late");
        }
    };
    GameObject::Create("s").AddComponent<Spawner>().journal = &journal;
    engine.RunFrame();
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable", "late.LateUpdate"}));
    journal.clear();
    engine.RunFrame();
    EXPECT_EQ(Only(journal, {"Start", "Update"}), (Journal{"late.Start", "late.Update"}));
}

}  // namespace
