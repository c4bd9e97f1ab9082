// The scene renderer in a hidden window on SDL's offscreen driver: what it draws where the
// camera says things are, and what it leaves out.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "gl/SceneRenderer.h"
#include "headless/HeadlessBackends.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/Physics.h"
#include "sdl/SdlWindow.h"

namespace engine {
namespace {

using Kind = MeshRenderer::Kind;

// Channels run from 0 to 1, as Patch divides the image's bytes by 255.
struct Rgb {
    float r = 0, g = 0, b = 0;
    // The weights add up to 1, so white gives 1 and pure red only 0.3. Thresholds in the tests are
    // on this scale.
    float Luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
    // The gap between the strongest and weakest channel: 0 for any grey, 1 for pure red. It tells
    // colourless glass from brown wood without regard to brightness.
    float Saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// Tests build a scene with Board and Add, capture it with Shot, then ask At or Peak what shows at
// a world point. Sampling through the camera's projection means a wrong projection fails a test
// just as a wrong colour does.
class SceneRendererTest : public ::testing::Test {
protected:
    explicit SceneRendererTest(bool gles = false) {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before the window is created, since SDL reads it when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = SdlWindow::Create(
            {.title = "scene", .width = 360, .height = 640, .hidden = true, .vsync = false, .preferGles = gles}, error);
        // A constructor can't use the fatal ASSERT macros, so the failure is only recorded and
        // window stays null. That is why the tests begin with ASSERT_TRUE(window).
        if (!window) {
            ADD_FAILURE() << error;
            return;
        }
        // The window takes over the pass and hands back a reference to it. The cast is right
        // because the pass was made as a SceneRenderer in this same statement; the pointer is good
        // only while the window lives.
        scene = &static_cast<SceneRenderer&>(window->AddPass(std::make_unique<SceneRenderer>()));
    }

    // A 6 x 8 board seen from above and in front, as levels are.
    void Board() {
        GameObject& cam = GameObject::Create("GameCamera");
        cam.transform().SetPosition({0, 9, -4});
        // The view runs from (0, 9, -4) along (0, -9, 4), so it meets the board at the origin and
        // the board's middle is in the middle of the picture.
        cam.transform().SetRotation(Quaternion::FromToRotation(Vector3::Forward(), Vector3{0, -9, 4}.Normalized()));
        cam.AddComponent<Camera>();
        board = &GameObject::Create("Board");
        // Centre at -0.25 and height 0.5 put the top of the wood at y = 0, the height the tests
        // use for points on the bare board.
        GameObject& floor = Add("Floor", Kind::Box, {0, -0.25f, 0}, {0.76f, 0.6f, 0.42f, 1});
        floor.SetTag("Ground");
        floor.transform().SetLocalScale({6, 0.5f, 8});
    }
    GameObject& Add(const char* name, Kind kind, Vector3 at, Color color = Color::White(), const char* mesh = "") {
        // Before Board has run there is no parent and the object stands at the root. After it,
        // local positions serve as world positions too, because the board is left at the origin.
        GameObject& go = GameObject::Create(name, board ? &board->transform() : nullptr);
        go.transform().SetLocalPosition(at);
        auto& r = go.AddComponent<MeshRenderer>(kind);
        r.material.color = color;
        r.mesh = mesh;
        return go;
    }
    // A marble as levels make it: drawn as big as its collider.
    GameObject& Ball(Vector3 at) {
        GameObject& ball = Add("Ball", Kind::Sphere, at);
        ball.AddComponent<SphereCollider>(0.25f);
        return ball;
    }
    GameObject& Hole(const char* name, Vector3 at, float radius, Color color) {
        GameObject& h = Add(name, Kind::Cylinder, at, color);
        // The scale is a diameter, hence twice the radius: 0.4 gives a disc 0.8 across, and 0.02
        // keeps it nearly flat.
        h.transform().SetLocalScale({2 * radius, 0.02f, 2 * radius});
        return h;
    }

    // No engine frame is run here, so time stands still between two shots. A test that needs
    // particles to move calls RunFrames first. The health check makes a renderer that failed to
    // set up fail the test at each picture.
    Image Shot() {
        Image image = window->Capture();
        EXPECT_TRUE(scene->Healthy());
        return image;
    }
    // Colours of a small square round where a world point shows.
    std::vector<Rgb> Patch(const Image& image, Vector3 world, int half) {
        std::vector<Rgb> out;
        // There is no screen point without a camera, for instance. That is recorded as a failure
        // and gives an empty patch.
        auto p = SceneRenderer::WorldToScreen(world, window->GameViewport());
        EXPECT_TRUE(p.has_value());
        if (!p) return out;
        // Screen y counts up from the bottom while image rows count down from the top: in a 640
        // pixel picture y = 0 is row 639.
        int cx = static_cast<int>(p->x), cy = image.height - 1 - static_cast<int>(p->y);
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                // Pixels beyond the edge are skipped, so a patch can hold fewer than the (2 * half
                // + 1) squared pixels asked for, or none.
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const std::uint8_t* px = image.At(x, y);
                out.push_back({px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f});
            }
        return out;
    }
    // The mean over the patch, 25 pixels for the usual half of 2, so that one pixel of grain
    // doesn't decide a test. An empty patch gives black: the division sits inside the loop and is
    // never reached with a size of 0.
    Rgb At(const Image& image, Vector3 world, int half = 2) {
        Rgb sum;
        auto patch = Patch(image, world, half);
        for (const Rgb& c : patch) {
            sum.r += c.r / static_cast<float>(patch.size());
            sum.g += c.g / static_cast<float>(patch.size());
            sum.b += c.b / static_cast<float>(patch.size());
        }
        return sum;
    }
    // The brightest pixel rather than the mean, for things smaller than the patch such as a
    // highlight or a puff, which averaging would wash out.
    float Peak(const Image& image, Vector3 world, int half) {
        float peak = 0;
        for (const Rgb& c : Patch(image, world, half)) peak = std::max(peak, c.Luma());
        return peak;
    }

    // Every surface, sprite and burst at once, so that each shader variant gets built and used.
    void EverythingAtOnce() {
        struct Named {
            const char* name;
            Kind kind;
            const char* mesh;
            Vector3 at;
        };
        // Laid out in rows by z so that the pieces stand apart in view. Several entries share a
        // kind and differ only in name or mesh, so both have to be kept when editing.
        const Named all[] = {
            {"Wall", Kind::Box, "", {-2.5f, 0.25f, 3}},
            {"Bolt", Kind::Box, "", {-1.5f, 0.25f, 3}},
            {"Barrier", Kind::Box, "", {-0.5f, 0.25f, 3}},
            {"Gate", Kind::Box, "", {0.5f, 0.25f, 3}},
            {"DiamondLock", Kind::Box, "", {1.5f, 0.25f, 3}},
            {"Hole", Kind::Cylinder, "", {-2.5f, 0.01f, 1.5f}},
            {"WinHole", Kind::Cylinder, "", {-1.5f, 0.01f, 1.5f}},
            {"RestingHole", Kind::Cylinder, "", {-0.5f, 0.01f, 1.5f}},
            {"Ice", Kind::Plane, "", {0.8f, 0.01f, 1.5f}},
            {"RestingZone", Kind::Plane, "", {2.2f, 0.25f, 1.5f}},
            {"StartRing", Kind::Custom, "start ring", {-2.5f, 0.25f, 0}},
            {"Key", Kind::Custom, "key", {-1.5f, 0.25f, 0}},
            {"Diamond", Kind::Custom, "diamond", {-0.5f, 0.25f, 0}},
            {"Decoration", Kind::Custom, "spinner", {0.5f, 0.3f, 0}},
            {"Decoration", Kind::Custom, "pinwheel", {1.5f, 0.3f, 0}},
            {"GateArrow", Kind::Custom, "arrow", {2.5f, 0, 0}},
            {"Shadow", Kind::Plane, "shadow", {-2.5f, 0.15f, -1.5f}},
            {"sparkle", Kind::Plane, "sparkle", {-2.5f, 0.45f, -1.5f}},
            {"circle", Kind::Plane, "glow", {-1.5f, 1.4f, -1.5f}},
            {"Block", Kind::Cylinder, "", {-0.5f, 0.5f, -1.5f}},
        };
        for (const Named& n : all) Add(n.name, n.kind, n.at, {0.6f, 0.7f, 0.9f, 0.9f}, n.mesh);
        Ball({0.5f, 0.25f, -1.5f});
        // The pad is named just "A" and is a grandchild of the board through "Teleporters", with a
        // sprite as its own child. This covers renderers nested deeper than Add makes them.
        GameObject& teleporters = GameObject::Create("Teleporters", &board->transform());
        GameObject& pad = GameObject::Create("A", &teleporters.transform());
        pad.transform().SetLocalPosition({1.5f, 0.01f, -1.5f});
        pad.AddComponent<MeshRenderer>(Kind::Cylinder);
        GameObject& sprite = GameObject::Create("Sprite", &pad.transform());
        sprite.AddComponent<MeshRenderer>(Kind::Plane);
        int style = 0;
        for (auto s : {ParticleBurst::Style::Sparks, ParticleBurst::Style::Aura, ParticleBurst::Style::Poof,
                       ParticleBurst::Style::Stars}) {
            GameObject& fx = GameObject::Create("Effect");
            // The counter spaces the four bursts 1.5 apart, at x = -2.5, -1, 0.5 and 2, in front
            // of the other rows.
            fx.transform().SetPosition({-2.5f + 1.5f * static_cast<float>(style++), 0.3f, -3});
            fx.AddComponent<ParticleBurst>(s, Color::White(), 1.0f);
        }
        // Bursts need engine time to put out particles, and the tests that follow count them. Six
        // frames leave them still playing.
        engine.RunFrames(6);
    }

    // Members are destroyed in reverse order, so the engine and its scene objects go before the
    // window and its GL context. Keep the window declared above the engine.
    std::unique_ptr<SdlWindow> window;
    SceneRenderer* scene = nullptr;
    Engine engine{engine::WithHeadlessDefaults()};
    GameObject* board = nullptr;
};

TEST_F(SceneRendererTest, DrawsTheMarbleWhereTheCameraSeesItAndHolesDark) {
    ASSERT_TRUE(window);
    Board();
    Ball({-1, 0.25f, 0});
    Hole("Hole", {1.5f, 0.01f, 1}, 0.4f, {0.05f, 0.04f, 0.03f, 1});
    Image image = Shot();
    const Vector3 ball{-1, 0.25f, 0}, beside{-2, 0, 0};
    // A marble is white glass on the wood: colourless, with a highlight brighter than any of
    // the board's grain.
    EXPECT_LT(At(image, ball).Saturation() + 0.15f, At(image, beside).Saturation());
    EXPECT_GT(Peak(image, ball, 5), Peak(image, beside, 5) + 0.1f);
    EXPECT_LT(At(image, {1.5f, 0, 1}).Luma(), 0.12f) << "the shaft of a hole is dark";
    // The same x on the bare board, mirrored in z, shows that the darkness belongs to the hole.
    EXPECT_GT(At(image, {1.5f, 0, -1}).Luma(), 0.3f);
    // The picture is a function of the scene: drawn again, it is the same.
    EXPECT_EQ(Shot().rgba, image.rgba);
}

TEST_F(SceneRendererTest, ShowsMaterialColoursAndLeavesHiddenRenderersOut) {
    ASSERT_TRUE(window);
    Board();
    GameObject& red = Add("Block", Kind::Box, {-1.5f, 0.25f, 1}, {0.9f, 0.1f, 0.1f, 1});
    GameObject& blue = Add("Block", Kind::Box, {1.5f, 0.25f, 1}, {0.1f, 0.2f, 0.9f, 1});
    // Two ways of being hidden: here only the component is disabled, in the next line the whole
    // object is inactive.
    Add("Block", Kind::Box, {0, 0.25f, -1.5f}, {0.1f, 0.9f, 0.1f, 1}).GetComponent<MeshRenderer>()->SetEnabled(false);
    Add("Block", Kind::Box, {0, 0.25f, 2}, {0.1f, 0.9f, 0.1f, 1}).SetActive(false);
    Image image = Shot();
    // Half a unit above the centre is the top face of the unit box, which looks towards the
    // camera.
    Rgb r = At(image, red.transform().Position() + Vector3{0, 0.5f, 0});
    Rgb b = At(image, blue.transform().Position() + Vector3{0, 0.5f, 0});
    EXPECT_GT(r.r, std::max(r.g, r.b) + 0.3f);
    EXPECT_GT(b.b, std::max(b.r, b.g) + 0.3f);
    for (Vector3 at : {Vector3{0, 0.5f, -1.5f}, Vector3{0, 0.5f, 2}}) {
        Rgb c = At(image, at);
        // Wood has more red than green, and a block of (0.1, 0.9, 0.1) would turn that round.
        EXPECT_LT(c.g, c.r) << "no green block: it is switched off";
    }
    // A tint at run time shows in the next frame.
    blue.GetComponent<MeshRenderer>()->material.color = {0.1f, 0.85f, 0.15f, 1};
    Rgb now = At(Shot(), blue.transform().Position() + Vector3{0, 0.5f, 0});
    EXPECT_GT(now.g, std::max(now.r, now.b) + 0.3f);
}

TEST_F(SceneRendererTest, AFlashLightLevelIsDarkAwayFromItsGlow) {
    ASSERT_TRUE(window);
    Board();
    // The two points are about 5.2 apart, so a glow of scale 3 leaves the second in the dark while
    // one of scale 30 reaches it.
    const Vector3 lit{-1.5f, 0, -1.5f}, far{1.8f, 0, 2.5f};
    // Taken before the glow exists: adding the glow is what turns the level dark, and this picture
    // is the measure for both later ones.
    Image day = Shot();
    GameObject& glow = Add("circle", Kind::Plane, {lit.x, 1.4f, lit.z}, {1, 0.95f, 0.8f, 0.6f}, "glow");
    glow.transform().SetLocalScale({3, 1, 3});
    Image night = Shot();
    EXPECT_GT(At(night, lit, 4).Luma(), 2.5f * At(night, far, 4).Luma());
    EXPECT_LT(At(night, far, 4).Luma(), 0.5f * At(day, far, 4).Luma());
    // Grown at the win, the light reaches the whole board again.
    glow.transform().SetLocalScale({30, 1, 30});
    EXPECT_GT(At(Shot(), far, 4).Luma(), 0.8f * At(day, far, 4).Luma());
}

TEST_F(SceneRendererTest, BlendsByMaterialAlphaAndPlaysBurstsOnlyWhileActive) {
    ASSERT_TRUE(window);
    Board();
    GameObject& bolt = Add("Bolt", Kind::Box, {0, 0.25f, 2}, {0.5f, 0.7f, 1, 1});
    bolt.transform().SetLocalScale({0.3f, 0.5f, 3});
    GameObject& effect = GameObject::Create("Effect");
    effect.transform().SetPosition({-1.5f, 0.3f, -1});
    effect.AddComponent<ParticleBurst>(ParticleBurst::Style::Poof, Color{1, 0.3f, 1, 1}, 1.0f);
    // Switched off before any frame has run, so the first picture shows the spot without the
    // burst.
    effect.SetActive(false);
    Image before = Shot();
    const Vector3 boltAt{0, 0.5f, 2}, effectAt{-1.5f, 0.5f, -1};

    effect.SetActive(true);
    engine.RunFrames(12);
    bolt.GetComponent<MeshRenderer>()->material.color.a = 0.2f;  // a dead bolt, as Bolt shows it
    Image during = Shot();
    EXPECT_GT(Peak(during, effectAt, 14), Peak(before, effectAt, 14) + 0.1f) << "the puff shows";
    // At full alpha the bolt's colour has a luma of about 0.67. At 0.2 mostly the darker wood
    // shows through.
    EXPECT_LT(At(during, boltAt).Luma() + 0.05f, At(before, boltAt).Luma()) << "the bolt fades";

    engine.RunFrames(60);  // past the burst's second
    Image after = Shot();
    EXPECT_NEAR(Peak(after, effectAt, 14), Peak(before, effectAt, 14), 0.02f) << "a burst that has played is gone";
    EXPECT_EQ(scene->LastFrame().particles, 0);
}

TEST_F(SceneRendererTest, AnUnknownMeshIsABoxWithOneWarning) {
    ASSERT_TRUE(window);
    Board();
    // In place before the first shot, so that it sees the warning when the mesh is first looked
    // up.
    LogCapture log;
    Add("Teapot", Kind::Custom, {-1, 0.25f, 0}, {0.2f, 0.3f, 0.9f, 1}, "teapot");
    Add("Teapot", Kind::Custom, {1, 0.25f, 0}, {0.2f, 0.3f, 0.9f, 1}, "teapot");
    Image image = Shot();
    Shot();
    // Two objects in two pictures still give one line. The quotes belong to the search, so only a
    // message that quotes the mesh name counts.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("\"teapot\"") != std::string::npos; }),
              1);
    Rgb box = At(image, {1, 0.5f, 0});
    EXPECT_GT(box.b, box.r + 0.3f);
}

TEST_F(SceneRendererTest, WithoutACameraOnlyTheBackdropShows) {
    ASSERT_TRUE(window);
    // Board isn't called, so there is no camera. The red block is large enough to fill the view if
    // it were drawn from some default one.
    Add("Block", Kind::Box, {0, 0, 5}, {1, 0, 0, 1}).transform().SetLocalScale({50, 50, 1});
    Image image = Shot();
    // Reads a pixel directly, since Patch needs a camera to find its place. Row 0 is the top, so
    // 60, 320 and 600 run downwards through a picture 640 high.
    auto luma = [&](int x, int y) {
        const std::uint8_t* p = image.At(x, y);
        return Rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    };
    Rgb top = luma(180, 60), middle = luma(180, 320), bottom = luma(180, 600);
    EXPECT_LT(middle.Saturation(), 0.4f) << "no red block";
    EXPECT_GT(top.Luma(), bottom.Luma()) << "lighter above";
    EXPECT_GT(bottom.Luma(), 0.03f) << "not black";
    EXPECT_FALSE(SceneRenderer::WorldToScreen({0, 0, 0}, window->GameViewport()).has_value());
}

TEST_F(SceneRendererTest, BuildsEveryShaderOnDesktopGl) {
    ASSERT_TRUE(window);
    Board();
    EverythingAtOnce();
    Shot();
    EXPECT_GT(scene->LastFrame().particles, 0);
    // The scene has 24 mesh renderers: 20 from the table, the marble, the pad, its sprite and the
    // floor. The limit fails if more than a few are dropped.
    EXPECT_GT(scene->LastFrame().objects, 20);
}

class SceneRendererGlesTest : public SceneRendererTest {
protected:
    SceneRendererGlesTest() : SceneRendererTest(true) {}
};

TEST_F(SceneRendererGlesTest, BuildsEveryShaderOnGles) {
    ASSERT_TRUE(window);
    // GLES is only a preference when the window is made, so a machine without it can end up with
    // desktop GL. Skipping keeps that from passing as a GLES run.
    if (!window->IsGles()) GTEST_SKIP() << "no OpenGL ES context here";
    Board();
    EverythingAtOnce();
    Shot();
    EXPECT_GT(scene->LastFrame().particles, 0);
}

}  // namespace
}  // namespace engine
