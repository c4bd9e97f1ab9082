// A window that other backends draw into and listen to without knowing its library: the
// widget renderer takes the native window and GL context from it and hears its events.
#pragma once

#include <functional>

namespace engine {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The library's own window and GL context (an SDL_Window* and SDL_GLContext on SDL).
    virtual void* NativeWindow() const = 0;
    virtual void* GlContext() const = 0;
    virtual bool IsGles() const = 0;
    // Every event the window drains, as the library's own event (an SDL_Event on SDL), in
    // the order the listeners were added.
    using NativeEventListener = std::function<void(const void* nativeEvent)>;
    virtual void AddNativeEventListener(NativeEventListener listener) = 0;
};

}  // namespace engine
