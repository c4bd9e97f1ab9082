#include "app/GameWindow.h"

#include "platform/gl/SceneRenderer.h"
#include "platform/imgui/UiRenderer.h"

namespace app {

std::unique_ptr<engine::SdlWindow> OpenGameWindow(const engine::SdlWindow::Options& options, std::string& error) {
    auto window = engine::SdlWindow::Create(options, error);
    if (!window) return nullptr;
    window->AddPass(std::make_unique<engine::SceneRenderer>());
    window->AddPass(std::make_unique<engine::UiRenderer>(*window));
    return window;
}

}  // namespace app
