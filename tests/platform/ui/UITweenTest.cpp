/*
 * Plays a position tween on one panel in a headless engine and reads the panel's local x after a
 * known number of frames. The fixture's helper attaches the tween with fixed end points; the tests
 * then run frames, stop the game clock or call the tween directly. A parameterised table covers
 * the play styles, and single tests cover replay, enabling, paused time and direct sampling of
 * scale and colour.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/Widgets.h"

using namespace engine;

namespace {

// The headless clock runs 60 frames a second; these tweens take half a second (30 frames)
// from x = 0 to x = 10.
class UITweenTest : public ::testing::Test {
protected:
    // The fields are filled in after AddComponent, which works because no frame runs in between.
    // `from` is left at its default, which the tests expect to be x = 0.
    TweenPosition& Tween(Tweener::Style style, float delay = 0) {
        auto& t = go.AddComponent<TweenPosition>();
        t.to = {10, 0, 0};
        t.duration = 0.5f;
        t.delay = delay;
        t.style = style;
        return t;
    }
    float X() const { return go.transform().LocalPosition().x; }

    // Declared before `go` because members are initialised in this order, so the engine exists
    // when Create runs.
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject& go = GameObject::Create("Panel");
};

struct Case {
    const char* what;
    Tweener::Style style;
    float delay;
    int frames;
    float x;
    bool forward;
    bool running;
};

class UITweenStyleTest : public UITweenTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UITweenStyleTest, PlaysByItsStyle) {
    const Case& c = GetParam();
    auto& tween = Tween(c.style, c.delay);
    engine.RunFrames(c.frames);
    EXPECT_NEAR(X(), c.x, 1e-3f);
    EXPECT_EQ(tween.PlaysForward(), c.forward);
    EXPECT_EQ(tween.Enabled(), c.running);
}

// At 30 frames a run, frame 45 of a ping-pong is 30 out and 15 back, so x = 5 going backwards;
// frame 75 is 30 + 30 + 15, so x = 5 going forwards again. A delay of 0.25 s uses up 15 of its 30
// frames and leaves 15 for moving.
INSTANTIATE_TEST_SUITE_P(UITween, UITweenStyleTest,
                         ::testing::Values(Case{"once_halfway", Tweener::Style::Once, 0, 15, 5, true, true},
                                           Case{"once_ends_and_disables", Tweener::Style::Once, 0, 45, 10, true, false},
                                           Case{"delay_first", Tweener::Style::Once, 0.25f, 30, 5, true, true},
                                           Case{"loop_starts_over", Tweener::Style::Loop, 0, 45, 5, true, true},
                                           Case{"pingpong_turns_round", Tweener::Style::PingPong, 0, 45, 5, false, true},
                                           Case{"pingpong_back_home", Tweener::Style::PingPong, 0, 75, 5, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(UITweenTest, ResetAndPlayAgainInEitherDirection) {
    auto& tween = Tween(Tweener::Style::Once);
    int finished = 0;
    tween.onFinished.Add([&] { ++finished; });
    engine.RunFrames(40);
    ASSERT_FALSE(tween.Enabled());

    tween.PlayReverse();  // from the end back to `from`
    engine.RunFrames(15);
    EXPECT_NEAR(X(), 5, 1e-3f);
    engine.RunFrames(20);
    EXPECT_NEAR(X(), 0, 1e-3f);

    tween.PlayForward();
    tween.ResetToBeginning();
    EXPECT_NEAR(X(), 0, 1e-3f);
    engine.RunFrames(40);
    EXPECT_NEAR(X(), 10, 1e-3f);
    tween.PlayForward();  // a finished one-shot played again starts over
    engine.RunFrame();
    EXPECT_LT(X(), 1);
    // One finish each for the first run, the reverse run and the run after the reset. The last
    // replay has had one frame and has not ended.
    EXPECT_EQ(finished, 3);
}

TEST_F(UITweenTest, EnablingStartsIt) {
    auto& tween = Tween(Tweener::Style::Once);
    tween.SetEnabled(false);
    engine.RunFrames(15);
    // Frames spent disabled do not count: 15 more after enabling give 5, not 10.
    EXPECT_EQ(X(), 0);
    tween.SetEnabled(true);
    engine.RunFrames(15);
    EXPECT_NEAR(X(), 5, 1e-3f);
}

TEST_F(UITweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    auto& menu = Tween(Tweener::Style::Once);
    // Sits on its own object so that X() still reads the panel's tween alone.
    auto& other = GameObject::Create("World").AddComponent<TweenPosition>();
    other.to = {10, 0, 0};
    other.ignoreTimeScale = false;
    Time::SetTimeScale(0);
    engine.RunFrames(15);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_TRUE(menu.Enabled());
    EXPECT_EQ(other.transform().LocalPosition().x, 0);
}

TEST_F(UITweenTest, ScaleAndColorSample) {
    auto& scale = go.AddComponent<TweenScale>();
    scale.from = {1, 1, 1};
    scale.to = {2, 3, 1};
    auto& label = go.AddComponent<UILabel>("Paused");
    auto& fade = go.AddComponent<TweenColor>();
    fade.from = Color::Clear();
    fade.to = {1, 0.5f, 0, 1};
    scale.Sample(0.5f);
    fade.Sample(0.5f);
    // Halfway values: 1 to 2 gives 1.5 and 1 to 3 gives 2. Halves and quarters are exact in
    // binary, so plain equality works.
    EXPECT_EQ(go.transform().LocalScale(), (Vector3{1.5f, 2, 1}));
    EXPECT_EQ(label.color, (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(scale.Factor(), 0);  // sampling shows, it does not move the tween on
}

}  // namespace
