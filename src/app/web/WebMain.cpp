// The game in a browser page: the canvas window, touch, mouse and keys through SDL, tilt
// from the phone's DeviceMotion, sound through the browser's OpenAL, the store in IndexedDB,
// and the frames driven by the browser's frame callback.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <emscripten.h>

#include "app/Backends.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "app/PlayGame.h"
#include "app/SessionTargets.h"
#include "imgui/UiRenderer.h"
#include "level/LevelMain.h"
#include "platform/Clock.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "sdl/SdlInput.h"
#include "web/DeviceMotion.h"
#include "web/WebServices.h"
#include "web/WebStore.h"

using namespace engine;

namespace {

// The page's content, preloaded into the virtual file system before main runs.
constexpr const char* kContentRoot = "/content";

Engine* g_engine = nullptr;
UiRenderer* g_widgets = nullptr;
bool g_typing = false;
std::vector<UiRenderer::Key> g_keysToRelease;

// A phone shows its keyboard only for a focused page element: while the game's text field
// is being edited, the page focuses a hidden input and hands on what is typed into it.
EM_JS(void, JsSetTyping, (int on), {
    if (Module.setTyping) Module.setTyping(!!on);
});

void Frame() {
    // A key the page pressed goes up a frame later, so the field sees it go down.
    for (UiRenderer::Key key : g_keysToRelease) UiRenderer::PostKey(key, false);
    g_keysToRelease.clear();
    g_engine->RunFrame();
    bool typing = g_widgets && g_widgets->Typing();
    if (typing != g_typing) {
        g_typing = typing;
        JsSetTyping(typing);
    }
}

EM_JS(void, JsGameStarted, (), {
    if (Module.onGameStarted) Module.onGameStarted();
});

// A page opened with "?trace" in its address writes the session trace to the console, as
// --trace does on the desktop: the browser test reads screens, stores and flushes from it.
EM_JS(int, JsTraceWanted, (), {
    return new URLSearchParams(location.search).has("trace") ? 1 : 0;
});

void Start(std::unique_ptr<WebStore> store) {
    std::string error;
    UiRenderer* widgets = nullptr;
    auto window = app::OpenGameWindow({.title = "tiltmaze", .width = 0, .height = 0, .hidden = false, .vsync = true, .preferGles = true}, error, &widgets);
    if (!window) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return;
    }
    g_widgets = widgets;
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

// What a page script may ask the running game, answered as text (empty when there is no such
// thing now). Where a button a session script could tap is ("Btn_Start", "level 0"), as
// fractions of the canvas from its top-left, so that a real pointer can be sent there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tiltmaze_where_is(const char* name) {
    static std::string answer;
    answer.clear();
    std::string_view target = name;
    int level = -1;
    bool isLevel = target.starts_with("level ") &&
                   std::from_chars(target.data() + 6, target.data() + target.size(), level).ec == std::errc();
    GameObject* object = isLevel ? app::ClickableLevelButton(level) : app::ClickableNamed(target);
    if (object && Screen::Width() > 0 && Screen::Height() > 0) {
        Vector2 p = UISystem::ScreenPosition(*object);
        answer = fmt::format("{} {}", p.x / static_cast<float>(Screen::Width()),
                             1 - p.y / static_cast<float>(Screen::Height()));
    }
    return answer.c_str();
}

// Text the page's hidden input took, for the field being edited.
extern "C" EMSCRIPTEN_KEEPALIVE void tiltmaze_type_text(const char* utf8) { UiRenderer::PostTextInput(utf8); }

// A key pressed in the page's hidden input: 0 Return, 1 Backspace, 2 Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void tiltmaze_type_key(int which) {
    constexpr UiRenderer::Key kKeys[] = {UiRenderer::Key::Return, UiRenderer::Key::Backspace, UiRenderer::Key::Escape};
    if (which < 0 || which >= static_cast<int>(std::size(kKeys))) return;
    UiRenderer::PostKey(kKeys[which], true);
    g_keysToRelease.push_back(kKeys[which]);
}

// Whether a tap at this point of the canvas (fractions from its top-left) lands on a text
// field: iOS opens the keyboard only for a focus given while the tap is being handled.
extern "C" EMSCRIPTEN_KEEPALIVE int tiltmaze_text_field_at(float fx, float fy) {
    auto* ui = FindObjectOfType<UISystem>();
    if (!ui) return 0;
    Vector2 pixels{fx * static_cast<float>(Screen::Width()), (1 - fy) * static_cast<float>(Screen::Height())};
    for (GameObject* hit = ui->HitTest(pixels); hit;) {
        if (hit->GetComponent<UIInput>()) return 1;
        Transform* parent = hit->transform().Parent();
        hit = parent ? &parent->gameObject() : nullptr;
    }
    return 0;
}

// Where ball I of the running level is, in the level's space.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tiltmaze_ball(int i) {
    static std::string answer;
    answer.clear();
    tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
    if (level && i >= 0 && i < level->BallCount() && level->Ball(i)) {
        Vector3 p = level->Ball(i)->transform().Position();
        answer = fmt::format("{} {} {}", p.x, p.y, p.z);
    }
    return answer.c_str();
}

int main() {
    Debug::SetSink([](std::string_view line) {
        std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    if (JsTraceWanted()) {
        Trace::SetSink([](std::string_view line) {
            std::fprintf(stdout, "trace %.*s\n", static_cast<int>(line.size()), line.data());
        });
    }
    Content::SetRoot(kContentRoot);
    WebStore::Open(Start);
    return 0;
}
