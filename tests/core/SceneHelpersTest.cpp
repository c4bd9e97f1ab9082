/*
 * Checks small scene utilities on bare objects: activation and coordinate helpers, timed hiding,
 * the time pause and the self-creating singleton. Each test builds its own headless engine before
 * it creates objects, and no game is launched. The timed tests step frames by hand, 60 to a
 * second, and look at the object shortly before and shortly after its deadline.
 */
#include <gtest/gtest.h>

#include "core/ExtensionMethods.h"
#include "core/SceneHelpers.h"
#include "core/Singleton.h"
#include "core/TimeManager.h"
#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/Time.h"

using namespace tiltmaze;

namespace {

struct Jukebox : GenericSingletonClass<Jukebox> {
    static constexpr const char* kTypeName = "Jukebox";
};

TEST(SceneHelpers, SetAllActiveReachesDirectChildrenOnly) {
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& grandchild = GameObject::Create("grandchild", &child.transform());
    child.SetActive(false);
    grandchild.SetActive(false);
    ExtensionMethods::SetAllActive(root, true);
    EXPECT_TRUE(child.ActiveSelf());
    // ActiveSelf reads an object's own flag, whatever its parents' are, so false here shows that
    // the grandchild was not reached.
    EXPECT_FALSE(grandchild.ActiveSelf());
    ExtensionMethods::SetAllActive(root, false);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_FALSE(child.ActiveSelf());
}

TEST(SceneHelpers, CoordinateHelpersChangeOneCoordinate) {
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject& parent = GameObject::Create("p");
    parent.transform().SetPosition({10, 0, 0});
    Transform& t = GameObject::Create("c", &parent.transform()).transform();
    t.SetLocalPosition({1, 2, 3});
    ExtensionMethods::MoveLocalx(t, -150);
    ExtensionMethods::SetLocaly(t, 7);
    // MoveLocalx adds, 1 - 150 = -149, while SetLocaly replaces. With the parent at x = 10, the
    // world x below is 10 - 149 = -139.
    EXPECT_EQ(t.LocalPosition(), (Vector3{-149, 7, 3}));
    ExtensionMethods::Setz(t, 5);
    EXPECT_FLOAT_EQ(t.Position().z, 5);
    EXPECT_FLOAT_EQ(t.Position().x, -139);
    ExtensionMethods::ResetTransformation(t);
    // The reset goes to the world's origin, not to the parent's at x = 10.
    EXPECT_EQ(t.Position(), Vector3::Zero());
    EXPECT_EQ(t.LocalScale(), Vector3::One());
    EXPECT_FLOAT_EQ(MathHelp::Remap(5, 0, 10, 100, 200), 150);
    // Nothing is clamped: 20 is twice the input range, which gives 100 + 2 * 100 = 300.
    EXPECT_FLOAT_EQ(MathHelp::Remap(20, 0, 10, 100, 200), 300);
}

TEST(SceneHelpers, TimedDeactivationRestartsOnEachActivationAndStopsWithGameTime) {
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject& go = GameObject::Create("hint");
    go.SetActive(false);
    go.AddComponent<SceneObjectDeactivate>().deactivationTime = 3;
    go.SetActive(true);
    engine.RunFrames(60);  // 1 s
    go.SetActive(false);
    go.SetActive(true);
    engine.RunFrames(150);  // 2.5 s after the second activation
    EXPECT_TRUE(go.ActiveSelf());
    TimeManager::TimePaused(true);
    engine.RunFrames(120);
    EXPECT_TRUE(go.ActiveSelf());
    TimeManager::TimePaused(false);
    // 2.5 s were used up before the pause and the 2 s within it do not count, so these 40 frames
    // reach about 3.17 s, past the limit of 3.
    engine.RunFrames(40);
    EXPECT_FALSE(go.ActiveSelf());
}

TEST(SceneHelpers, TimedHideTakesTheChildrenAfterTwoSeconds) {
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject& go = GameObject::Create("toast");
    GameObject& text = GameObject::Create("text", &go.transform());
    go.AddComponent<SceneObjectTimedHide>();
    engine.RunFrames(110);
    EXPECT_TRUE(go.ActiveSelf());
    engine.RunFrames(15);
    EXPECT_FALSE(go.ActiveSelf());
    EXPECT_FALSE(text.ActiveSelf());
}

TEST(SceneHelpers, TimePausedTwiceNeedsOneResume) {
    Engine engine{engine::WithHeadlessDefaults()};
    TimeManager::TimePaused(true);
    TimeManager::TimePaused(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    TimeManager::TimePaused(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(TimeManager::TimeIsPaused);
}

TEST(SceneHelpers, GenericSingletonKeepsTheFirstAndCreatesWhenMissing) {
    Engine engine{engine::WithHeadlessDefaults()};
    Jukebox* first = Jukebox::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), "Jukebox");
    EXPECT_TRUE(first->gameObject().IsPersistent());
    Ref<GameObject> second = &GameObject::Create("another");
    second->AddComponent<Jukebox>();
    engine.RunFrame();
    // The whole extra object goes, not just its component, so such a singleton should not share an
    // object with anything that must survive.
    EXPECT_FALSE(second);
    EXPECT_EQ(Jukebox::Instance(), first);
}

}  // namespace
