// The game's window on SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 where core GL
// is missing). It opens portrait, 9:16, fitted to the display; the game fills the window at
// whatever shape it is given, and Screen::Width/Height report the whole drawable.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/RenderPass.h"
#include "platform/Window.h"
#include "platform/WindowHost.h"

union SDL_Event;

namespace engine {

class SdlWindow final : public WindowBackend, public WindowHost {
public:
    struct Options {
        std::string title = "tiltmaze";
        // Drawable size in pixels; 0 fits a portrait 9:16 window to the display.
        int width = 0;
        int height = 0;
        bool hidden = false;  // screenshots, previews, tests
        bool vsync = true;
        bool preferGles = false;  // OpenGL ES 3.0 first, as phones have it; desktop GL if missing
    };
    static constexpr float kAspect = 9.0f / 16.0f;

    // Null, with the reason, when there is no display or no GL.
    static std::unique_ptr<SdlWindow> Create(const Options& options, std::string& error);
    ~SdlWindow() override;

    int Width() const override { return _viewport.width; }
    int Height() const override { return _viewport.height; }
    void SetSleepAllowed(bool allowed) override;
    void SetCursorVisible(bool visible) override;
    void SetCursorLock(CursorLockMode mode) override;
    // What the game asked for: the input reads the mouse as a tilt while it is Locked.
    CursorLockMode CursorLock() const { return _cursorLock; }
    // Draws the passes in order and shows the frame.
    void Render() override;

    // Passes draw back to front; the window owns them.
    RenderPass& AddPass(std::unique_ptr<RenderPass> pass);

    // Drains SDL's queue once per frame: the window handles its own events (size, F11,
    // close) and hands every event to the listeners (the input backend, the widget drawer).
    // Render drains it itself when nobody did during the frame.
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener);
    void PollEvents();
    bool CloseRequested() const { return _closeRequested; }

    // A point of the window (SDL's mouse coordinates, from the top-left) in game-screen
    // pixels (from the bottom-left of the game area), as Input reports the pointer.
    Vector2 WindowToScreen(float x, float y) const;
    const Viewport& GameViewport() const { return _viewport; }

    // Desktop full screen; where no window manager honours it, the window is made
    // borderless and as large as the display by hand, and put back as it was after.
    void ToggleFullscreen();
    bool Fullscreen() const;
    // Whether buffer swaps wait for the display; without it the frame loop caps the rate.
    bool VsyncActive() const { return _vsync; }
    bool IsGles() const override { return _gles; }
    std::string RendererName() const;
    // SDL_Window* and SDL_GLContext, for backends that draw through other libraries.
    void* NativeWindow() const override;
    void* GlContext() const override;
    void AddNativeEventListener(NativeEventListener listener) override;

    // Waits until the GL has drawn everything asked of it (honest frame timing: offscreen
    // swaps return at once).
    void Finish();
    // Draws the passes once more and reads back the game area, without showing it.
    Image Capture();
    // Resizes the drawable (hidden windows and tests; a player drags the border).
    void Resize(int width, int height);

private:
    SdlWindow() = default;
    void UpdateViewport();
    void DrawPasses();

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<std::unique_ptr<RenderPass>> _passes;
    std::vector<EventListener> _listeners;
    Viewport _viewport;
    int _drawableWidth = 0, _drawableHeight = 0;
    bool _vsync = false;
    bool _gles = false;
    bool _swapIsEmpty = false;  // SDL's offscreen driver shows nothing on a swap
    bool _polledThisFrame = false;
    bool _closeRequested = false;
    CursorLockMode _cursorLock = CursorLockMode::None;
    // The window's place before full screen by hand; empty while not in it.
    struct Placement {
        int x, y, width, height;
    };
    std::optional<Placement> _manualFullscreen;
};

}  // namespace engine
