#include "app/PlayGame.h"

#include <cstdio>
#include <cstdlib>

#include "app/Backends.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "desktop/DesktopServices.h"
#include "imgui/UiRenderer.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "sdl/SdlInput.h"

namespace app {

using namespace engine;

int RunGame(const PlayOptions& options) {
    if (options.verbose)
        Debug::SetSink([](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    // With no display SDL quietly picks its offscreen driver: the game would run unseen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "tiltmaze: no display to open the window on (DISPLAY is not set; try xvfb-run)\n");
        return 1;
    }
    std::string error;
    UiRenderer* widgets = nullptr;
    auto window = OpenGameWindow({.width = options.width, .height = options.height}, error, &widgets);
    if (!window) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return 1;
    }
    SdlWindow* screen = window.get();

    EngineBackends backends;
    backends.clock = std::make_unique<SteadyClock>();
    backends.services = std::make_unique<DesktopServices>();
    backends.audio = OpenAudioOutput();
    auto input = std::make_unique<SdlInput>(*screen, SdlInput::Options{.accelerometer = FindExtraAccelerometer(), .clock = {}});
    input->SetKeysTaken([widgets] { return widgets && widgets->Typing(); });
    backends.input = std::move(input);
    backends.store = OpenStore(options.dataDir.empty() ? KeyValueStore::DefaultDirectory() : options.dataDir);
    backends.window = std::move(window);
    {
        Engine engine(std::move(backends));
        Random::InitState(LaunchSeed());
        tiltmaze::SetUpGame();
        tiltmaze::LaunchGame();
        while (!Application::IsQuitting() && !screen->CloseRequested()) engine.RunFrame();
    }
    Debug::SetSink(nullptr);
    return 0;
}

}  // namespace app
