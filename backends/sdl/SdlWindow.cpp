/*
 * Opens a window with an OpenGL context through SDL, passes its events to listeners and draws a
 * stack of render passes into it. Create does the whole setup and returns either a working window
 * or null with a reason. PollEvents normally comes before Render in a frame; Capture shares
 * Render's drawing path but reads the pixels back instead of swapping. UpdateViewport refreshes
 * the drawable size and viewport that drawing, capture and pointer conversion share, so it must
 * follow a change of window size. The GL calls expect this window's context to be current.
 */
#include "sdl/SdlWindow.h"

#include <algorithm>
#include <string_view>
#include <cmath>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "WindowManager.h"
#include "platform/Debug.h"

namespace engine {

// Either handle can still be null when Create gives up halfway; the destructor checks both.
struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

// The largest portrait window of the game's shape that fits the usable part of the display.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 720, 1280};
    // On a usable area of 1920x1040 this gives a height of 956 and a width of 538. On one of
    // 600x1280 the width would be 662, so it is cut to 600 and the height follows as 1067.
    height = static_cast<int>(usable.h * 0.92f);
    width = static_cast<int>(std::lround(height * SdlWindow::kAspect));
    if (width > usable.w) {
        width = usable.w;
        height = static_cast<int>(std::lround(width / SdlWindow::kAspect));
    }
    width = std::max(width, 180);
    height = std::max(height, 320);
}

// SDL keeps these attributes globally and reads them when the context is created, so a second
// attempt has to set all three again. Returns null when the driver has no such context.
SDL_GLContext MakeContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

#ifdef __EMSCRIPTEN__
// A page keeps the screen on through the browser's wake lock, which the page asks for.
EM_JS(void, SetPageAwake, (bool awake), {
    if (Module.setScreenAwake) Module.setScreenAwake(awake);
});
#endif

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const Options& options, std::string& error) {
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->_impl = std::make_unique<Impl>();
    Impl& impl = *self->_impl;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = fmt::format("no display to open a window on: {}", SDL_GetError());
            return nullptr;
        }
        // Held for the whole process: otherwise the last window's end unloads the GL driver,
        // the next window loads it again, and its leftovers go unattributed.
        SDL_GL_LoadLibrary(nullptr);
    }
    // The window's pixel format is chosen from these, so they must be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    int width = options.width, height = options.height;
    // One missing dimension replaces both: 400x0 is fitted to the display just like 0x0.
    if (width <= 0 || height <= 0) FitToDisplay(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
    if (!impl.window) {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    const bool esFirst = options.preferGles;
    impl.context = MakeContext(impl.window, esFirst);
    // Records which kind was really made, not which was asked for: with preferGles off, a failed
    // core context followed by a working ES one leaves _gles true.
    self->_gles = esFirst && impl.context != nullptr;
    if (!impl.context) {
        impl.context = MakeContext(impl.window, !esFirst);
        self->_gles = !esFirst && impl.context != nullptr;
    }
    if (!impl.context) {
        error = fmt::format("no OpenGL 3.3 or OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    // The swap interval and RendererName's glGetString calls both act on the current context.
    SDL_GL_MakeCurrent(impl.window, impl.context);
    // True only if the driver accepted the interval; a refusal falls through to an interval of 0
    // below, and VsyncActive then tells the frame loop to cap the rate.
    self->_vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    self->_swapIsEmpty = driver && std::string_view(driver) == "offscreen";
    if (!self->_vsync) SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(impl.window, 180, 320);
    self->UpdateViewport();
    Debug::Log(fmt::format("Window {}x{} on {} ({})", self->_drawableWidth, self->_drawableHeight,
                           self->RendererName(), self->_vsync ? "vsync" : "frame cap"));
    return self;
}

// Also runs for a window that Create abandoned, so the context or the window may be missing.
SdlWindow::~SdlWindow() {
    // Passes hold GL objects: they go while the context still exists.
    if (_impl && _impl->context) SDL_GL_MakeCurrent(_impl->window, _impl->context);
    _passes.clear();
    if (!_impl) return;
    // The screen saver setting belongs to the whole process, and SetSleepAllowed(false) may have
    // left it off.
    SDL_EnableScreenSaver();
    if (_impl->context) SDL_GL_DeleteContext(_impl->context);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
}

void SdlWindow::SetSleepAllowed(bool allowed) {
#ifdef __EMSCRIPTEN__
    SetPageAwake(!allowed);
#endif
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SdlWindow::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// Any mode but None confines the pointer to the window; Locked also switches to relative motion,
// where SDL hides the cursor and reports movement.
void SdlWindow::SetCursorLock(CursorLockMode mode) {
    _cursorLock = mode;
    SDL_SetWindowGrab(_impl->window, mode == CursorLockMode::None ? SDL_FALSE : SDL_TRUE);
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
}

// The pass must not be null. The reference stays valid as more passes are added, since the vector
// moves the pointers and not the passes.
RenderPass& SdlWindow::AddPass(std::unique_ptr<RenderPass> pass) {
    _passes.push_back(std::move(pass));
    return *_passes.back();
}

void SdlWindow::AddEventListener(EventListener listener) { _listeners.push_back(std::move(listener)); }

void SdlWindow::AddNativeEventListener(NativeEventListener listener) {
    // The pointer is good only during the call: the event is a local of PollEvents.
    AddEventListener([listener = std::move(listener)](const SDL_Event& e) { listener(&e); });
}

void SdlWindow::PollEvents() {
    _polledThisFrame = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) _closeRequested = true;
        // Without the repeat check, holding F11 would flip the mode back and forth.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateViewport();
        // Listeners come after the window's own handling, so after a resize they already see the
        // new viewport. They must not add listeners from here: growing the vector would break this
        // loop.
        for (const EventListener& listener : _listeners) listener(event);
    }
}

// The drawable is in pixels and can exceed the window's size on a high-DPI display. The viewport
// stays at least 1x1 even when the drawable is empty.
void SdlWindow::UpdateViewport() {
    SDL_GL_GetDrawableSize(_impl->window, &_drawableWidth, &_drawableHeight);
    // The game lays itself out for any shape: it has the whole drawable.
    _viewport = {0, 0, std::max(_drawableWidth, 1), std::max(_drawableHeight, 1)};
}

// Scales window units to pixels and flips y. With a 360x640 window and a 720x1280 drawable, (90,
// 160) becomes (180, 960).
Vector2 SdlWindow::WindowToScreen(float x, float y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(_impl->window, &windowW, &windowH);
    float sx = windowW > 0 ? static_cast<float>(_drawableWidth) / windowW : 1;
    float sy = windowH > 0 ? static_cast<float>(_drawableHeight) / windowH : 1;
    float px = x * sx - _viewport.x;
    float py = (_drawableHeight - y * sy) - _viewport.y;
    return {px, py};
}

void SdlWindow::ToggleFullscreen() {
    SDL_Window* window = _impl->window;
    // Checked first because SDL's flags know nothing of a full screen made by hand.
    if (_manualFullscreen) {
        Placement was = *_manualFullscreen;
        _manualFullscreen.reset();
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, was.width, was.height);
        SDL_SetWindowPosition(window, was.x, was.y);
        UpdateViewport();
        return;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window, 0);
        UpdateViewport();
        return;
    }
    // Read before anything changes, since this is what the way back restores.
    Placement before{};
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.width, &before.height);
    SDL_Rect display{};
    int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) {
        Debug::Log("Window: no display bounds for full screen: {}", SDL_GetError());
        return;
    }
    if (HasWindowManager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Nobody would act on SDL's full-screen request: X itself moves and sizes a window
        // that no manager frames.
        SDL_SetWindowBordered(window, SDL_FALSE);
        // The display's origin keeps the window on its own monitor, for example (1920, 0) for one
        // to the right of a 1920-wide screen.
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        SDL_RaiseWindow(window);
        _manualFullscreen = before;
    }
    UpdateViewport();
}

bool SdlWindow::Fullscreen() const {
    return _manualFullscreen || (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string SdlWindow::RendererName() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return fmt::format("{}, {}", renderer ? renderer : "?", version ? version : "?");
}

void* SdlWindow::NativeWindow() const { return _impl->window; }
void* SdlWindow::GlContext() const { return _impl->context; }

void SdlWindow::Resize(int width, int height) {
    SDL_SetWindowSize(_impl->window, width, height);
    // Done at once, so Width and Height are right before the size event is polled.
    UpdateViewport();
}

void SdlWindow::DrawPasses() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A scissor left on by a pass would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _drawableWidth, _drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
    // Ends as the index of the last covering pass: if passes 0 and 1 of three cover the viewport,
    // drawing starts at 1. Prepare still runs for the hidden ones.
    std::size_t first = 0;
    for (std::size_t i = 0; i < _passes.size(); ++i) {
        _passes[i]->Prepare(_viewport);
        if (_passes[i]->CoversViewport()) first = i;
    }
    // Software GL pays for every pixel: what an opaque layer hides is not drawn at all.
    for (std::size_t i = first; i < _passes.size(); ++i) {
        // Set again for each pass, as the one before may have changed it.
        glViewport(_viewport.x, _viewport.y, _viewport.width, _viewport.height);
        _passes[i]->Draw(_viewport);
    }
}

void SdlWindow::Render() {
    if (!_polledThisFrame) PollEvents();
    // Cleared so that the next frame polls again, whether the caller or Render does it.
    _polledThisFrame = false;
    DrawPasses();
    SDL_GL_SwapWindow(_impl->window);
    // The offscreen driver's swap does nothing: without a wait, frames pile up in the GL's
    // queue faster than the software rasteriser clears it, and memory grows without bound.
    if (_swapIsEmpty) glFinish();
}

void SdlWindow::Finish() { glFinish(); }

Image SdlWindow::Capture() {
    DrawPasses();
    glFinish();
    Image image;
    image.width = _viewport.width;
    image.height = _viewport.height;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    // The flip below assumes rows of exactly width * 4 bytes, with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame was just drawn to the back buffer and not swapped, so it must be read from there.
    glReadBuffer(GL_BACK);
    glReadPixels(_viewport.x, _viewport.y, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns the bottom row first and the image wants the top one: with a height of 3, row 0
    // is copied from row 2.
    std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&bottomUp[(image.height - 1 - y) * row], row, &image.rgba[y * row]);
    return image;
}

}  // namespace engine
