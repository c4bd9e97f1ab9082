// The real pointer path on a real level: a press on the board and a drag steer the ball,
// through the same hit test a mouse or a finger goes through.
#include <cmath>

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelMain.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;

TEST(PointerSteering, DraggingAcrossTheBoardRollsTheBall) {
    Engine engine{engine::WithHeadlessDefaults()};
    engine.Store().SetInt("Age", 20);
    tiltmaze::SetUpGame();
    tiltmaze::LaunchGame();
    engine.RunFrames(120);
    tiltmaze::GUIRoot::Instance()->NewLevel(0, false);
    engine.RunFrames(40);
    GameObject::Find("Tgl_Drag")->GetComponent<UIToggle>()->SetValue(true, true);
    UISystem::Click(*GameObject::Find("Btn_Start"));
    engine.RunFrames(90);
    tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
    ASSERT_TRUE(level && level->IsRunning());
    Rigidbody* ball = level->Ball(0);
    ASSERT_NE(ball, nullptr);

    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    UISystem* ui = GameObject::Find("UIRoot")->GetComponent<UISystem>();
    // The middle of the screen, where a player would put a finger.
    Vector2 at{Screen::Width() * 0.5f, Screen::Height() * 0.5f};
    GameObject* hit = ui->HitTest(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "DragArea");

    // Board x runs to the right of the screen, z up it (away from the player).
    Vector3 velocity;
    auto drag = [&](Vector2 step) {
        Vector3 before = ball->Position();
        Vector2 p = at;
        input.SetPointer(p, true);
        engine.RunFrame();
        for (int i = 0; i < 30; ++i) {
            p = p + step;
            input.SetPointer(p, true);
            engine.RunFrame();
        }
        velocity = ball->Velocity();
        input.SetPointer(p, false);
        engine.RunFrames(10);
        return ball->Position() - before;
    };
    // The ball starts at the left end of the bottom lane, under a wall.
    Vector3 right = drag({8, 0});
    EXPECT_GT(right.x, 0.3f) << right.x << " " << right.z;
    EXPECT_LT(std::abs(right.z), std::abs(right.x));
    drag({-8, 0});
    EXPECT_LT(velocity.x, 0) << "a drag to the left turns the ball back";
}

}  // namespace
