// The game at every window shape, from a tall phone to a wide desktop: no letterbox, the
// running level's HUD inside the window and clear of the board, and a resize in the middle
// of a run that leaves the run going.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "level/BoardLean.h"
#include "level/LevelMain.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "progress/ScoreManager.h"
#include "ui/GUIRoot.h"
#include "support/WindowedGame.h"

namespace {

using namespace engine;
using E = tiltmaze::GameManager::Events;
using Game = enginetest::WindowedGame;

struct Shape {
    int width, height;
};
// Two portrait shapes of different proportions, and two landscape ones of the same 16:9 at
// different sizes, so both shape and scale vary.
constexpr Shape kShapes[] = {{720, 1280}, {1080, 2400}, {1280, 720}, {1920, 1080}};

// Rows and columns of pixels, from the top-left, as the capture has them.
struct Box {
    float x0, y0, x1, y1;
    // Strict comparisons: boxes that only share an edge, one ending at x = 100 and the other
    // starting there, do not overlap.
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Where a widget is drawn on the screen.
Box ScreenBox(const GameObject& go, float screenHeight) {
    const auto* widget = go.GetComponent<UIWidget>();
    // An object without a widget becomes a box of no size at its position, so the
    // inside-the-window check still applies to that point.
    Vector2 size = widget ? widget->BaseSize() * UISystem::PixelsPerUnit() : Vector2{};
    Vector2 at = UISystem::ScreenPosition(go);
    // Screen positions count up from the bottom and Box counts down from the top: in a window 1280
    // high, y = 1200 becomes 80.
    float top = screenHeight - at.y;
    return {at.x - size.x / 2, top - size.y / 2, at.x + size.x / 2, top + size.y / 2};
}

// Where the board, borders and walls included, shows at rest.
Box BoardBox(float width, float height) {
    auto* lean = FindObjectOfType<tiltmaze::BoardLean>();
    const Camera* camera = lean ? lean->GetComponent<Camera>() : nullptr;
    // Starts inside out so that the first corner sets every side. Returned like this when there is
    // no camera, its width and height are negative and the caller's check on the board's size
    // fails.
    Box box{width, height, 0, 0};
    if (!camera) return box;
    const Vector3 half = lean->boardHalf;
    // The eight corners of the board's block, from the floor at y = 0 up to half.y. Their extremes
    // bound the whole block on screen, since the projection keeps straight edges straight.
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z})
            for (float y : {0.0f, half.y}) {
                Vector3 p = camera->WorldToScreenPoint({x, y, z}, width, height);
                box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
                box.y0 = std::min(box.y0, height - p.y), box.y1 = std::max(box.y1, height - p.y);
            }
    return box;
}

// The share of a picture's outermost rows and columns that are black, as letterbox bars are.
float BlackEdge(const Image& shot) {
    int black = 0, all = 0;
    auto look = [&](int x, int y) {
        const std::uint8_t* p = shot.At(x, y);
        black += p[0] < 10 && p[1] < 10 && p[2] < 10;
        ++all;
    };
    // Every third pixel is enough for bars. At 720 by 1280 that is 2 * 240 + 2 * 427 = 1334
    // samples; a bar along the top alone would blacken at least 240 of them, about 18%.
    for (int x = 0; x < shot.width; x += 3) look(x, 0), look(x, shot.height - 1);
    for (int y = 0; y < shot.height; y += 3) look(0, y), look(shot.width - 1, y);
    return static_cast<float>(black) / static_cast<float>(all);
}

TEST(WindowShapes, EveryScreenFillsTheWindowAndTheHudKeepsClearOfTheBoard) {
    for (Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        Game g(s.width, s.height);
        // Without an engine there is nothing to draw or look up, and the remaining shapes are left
        // out too.
        if (!g.engine) return;
        const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        EXPECT_EQ(BlackEdge(g.Shot()), 0) << "title";
        g.gm->OnEvent(E::GoSelect);
        EXPECT_EQ(BlackEdge(g.Shot()), 0) << "level selection";

        g.RunFirstLevel();
        // Has to hold before anything below: BoardBox needs the running level's camera, and the
        // HUD is looked up by name.
        ASSERT_EQ(g.gui->state(), "Level_Run");
        // The menus allow no black sample at all; here a few dark pixels at the edge may pass, up
        // to 13 of the 1334 at 720 by 1280.
        EXPECT_LT(BlackEdge(g.Shot()), 0.01f) << "running level";
        const Box board = BoardBox(w, h);
        // One direction is enough, as the window's shape decides whether width or height limits
        // the board.
        EXPECT_TRUE(board.x1 - board.x0 > 0.6f * w || board.y1 - board.y0 > 0.6f * h) << "the board fills the view";
        for (const char* name : {"Btn_Pause", "Btn_Calibrate", "CalibrateInfo", "LevelTime", "LevelInfo", "Coins"}) {
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            Box b = ScreenBox(*go, h);
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= w && b.y1 <= h)
                << name << " at " << b.x0 << "," << b.y0 << ".." << b.x1 << "," << b.y1;
            EXPECT_FALSE(b.Overlaps(board)) << name << " covers the board";
        }

        // The level was not played to its end, so the result is set by hand before the win screen
        // is shown.
        tiltmaze::ScoreManager::Instance()->SetLevelStatus(3);
        g.gui->SetGUIState("Level_Win");
        EXPECT_EQ(BlackEdge(g.Shot()), 0) << "win screen";
    }
}

TEST(WindowShapes, AResizeInTheMiddleOfARunLeavesItGoing) {
    Game g(720, 1280);
    if (!g.engine) return;
    g.RunFirstLevel();
    tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
    ASSERT_TRUE(level && level->IsRunning());
    // Position and lens are copied as values, because the objects they come from live on through
    // the resize and are read again after it.
    const Vector3 ball = level->Ball(0)->Position();
    const Camera* camera = FindObjectOfType<tiltmaze::BoardLean>()->GetComponent<Camera>();
    const float portraitLens = camera->fieldOfView;

    g.window->Resize(1920, 1080);
    // A few frames for the new size to reach the layout and the camera, yet few enough that a
    // resting ball has not moved.
    g.engine->RunFrames(5);
    EXPECT_TRUE(level->IsRunning());
    EXPECT_EQ(g.gm->CurrentState(), tiltmaze::GameManager::States::Ingame);
    EXPECT_LT(Vector3::Distance(level->Ball(0)->Position(), ball), 1e-3f);
    EXPECT_NE(camera->fieldOfView, portraitLens) << "framed again for the landscape window";
    // Beyond x = 1720, which no place in the old window, 720 wide, could satisfy.
    EXPECT_GT(UISystem::ScreenPosition(*GameObject::Find("Btn_Pause")).x, 1920 - 200.0f) << "in the new corner";
    EXPECT_EQ(tiltmaze::LevelMain::Instance(), level) << "nothing rebuilt";
}

}  // namespace
