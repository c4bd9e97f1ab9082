/*
 * Runs the game in a real window from launch to exit. It opens the window, gathers the backends
 * and hands them to the engine, sets the game up, then starts at the title or at a chosen level.
 * Each turn of the loop polls the level watch, runs one frame and lets the recorder look at the
 * result. The exit status is 1 when no window opens or the chosen level does not launch.
 */
#include "app/PlayGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/Backends.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "app/LevelWatch.h"
#include "app/RouteRecorder.h"
#include "desktop/DesktopServices.h"
#include "imgui/UiRenderer.h"
#include "platform/Clock.h"
#include "platform/Content.h"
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
            // A string_view need not end in a zero byte, so its length is passed as the precision.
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
    // Taken before the window is moved into the backends, because the input and the loop below
    // still need it.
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
    int status = 0;
    {
        // Declared before the watch and the recorder, so it is destroyed after them; the block
        // ends before the sink is cleared, so lines logged during teardown still reach it.
        Engine engine(std::move(backends));
        Random::InitState(LaunchSeed());
        tiltmaze::SetUpGame();
        std::filesystem::path levelFile = Content::PathOf("levels/" + options.level + ".toml");
        std::optional<LevelWatch> watch;
        std::optional<RouteRecorder> recorder;
        if (options.level.empty()) {
            tiltmaze::LaunchGame();
        } else {
            // The watch must register its scene before the level launches, or the launch would not
            // build from the watched version.
            if (options.watch) watch.emplace(options.level, levelFile).Install();
            if (options.recordRoute) recorder.emplace();
            if (!tiltmaze::LaunchAtLevel(options.level, error)) {
                std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
                status = 1;
            }
        }
        auto started = std::chrono::steady_clock::now();
        // A failed launch has set status to 1, so no frame runs.
        while (status == 0 && !Application::IsQuitting() && !screen->CloseRequested()) {
            // Real seconds since the loop began, which go on whatever game time does.
            if (watch) watch->Poll(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            engine.RunFrame();
            if (!recorder) continue;
            recorder->Observe();
            if (std::string note = recorder->TakeNote(); !note.empty()) std::fprintf(stderr, "tiltmaze: %s\n", note.c_str());
            if (auto route = recorder->TakeWon()) {
                // With watch on as well, the rewritten file gets a new time stamp, so a later poll
                // reads it and starts the level again.
                if (WriteRoute(options.level, levelFile, *route, error))
                    std::fprintf(stderr, "tiltmaze: the won run's route (%zu steps) is now the route of %s\n",
                                 route->size(), levelFile.string().c_str());
                else
                    std::fprintf(stderr, "tiltmaze: the route was not written: %s\n", error.c_str());
            }
        }
    }
    Debug::SetSink(nullptr);
    return status;
}

}  // namespace app
