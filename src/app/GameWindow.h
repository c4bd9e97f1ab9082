// The game's window with everything it draws: the 3D scene from the level's camera, then
// the screens' widgets on top.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/SdlWindow.h"

namespace app {

// Null, with the reason, when no window can be opened (no display, no GL).
std::unique_ptr<engine::SdlWindow> OpenGameWindow(const engine::SdlWindow::Options& options, std::string& error);

}  // namespace app
