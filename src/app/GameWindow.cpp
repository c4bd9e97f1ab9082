/*
 * Opens the window and adds two drawing passes, the scene before the widgets.
 */
#include "app/GameWindow.h"

#include "gl/SceneRenderer.h"
#include "imgui/UiRenderer.h"

namespace app {

std::unique_ptr<engine::SdlWindow> OpenGameWindow(const engine::SdlWindow::Options& options, std::string& error,
                                                  engine::UiRenderer** widgets) {
    auto window = engine::SdlWindow::Create(options, error);
    if (!window) return nullptr;
    window->AddPass(std::make_unique<engine::SceneRenderer>());
    // The window owns the drawer, so the pointer given out is valid only while the window lives.
    auto& ui = static_cast<engine::UiRenderer&>(window->AddPass(std::make_unique<engine::UiRenderer>(*window)));
    if (widgets) *widgets = &ui;
    return window;
}

}  // namespace app
