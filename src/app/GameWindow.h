// The game's window with everything it draws: the 3D scene from the level's camera, then
// the screens' widgets on top.
#pragma once

#include <memory>
#include <string>

#include "sdl/SdlWindow.h"

namespace engine {
class UiRenderer;
}

namespace app {

// Null, with the reason, when no window can be opened (no display, no GL). `widgets`, when
// given, learns the widget drawer (the window keeps it).
std::unique_ptr<engine::SdlWindow> OpenGameWindow(const engine::SdlWindow::Options& options, std::string& error,
                                                  engine::UiRenderer** widgets = nullptr);

}  // namespace app
