// One layer of what the window draws each frame (the 3D scene, then the widgets on top),
// each into the game's area of the window with the GL context current.
#pragma once

namespace engine {

// The game's area in the window's drawable, in GL pixels from the bottom-left: the whole
// drawable.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

class RenderPass {
public:
    virtual ~RenderPass() = default;
    // Every pass of a frame gets this before any of them draws: the place to lay out the
    // frame, so CoversViewport can answer.
    virtual void Prepare(const Viewport& viewport) { (void)viewport; }
    // Whether this frame's drawing hides everything under it (an opaque full-screen layer):
    // the window then leaves out the passes before it.
    virtual bool CoversViewport() const { return false; }
    virtual void Draw(const Viewport& viewport) = 0;
};

}  // namespace engine
