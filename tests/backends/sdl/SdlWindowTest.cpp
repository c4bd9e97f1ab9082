// The real window on SDL's offscreen driver: the letterboxed game area, pointer mapping,
// and reading back what the passes drew.
#include <cstdlib>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "sdl/SdlWindow.h"

namespace engine {
namespace {

// Fills its viewport with one shade of green and records how it was drawn, so a test can tell from
// a pixel which pass came last and from the counter whether a pass ran.
class ClearPass final : public RenderPass {
public:
    explicit ClearPass(float g, bool covers = false) : _g(g), _covers(covers) {}
    bool CoversViewport() const override { return _covers; }
    void Draw(const Viewport& viewport) override {
        ++draws;
        seen = viewport;
        // glClear ignores the GL viewport but obeys the scissor box, so the scissor is what
        // confines the fill. It is switched off again afterwards, or it would clip later drawing
        // too.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glClearColor(0, _g, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    Viewport seen;
    int draws = 0;

private:
    float _g;
    bool _covers;
};

// Returns null when creation fails. ASSERT cannot be used in a function that returns a value, so
// each caller has to check the pointer itself.
std::unique_ptr<SdlWindow> OpenWindow(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = SdlWindow::Create({.title = "test", .width = w, .height = h, .hidden = true, .vsync = false}, error);
    EXPECT_TRUE(window) << error;
    return window;
}

TEST(SdlWindowTest, TheGameHasTheWholeWindowAtAnyShape) {
    // Tall, square, wide and very narrow shapes: in none of them may bars be cut from the game's
    // area.
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{800, 800}, std::pair{1280, 720}, std::pair{360, 1000}}) {
        auto window = OpenWindow(w, h);
        ASSERT_TRUE(window);
        const Viewport& v = window->GameViewport();
        EXPECT_EQ(v.x, 0) << w << "x" << h;
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.width, w);
        EXPECT_EQ(v.height, h);
        EXPECT_EQ(window->Width(), w);
        EXPECT_EQ(window->Height(), h);
    }
}

TEST(SdlWindowTest, MapsWindowPointsToGameScreenPixels) {
    // Width and height differ, so mixing them up would show. Screen y is the height less window y:
    // 600 maps to 0, and 0 to 600.
    auto window = OpenWindow(800, 600);
    ASSERT_TRUE(window);
    // Screen y grows upwards from the bottom.
    Vector2 p = window->WindowToScreen(0, 600);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    p = window->WindowToScreen(400, 0);
    EXPECT_FLOAT_EQ(p.x, 400);
    EXPECT_FLOAT_EQ(p.y, 600);
}

TEST(SdlWindowTest, CaptureReadsWhatThePassesDrewInOrder) {
    auto window = OpenWindow(180, 320);
    ASSERT_TRUE(window);
    window->AddPass(std::make_unique<ClearPass>(0.25f));
    // The window owns the pass; the reference serves to inspect it while the window lives.
    auto& top = static_cast<ClearPass&>(window->AddPass(std::make_unique<ClearPass>(1.0f)));
    window->Render();
    Image shot = window->Capture();
    // Checked before reading the pixel, so (90, 160) is known to lie inside the image.
    ASSERT_EQ(shot.width, 180);
    ASSERT_EQ(shot.height, 320);
    EXPECT_EQ(top.seen.width, 180);
    const std::uint8_t* px = shot.At(90, 160);
    EXPECT_EQ(px[0], 0);
    // Full green comes from the pass added last. Drawn in the other order, the 0.25 pass would
    // leave about 64.
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[3], 255);
}

TEST(SdlWindowTest, PassesUnderACoveringPassAreNotDrawn) {
    auto window = OpenWindow(180, 320);
    ASSERT_TRUE(window);
    auto& hidden = static_cast<ClearPass&>(window->AddPass(std::make_unique<ClearPass>(0.25f)));
    // Covers the viewport, so the pass beneath is skipped altogether, while this one and the pass
    // added after it are drawn once each.
    auto& cover = static_cast<ClearPass&>(window->AddPass(std::make_unique<ClearPass>(0.5f, true)));
    auto& top = static_cast<ClearPass&>(window->AddPass(std::make_unique<ClearPass>(1.0f)));
    window->Render();
    EXPECT_EQ(hidden.draws, 0);
    EXPECT_EQ(cover.draws, 1);
    EXPECT_EQ(top.draws, 1);
}

}  // namespace
}  // namespace engine
