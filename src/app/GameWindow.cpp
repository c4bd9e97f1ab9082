#include "app/GameWindow.h"

namespace app {

std::unique_ptr<engine::SdlWindow> OpenGameWindow(const engine::SdlWindow::Options& options, std::string& error) {
    auto window = engine::SdlWindow::Create(options, error);
    if (!window) return nullptr;
    return window;
}

}  // namespace app
