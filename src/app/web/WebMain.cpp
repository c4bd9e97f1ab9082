// The game in a browser page: the canvas window, touch, mouse and keys through SDL, tilt
// from the phone's DeviceMotion, sound through the browser's OpenAL, the store in IndexedDB,
// and the frames driven by the browser's frame callback.
#include <cstdio>
#include <memory>
#include <string_view>

#include <emscripten.h>

#include "app/Backends.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "app/PlayGame.h"
#include "imgui/UiRenderer.h"
#include "platform/Clock.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "sdl/SdlInput.h"
#include "web/DeviceMotion.h"
#include "web/WebServices.h"
#include "web/WebStore.h"

using namespace engine;

namespace {

// The page's content, preloaded into the virtual file system before main runs.
constexpr const char* kContentRoot = "/content";

Engine* g_engine = nullptr;

void Frame() { g_engine->RunFrame(); }

EM_JS(void, JsGameStarted, (), {
    if (Module.onGameStarted) Module.onGameStarted();
});

void Start(std::unique_ptr<WebStore> store) {
    std::string error;
    UiRenderer* widgets = nullptr;
    auto window = app::OpenGameWindow({.title = "tiltmaze", .width = 0, .height = 0, .hidden = false, .vsync = true, .preferGles = true}, error, &widgets);
    if (!window) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return;
    }
    SdlWindow* screen = window.get();
    EngineBackends backends;
    backends.clock = std::make_unique<SteadyClock>();
    backends.services = std::make_unique<WebServices>();
    backends.audio = app::OpenAudioOutput();
    SdlInput::Options inputOptions{.accelerometer = std::make_unique<DeviceMotion>(), .clock = {}};
    auto input = std::make_unique<SdlInput>(*screen, std::move(inputOptions));
    input->SetKeysTaken([widgets] { return widgets && widgets->Typing(); });
    backends.input = std::move(input);
    backends.store = std::move(store);
    backends.window = std::move(window);
    // The page lives as long as the tab: the engine is never torn down.
    g_engine = new Engine(std::move(backends));
    Random::InitState(app::LaunchSeed());
    tiltmaze::SetUpGame();
    tiltmaze::LaunchGame();
    JsGameStarted();
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace

int main() {
    Debug::SetSink([](std::string_view line) {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    Content::SetRoot(kContentRoot);
    WebStore::Open(Start);
    return 0;
}
