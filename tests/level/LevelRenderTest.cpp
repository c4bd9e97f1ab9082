// Real levels as the scene renderer draws them: the whole game with a hidden window on
// SDL's offscreen driver as its screen.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <type_traits>

#include <gtest/gtest.h>

#include "app/CheckLevels.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "gl/SceneRenderer.h"
#include "headless/HeadlessBackends.h"
#include "level/ArrowOut.h"
#include "level/Bolt.h"
#include "level/Diamond.h"
#include "level/HoleColliders.h"
#include "level/IceCollision.h"
#include "level/KeyCollision.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "level/Lock.h"
#include "level/TeleportCollision.h"
#include "level/y_rotater.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"
#include "progress/SettingsManager.h"
#include "sdl/SdlWindow.h"
#include "support/Pictures.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;

// Owns a whole game drawing into a hidden 360 x 640 window. A test checks that the engine exists,
// calls Open for a level, then compares pixels of captured pictures at places projected from world
// positions.
class LevelRenderTest : public ::testing::Test {
protected:
    LevelRenderTest() {
        // The last argument 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        auto made =
            SdlWindow::Create({.title = "level", .width = 360, .height = 640, .hidden = true, .vsync = false}, error);
        if (!made) {
            // ASSERT macros cannot be used in a constructor, so a failed window is only recorded
            // here and the engine stays null. That is why each test starts with
            // ASSERT_TRUE(engine).
            ADD_FAILURE() << error;
            return;
        }
        // The raw pointers are taken before the window is moved into the backends. The move hands
        // over ownership but leaves the window at the same address, so they hold as long as the
        // engine keeps it.
        window = made.get();
        scene = &static_cast<SceneRenderer&>(window->AddPass(std::make_unique<SceneRenderer>()));
        EngineBackends backends;
        backends.window = std::move(made);
        engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
        tiltmaze::LaunchToTitle(*engine);
    }

    // Opens the level and starts its run; the start rings sink for a second.
    void Open(const std::string& name) {
        int index = tiltmaze::LevelIndex(name);
        ASSERT_GE(index, 0) << name;
        tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", index);
        // The level is opened first and gets a few frames before the run is started; the instance
        // and its ball are read only after the run's first 60 frames.
        engine->RunFrames(3);
        tiltmaze::GameManager::Instance()->OnEvent(tiltmaze::GameManager::Events::LevelRun);
        engine->RunFrames(60);
        level = tiltmaze::LevelMain::Instance();
        // A failed ASSERT leaves only Open, not the test that called it, so a caller that must not
        // go on with a missing level checks HasFatalFailure afterwards.
        ASSERT_TRUE(level && level->Ball(0));
    }

    struct Rgb {
        float r = 0, g = 0, b = 0;
        // The weights add up to 1, so black gives 0 and white gives 1, and the thresholds in the
        // tests are fractions of full brightness.
        float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
    };
    // The mean colour round where a world point shows, and the brightest pixel there.
    std::pair<Rgb, float> Look(const Image& image, Vector3 world, int half = 3) {
        auto p = SceneRenderer::WorldToScreen(world, window->GameViewport());
        EXPECT_TRUE(p.has_value());
        Rgb mean;
        float peak = 0;
        if (!p) return {mean, peak};
        // Projected heights count from the bottom and image rows from the top, so y is flipped: in
        // a picture 640 high, a height of 100 is row 539.
        int cx = static_cast<int>(p->x), cy = image.height - 1 - static_cast<int>(p->y), n = 0;
        // The default half of 3 reads a 7 x 7 square. It is cut off at the picture's edges, and if
        // nothing of it is left, n stays 0 and the result is black with a peak of 0.
        for (int y = std::max(cy - half, 0); y <= std::min(cy + half, image.height - 1); ++y)
            for (int x = std::max(cx - half, 0); x <= std::min(cx + half, image.width - 1); ++x, ++n) {
                const std::uint8_t* px = image.At(x, y);
                Rgb c{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
                mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b};
                peak = std::max(peak, c.Luma());
            }
        if (n) mean = {mean.r / n, mean.g / n, mean.b / n};
        return {mean, peak};
    }

    // Whether hiding the object's renderers changes the picture where it stands: it is drawn,
    // and drawn in its place.
    bool DrawnInPlace(GameObject& go) {
        std::vector<MeshRenderer*> all, shown;
        go.GetComponentsInChildren(all);
        // Only the visible renderers are collected, since all that are collected get switched on
        // again at the end; a hidden one must not appear through this check.
        for (MeshRenderer* r : all)
            if (r->Visible()) shown.push_back(r);
        if (shown.empty()) return false;
        // No frame is run between the two captures, so the game does not move on and the hidden
        // renderers account for the difference.
        Image with = window->Capture();
        for (MeshRenderer* r : shown) r->SetEnabled(false);
        Image without = window->Capture();
        for (MeshRenderer* r : shown) r->SetEnabled(true);
        // Any of its visible parts will do: a lock's bar stands apart from the lock's root.
        for (MeshRenderer* r : shown) {
            auto p = SceneRenderer::WorldToScreen(r->transform().Position(), window->GameViewport());
            if (!p) continue;
            int x = static_cast<int>(p->x), y = with.height - 1 - static_cast<int>(p->y);
            if (enginetest::ChangedPixels(with, without, x, y, 10) >= 10) return true;
        }
        return false;
    }

    // Declared before the engine and therefore destroyed after it, so it is still there while the
    // engine shuts down.
    LogCapture quiet;
    // Window and scene are borrowed: the window is handed to the engine through its backends, and
    // the scene renderer is one of the window's passes.
    SdlWindow* window = nullptr;
    SceneRenderer* scene = nullptr;
    std::unique_ptr<Engine> engine;
    // Set anew by each Open; a pointer kept from the level before must not be used after that.
    tiltmaze::LevelMain* level = nullptr;
};

TEST_F(LevelRenderTest, TheFirstLevelShowsItsMarbleTargetAndHole) {
    ASSERT_TRUE(engine);
    Open("level10");
    Image image = window->Capture();
    EXPECT_TRUE(scene->Healthy());
    Vector3 ball = level->Ball(0)->Position();
    auto [marble, shine] = Look(image, ball);
    // The wood is sampled 1.2 to the side of the marble and 0.25 lower, which takes the point from
    // the height of the ball's centre down to the floor.
    auto [wood, grain] = Look(image, ball + Vector3{1.2f, -0.25f, 0});
    EXPECT_GT(shine, grain + 0.1f) << "the marble's highlight outshines the board";
    // Red minus blue measures how warm a colour is: near 0 for white or grey, large for orange.
    EXPECT_LT(marble.r - marble.b, wood.r - wood.b) << "white glass on orange wood";
    GameObject* target = GameObject::Find("WinHole");
    GameObject* hole = GameObject::Find("Hole");
    ASSERT_TRUE(target && hole);
    Rgb glow = Look(image, target->transform().Position()).first;
    EXPECT_GT(glow.g, glow.r + 0.1f) << "the target glows in its own green";
    EXPECT_LT(Look(image, hole->transform().Position()).first.Luma(), 0.12f) << "a hole is dark";
}

TEST_F(LevelRenderTest, AFlashLightLevelIsLitOnlyRoundTheMarble) {
    ASSERT_TRUE(engine);
    Open("level126");
    Image image = window->Capture();
    EXPECT_TRUE(scene->Healthy());
    Vector3 ball = level->Ball(0)->Position();
    // One spot lies on the floor close to the marble, the other across the board and 5 further
    // along: with a ball at x = 2 they would be at x = 2.7 and x = -1.6.
    Vector3 near{ball.x + 0.7f, 0, ball.z}, far{-ball.x * 0.8f, 0, ball.z + 5};
    // A half of 4 averages 81 pixels, so that a single line of grain weighs little in the
    // comparison.
    float lit = Look(image, near, 4).first.Luma(), dark = Look(image, far, 4).first.Luma();
    EXPECT_GT(lit, 2.5f * dark) << "lit " << lit << ", dark " << dark;
    // Far from the light, the target still glows.
    GameObject* target = GameObject::Find("WinHole");
    ASSERT_TRUE(target);
    Rgb glow = Look(image, target->transform().Position()).first;
    EXPECT_GT(glow.g, glow.r + 0.25f);
    EXPECT_GT(glow.Luma(), 3 * dark) << "glow " << glow.Luma() << ", dark " << dark;
}

// Every kind of level element, in the first level that has one, is drawn where it stands.
TEST_F(LevelRenderTest, EveryKindOfElementIsDrawnInItsPlace) {
    ASSERT_TRUE(engine);
    struct Kind {
        const char* name;
        std::function<GameObject*()> find;
        std::string level;  // where it was checked
        bool drawn = false;
    };
    // The argument is a null pointer that carries nothing but its type; it is never dereferenced.
    // The lambda returned searches for that component afresh at each call, so it works for
    // whichever level is open.
    auto first = [](auto* typeTag) {
        return [typeTag]() -> GameObject* {
            using T = std::remove_pointer_t<decltype(typeTag)>;
            std::vector<T*> found;
            FindObjectsOfType(found);
            for (T* c : found)
                if (c->gameObject().ActiveInHierarchy()) return &c->gameObject();
            return nullptr;
        };
    };
    std::vector<Kind> kinds{
        {"hole", first(static_cast<tiltmaze::Game_HoleCollider*>(nullptr)), "", false},
        {"target hole", first(static_cast<tiltmaze::Game_WinHoleCollider*>(nullptr)), "", false},
        {"key", first(static_cast<tiltmaze::KeyCollision*>(nullptr)), "", false},
        {"lock", first(static_cast<tiltmaze::Lock*>(nullptr)), "", false},
        {"bolt", first(static_cast<tiltmaze::Bolt*>(nullptr)), "", false},
        {"diamond", first(static_cast<tiltmaze::Diamond*>(nullptr)), "", false},
        {"teleporter", first(static_cast<tiltmaze::TeleportCollision*>(nullptr)), "", false},
        {"ice", first(static_cast<tiltmaze::IceCollision*>(nullptr)), "", false},
        {"one-way gate", first(static_cast<tiltmaze::ArrowOut*>(nullptr)), "", false},
        {"decoration", first(static_cast<tiltmaze::y_rotater*>(nullptr)), "", false},
    };
    for (const std::string& name : app::LevelFileNames()) {
        // Opening levels ends as soon as every kind has been met, so the later levels may not be
        // loaded at all.
        if (std::all_of(kinds.begin(), kinds.end(), [](const Kind& k) { return !k.level.empty(); })) break;
        Open(name);
        if (HasFatalFailure()) return;
        for (Kind& k : kinds) {
            // The first level with a kind settles it: a kind that is not drawn there fails, even
            // if a later level would show it.
            if (!k.level.empty()) continue;
            if (GameObject* go = k.find()) {
                k.level = name;
                k.drawn = DrawnInPlace(*go);
            }
        }
    }
    for (const Kind& k : kinds) {
        EXPECT_FALSE(k.level.empty()) << "no level has a " << k.name;
        // A kind that was found nowhere passes here, because the line above has already reported
        // it.
        EXPECT_TRUE(k.level.empty() || k.drawn) << "the " << k.name << " of " << k.level << " is not drawn in its place";
    }
}

// Under the floor things fade into the dark of a hole; a ball that rolled off the board falls
// beside it, in the light.
TEST_F(LevelRenderTest, ABallFallingBesideTheBoardStaysInTheLight) {
    ASSERT_TRUE(engine);
    // The small board is registered under a name the level list knows, so that Open can find its
    // index and start it like any other level.
    Scenes::Register("level10", [](std::string& error) {
        auto d = tiltmaze::LevelFile::Parse(R"(name = "level10"
[board]
width = 6
depth = 6
border = false
camera = [0, 10, -3]
[[ball]]
at = [0, 0]
[[win_hole]]
at = [2, 2]
)",
                                            "level10.toml", 6, error);
        if (d) tiltmaze::LevelBuilder::Build(*d);
        return d.has_value();
    });
    Open("level10");
    if (HasFatalFailure()) return;
    Rigidbody* ball = level->Ball(0);
    // Frozen, the ball stays where it is put while the frames run. The board ends at x = 3, so 3.6
    // is beside it, and -1.2 is below its floor.
    ball->SetConstraints(RigidbodyConstraints::FreezeAll);
    ball->SetPosition({3.6f, -1.2f, 0});
    engine->RunFrames(2);
    // Its twinkle alone would pass for a lit marble.
    if (GameObject* sparkle = level->Sparkle(0)) sparkle->SetActive(false);
    engine->RunFrames(1);
    Image image = window->Capture();
    auto [marble, shine] = Look(image, ball->Position());
    EXPECT_GT(shine, 0.7f) << "a falling marble keeps its highlight";
    EXPECT_GT(marble.Luma(), 0.5f);
}

// What a player looks for, the marble, a key and a diamond, is big enough on the small screen
// and stands out of the wood around it: the picture there changes far more than the grain does.
TEST_F(LevelRenderTest, TheMarbleKeysAndDiamondsStandOutOfTheWood) {
    ASSERT_TRUE(engine);
    Open("level118");
    if (HasFatalFailure()) return;
    // The spread between the darkest and brightest pixel of a square, as a measure of contrast; a
    // point that cannot be projected counts as 0.
    auto range = [&](const Image& image, Vector3 at, int half) {
        auto p = SceneRenderer::WorldToScreen(at, window->GameViewport());
        float lo = 1, hi = 0;
        if (!p) return 0.0f;
        int cx = static_cast<int>(p->x), cy = image.height - 1 - static_cast<int>(p->y);
        for (int y = std::max(cy - half, 0); y <= std::min(cy + half, image.height - 1); ++y)
            for (int x = std::max(cx - half, 0); x <= std::min(cx + half, image.width - 1); ++x) {
                const std::uint8_t* px = image.At(x, y);
                Rgb c{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
                lo = std::min(lo, c.Luma());
                hi = std::max(hi, c.Luma());
            }
        return hi - lo;
    };
    struct Thing {
        const char* name;
        GameObject* go;
        float radius;  // of its collider
    };
    std::vector<tiltmaze::KeyCollision*> keys;
    std::vector<tiltmaze::Diamond*> gems;
    FindObjectsOfType(keys);
    FindObjectsOfType(gems);
    // The list below takes the front of both vectors, which must not be empty.
    ASSERT_FALSE(keys.empty() || gems.empty());
    const Thing things[] = {{"marble", &level->Ball(0)->gameObject(), 0.25f},
                            {"key", &keys.front()->gameObject(), 0.25f},
                            {"diamond", &gems.front()->gameObject(), 0.22f}};
    // The sparkle would add bright pixels that are not the marble's own.
    if (GameObject* sparkle = level->Sparkle(0)) sparkle->SetActive(false);
    engine->RunFrames(1);
    for (const Thing& t : things) {
        SCOPED_TRACE(t.name);
        Vector3 at = t.go->transform().Position();
        // Projecting the two ends of the diameter gives the size in pixels at this level's own
        // camera distance.
        auto a = SceneRenderer::WorldToScreen(at - Vector3{t.radius, 0, 0}, window->GameViewport());
        auto b = SceneRenderer::WorldToScreen(at + Vector3{t.radius, 0, 0}, window->GameViewport());
        ASSERT_TRUE(a && b);
        const float across = std::fabs(b->x - a->x);
        EXPECT_GE(across, 8.0f) << "pixels across at 360 x 640";
        // The square must reach past the object to take in wood as well: 20 pixels across give a
        // half of 14, a square of 29 pixels against the object's 20.
        const int half = static_cast<int>(across * 0.7f);
        Image with = window->Capture();
        std::vector<MeshRenderer*> looks;
        t.go->GetComponentsInChildren(looks);
        for (MeshRenderer* r : looks) r->SetEnabled(false);
        Image without = window->Capture();
        for (MeshRenderer* r : looks) r->SetEnabled(true);
        // Both squares cover the same place, with the object and without it, so the grain's own
        // contrast is measured exactly where the object stood.
        const float seen = range(with, at, half), grain = range(without, at, half);
        EXPECT_GT(seen, grain + 0.5f) << "contrast " << seen << " against the grain's " << grain;
    }
}

}  // namespace
