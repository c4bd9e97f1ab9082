// Whether a window manager runs that honours full-screen requests. Only X can be without
// one (a bare X server, a kiosk); other systems always place windows themselves. Apart from
// the window so that Xlib's macros stay out of it.
#pragma once

struct SDL_Window;

namespace engine {

bool HasWindowManager(SDL_Window* window);

}  // namespace engine
