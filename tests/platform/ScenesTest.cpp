/*
 * Drives scene loading through a headless engine: Scenes::Load queues a request, and the next
 * RunFrame calls the registered builder and wakes the objects it made. The fixture registers three
 * scenes whose objects carry Recorder components, which write their callbacks into one shared
 * journal. After running a frame, the tests look at that journal, the SceneLoad handle, object
 * lookups or the active scene.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scenes.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;

namespace {

class ScenesTest : public ::testing::Test {
protected:
    ScenesTest() {
        // The name is captured as a pointer to a string literal, which lives for the whole
        // program, so the builder may run long after this loop. Loading "Main" yields MainRoot,
        // recorded as "Main", with a child recorded as "MainChild".
        for (const char* name : {"Main", "level10", "Environment"})
            Scenes::Register(name, [this, name](std::string&) {
                GameObject& root = GameObject::Create(std::string(name) + "Root");
                root.AddComponent<Recorder>(&journal, name);
                GameObject::Create("child", &root.transform()).AddComponent<Recorder>(&journal, std::string(name) + "Child");
                return true;
            });
    }
    // Declared before the engine and therefore destroyed after it, so a Recorder holding its
    // address can still write while the engine shuts down.
    Journal journal;
    Engine engine{engine::WithHeadlessDefaults()};
};

TEST_F(ScenesTest, LoadCompletesInTheNextFrameAfterTheWholeSceneIsBuilt) {
    SceneLoad load = Scenes::Load("Main");
    EXPECT_FALSE(load.IsDone());
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
    engine.RunFrame();
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(Scenes::ActiveScene().name, "Main");
    // Both objects exist before either wakes; the notice follows, then Start.
    EXPECT_EQ(journal, (Journal{"Main.Awake", "Main.OnEnable", "MainChild.Awake", "MainChild.OnEnable",
                                "Main.SceneLoaded Main", "MainChild.SceneLoaded Main", "Main.Start", "MainChild.Start",
                                "Main.Update", "MainChild.Update", "Main.LateUpdate", "MainChild.LateUpdate"}));
}

TEST_F(ScenesTest, SingleLoadReplacesAllButPersistentObjects) {
    Scenes::Load("Main");
    engine.RunFrame();
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& keptChild = GameObject::Create("keptChild", &GameObject::Find("MainRoot")->transform());
    DontDestroyOnLoad(keptChild);  // becomes a root object so it can outlive its old parent
    DontDestroyOnLoad(keeper);
    // Taken before the load, because a Ref turns false once its object is destroyed, which a raw
    // pointer could not show.
    Ref<GameObject> mainRoot = GameObject::Find("MainRoot");

    Scenes::Load("level10");
    engine.RunFrame();
    EXPECT_FALSE(mainRoot);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("keptChild"), nullptr);
    EXPECT_EQ(keptChild.transform().Parent(), nullptr);
    EXPECT_NE(GameObject::Find("level10Root"), nullptr);
    EXPECT_EQ(Scenes::ActiveScene().name, "level10");
    // Loading the same scene again builds it afresh.
    Ref<GameObject> firstLevel = GameObject::Find("level10Root");
    Scenes::Load("level10");
    engine.RunFrame();
    // Old and new root share a name, so Find alone could not tell them apart; the dead Ref proves
    // the first one was replaced.
    EXPECT_FALSE(firstLevel);
    EXPECT_NE(GameObject::Find("level10Root"), nullptr);
}

TEST_F(ScenesTest, AdditiveLoadKeepsEverythingAndTheActiveScene) {
    Scenes::Load("level10");
    engine.RunFrame();
    SceneLoad env = Scenes::Load("Environment", LoadMode::Additive);
    engine.RunFrame();
    EXPECT_TRUE(env.IsDone());
    EXPECT_NE(GameObject::Find("level10Root"), nullptr);
    EXPECT_NE(GameObject::Find("EnvironmentRoot"), nullptr);
    EXPECT_EQ(Scenes::ActiveScene().name, "level10");
}

TEST_F(ScenesTest, LoadsRequestedWhileLoadingWaitForTheNextFrame) {
    struct Chain : Component {
        void OnSceneLoaded(const SceneInfo& s) override {
            if (s.name == "Main") Scenes::Load("level10");
        }
    };
    // Loading Main replaces ordinary objects, so the listener has to be persistent to hear that
    // scene's notice.
    DontDestroyOnLoad(GameObject::Create("chain"));
    GameObject::Find("chain")->AddComponent<Chain>();
    Scenes::Load("Main");
    engine.RunFrame();
    // Had the nested request run at once, level10 would already be active here.
    EXPECT_EQ(Scenes::ActiveScene().name, "Main");
    engine.RunFrame();
    EXPECT_EQ(Scenes::ActiveScene().name, "level10");
}

TEST_F(ScenesTest, BrokenOrUnknownScenesFailWithAMessageAndLeaveNothingBehind) {
    Scenes::Register("broken", [](std::string& error) {
        // Created before the builder reports failure, so the load has to remove it again.
        GameObject::Create("half built");
        error = "level.toml:3: unknown element \"spring\"";
        return false;
    });
    LogCapture log;
    SceneLoad broken = Scenes::Load("broken", LoadMode::Additive);
    SceneLoad unknown = Scenes::Load("nowhere", LoadMode::Additive);
    // One frame settles both requests: the first failure does not hold up the second.
    engine.RunFrame();
    EXPECT_TRUE(broken.Failed());
    EXPECT_EQ(broken.Error(), "level.toml:3: unknown element \"spring\"");
    EXPECT_TRUE(unknown.Failed());
    EXPECT_EQ(GameObject::Find("half built"), nullptr);
    EXPECT_TRUE(log.Contains("unknown element"));
    EXPECT_TRUE(log.Contains("nowhere"));
    EXPECT_TRUE(journal.empty());
}

}  // namespace
