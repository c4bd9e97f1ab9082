// The 3D layer of the window: draws the loaded scenes from the main camera (every visible
// MeshRenderer in the look its kind, mesh and role call for, the effects' particle bursts,
// a backdrop), or only a backdrop when no camera exists (menus draw their widgets over it).
// A frame depends on nothing but the scene and the game clock, so a capture is repeatable.
#pragma once

#include <memory>
#include <optional>

#include "platform/Math.h"
#include "platform/RenderPass.h"

namespace engine {

class SceneRenderer final : public RenderPass {
public:
    SceneRenderer();
    // Frees its GL objects: the context must be current (the window sees to that).
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs the GL context current, as the window has it during its passes.
    void Draw(const Viewport& viewport) override;

    // Where a world point shows in the game area, in pixels from its bottom-left (as Input
    // reports the pointer); none without a camera or behind it.
    static std::optional<Vector2> WorldToScreen(Vector3 world, const Viewport& viewport);

    struct FrameStats {
        int objects = 0;  // renderers drawn
        int particles = 0;
        int drawCalls = 0;
        double cpuMilliseconds = 0;  // gathering, sorting and issuing, not the GPU's work
    };
    const FrameStats& LastFrame() const;
    // False once a shader failed to build (the log says which); its surfaces are left out.
    bool Healthy() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
