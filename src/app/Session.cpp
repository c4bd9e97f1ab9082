/*
 * Plays a script of player actions against a freshly launched game. ParseScript checks each line's
 * command and argument count, so the Runner may index arguments without looking again. RunSession
 * parses the whole script, opens the window and the trace, builds the engine around its backends
 * and launches the game, then hands the lines to the Runner one by one. Only frames, seconds and
 * route run frames; the other commands act or look between frames. The first line that reports a
 * problem ends the session with status 1.
 */
#include "app/Session.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/Autopilot.h"
#include "app/Backends.h"
#include "app/FrameStats.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "app/SessionTargets.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/NumberText.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "sdl/SdlInput.h"
#include "ui/GUIRoot.h"

namespace app {

using namespace engine;
using tiltmaze::GameManager;
using tiltmaze::GUIRoot;

namespace {

// Both bounds are inclusive and count the words after the command itself.
struct CommandShape {
    const char* name;
    int minArgs;
    int maxArgs;
};
// Must stay in step with Runner::Run: a name listed here without a branch there would pass as a
// line that went well, and a lowered minimum would let Run index past the arguments.
constexpr CommandShape kCommands[] = {
    {"frames", 1, 1},   {"seconds", 1, 1}, {"tap", 1, 1},        {"tap-level", 1, 1}, {"type", 1, 99},
    {"toggle", 2, 2},   {"key", 1, 1},     {"tilt", 3, 3},       {"drag-start", 0, 0}, {"drag", 2, 2},
    {"drag-end", 0, 0}, {"background", 0, 0}, {"foreground", 0, 0}, {"expect", 2, 3},  {"quit", 0, 0},
    {"route", 0, 0},
};

// Splits at runs of whitespace and knows no quoting, so an object name containing a space cannot
// be one argument.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole string must be the number: "12" passes, "12x" fails. In the failing case out may
// already hold 12, so callers must go by the result.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    std::optional<float> value = ParseFloat(s);
    if (value) out = *value;
    return value.has_value();
}

// Keeps references to the options, engine and input, so it must not outlive them; RunSession
// declares it after the engine for that reason.
class Runner {
public:
    Runner(const SessionOptions& options, Engine& engine, HeadlessInput& input, SdlWindow* window)
        : _options(options), _engine(engine), _input(input), _window(window) {}

    // Empty when the line went well, else what went wrong.
    std::string Run(const ScriptLine& line, bool& quit) {
        // The a[0], a[1] and a[2] below rest on ParseScript having checked the argument count.
        const std::string& c = line.command;
        const auto& a = line.args;
        int n = 0;
        float x = 0, y = 0, z = 0;
        if (c == "frames") {
            if (!ToInt(a[0], n) || n < 0) return "frames needs a whole number";
            RunFrames(n);
        } else if (c == "seconds") {
            // A day of play is far past any script; NaN and infinities are no length at all.
            constexpr float kLongestWait = 24 * 60 * 60;
            // NaN compares false with both limits, so the range tests alone would let it through
            // to lround.
            if (!ToFloat(a[0], x) || !std::isfinite(x) || x < 0 || x > kLongestWait)
                return "seconds needs a number from 0 to 86400";
            // Rounds to the nearest frame: 1.5 gives 90, 0.01 (0.6 of a frame) gives 1 and 0.008
            // (0.48) gives 0. The longest wait is 5,184,000 frames, which fits an int.
            RunFrames(static_cast<int>(std::lround(x * 60.0)));
        } else if (c == "tap") {
            // Looked up anew for each tap, so the button has to be clickable at this very point of
            // the script, not before or after.
            GameObject* target = ClickableNamed(a[0]);
            if (!target) return fmt::format("no active, clickable button \"{}\"", a[0]);
            UISystem::Click(*target);
        } else if (c == "tap-level") {
            if (!ToInt(a[0], n)) return "tap-level needs a level index";
            GameObject* target = ClickableLevelButton(n);
            if (!target) return fmt::format("no active level button {}", n);
            UISystem::Click(*target);
        } else if (c == "type") {
            // The name may belong to an object above the field. The text comes from line.rest, not
            // from the split words, so its inner spaces survive.
            GameObject* root = GameObject::Find(a[0]);
            auto* input = root ? root->GetComponentInChildren<UIInput>() : nullptr;
            if (!input) return fmt::format("no text input under an active \"{}\"", a[0]);
            input->SetValue(line.rest, true);
        } else if (c == "toggle") {
            GameObject* root = GameObject::Find(a[0]);
            auto* toggle = root ? root->GetComponentInChildren<UIToggle>() : nullptr;
            if (!toggle) return fmt::format("no toggle under an active \"{}\"", a[0]);
            if (a[1] != "on" && a[1] != "off") return "toggle needs on or off";
            toggle->SetValue(a[1] == "on", true);
        } else if (c == "key") {
            // "back" is the back key whatever it is bound to; any other name is that key.
            if (a[0] == "back")
                _input.PressBack();
            else if (!SdlInput::IsKeyName(a[0]))
                return fmt::format("no key is called \"{}\"", a[0]);
            else
                _input.PressKey(a[0]);
        } else if (c == "tilt") {
            // All three are parsed before any is used, so a bad number leaves the acceleration as
            // it was.
            if (!ToFloat(a[0], x) || !ToFloat(a[1], y) || !ToFloat(a[2], z)) return "tilt needs three numbers";
            _input.SetAcceleration({x, y, z});
        } else if (c == "drag-start" || c == "drag" || c == "drag-end") {
            // Each drag command finds the area again, so it must still be active at drag-end.
            GameObject* area = ActiveDragArea();
            if (!area) return "no active drag area";
            bool ok = true;
            if (c == "drag-start") ok = UISystem::BeginDrag(*area);
            if (c == "drag") {
                if (!ToFloat(a[0], x) || !ToFloat(a[1], y)) return "drag needs two numbers";
                ok = UISystem::Drag(*area, {x, y});
            }
            if (c == "drag-end") ok = UISystem::EndDrag(*area);
            if (!ok) return c + " was not taken by the drag area";
        } else if (c == "background" || c == "foreground") {
            _input.SendAppEvent(c == "background" ? AppEvent::Kind::Pause : AppEvent::Kind::Resume);
        } else if (c == "expect") {
            // Runs no frames: whatever the script expects must already have happened in earlier
            // lines.
            return Expect(a);
        } else if (c == "quit") {
            // Only raises the flag; RunSession leaves its loop after this line and traces the
            // quit.
            quit = true;
        } else if (c == "route") {
            return FollowRoute();
        }
        return {};
    }

    bool GameQuit() const { return Application::IsQuitting(); }
    const FrameStats& Stats() const { return _stats; }

private:
    // Without frame statistics the measuring and the wait for the GL are left out altogether.
    void RunFrame() {
        if (!_options.frameStats) {
            _engine.RunFrame();
            return;
        }
        _stats.BeginFrame();
        _engine.RunFrame();
        // Offscreen swaps return at once; the frame is only done when the GL is.
        if (_window) _window->Finish();
        _stats.EndFrame();
    }
    // Stops early when the game quits: if that happens in the 10th frame of "frames 100", 10 are
    // run. Zero runs none.
    void RunFrames(int n) {
        for (int i = 0; i < n && !Application::IsQuitting(); ++i) RunFrame();
    }

    // Lets the autopilot play the open level's route until the run stops (a win or a loss).
    std::string FollowRoute() {
        // The route is read from the level's file, while the level being steered is the one
        // already open, so the two go together by the current level's name.
        tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
        if (!level || !level->IsRunning()) return "route needs a running level";
        std::string error;
        std::string relative = "levels/" + GameManager::LevelName() + ".toml";
        auto text = Content::ReadText(relative, error);
        auto definition = text ? tiltmaze::LevelFile::Parse(*text, relative, 99, error) : std::nullopt;
        if (!definition) return error;
        tiltmaze::Autopilot pilot(definition->route, _input);
        // At most 36,000 frames, ten minutes of play at 60 per second, so a route that gets stuck
        // still ends the command.
        for (int frame = 0; frame < 60 * 600 && !Application::IsQuitting(); ++frame) {
            // Fetched again each frame, since the last one may have ended the level. A level that
            // is gone counts as a finished run, just as one that no longer runs.
            level = tiltmaze::LevelMain::Instance();
            if (!level || !level->IsRunning()) return {};
            // Steers before the frame, so that the frame is played with the new input.
            pilot.Steer(*level);
            RunFrame();
        }
        return "the route did not end the run";
    }

    // The command table grants two arguments; the third is optional there, so only "stored" checks
    // for it. Values are compared as exact text.
    std::string Expect(const std::vector<std::string>& a) {
        const std::string& what = a[0];
        if (what == "state") {
            GameManager* gm = GameManager::Instance();
            std::string state = gm ? GameManager::StateName(gm->CurrentState()) : "(no game)";
            if (state != a[1]) return fmt::format("expected state {}, the game is in {}", a[1], state);
        } else if (what == "screen") {
            GUIRoot* gui = GUIRoot::Instance();
            std::string screen = gui ? gui->state() : "(no screens)";
            if (screen != a[1]) return fmt::format("expected screen {}, the screen is {}", a[1], screen);
        } else if (what == "stored") {
            if (a.size() < 3) return "expect stored needs a key and a value";
            KeyValueStore& store = _engine.Store();
            // Has to come before the reads: an absent key would also give back the fallback and
            // look like a stored integer.
            if (!store.HasKey(a[1])) return fmt::format("expected {} = {}, it is absent", a[1], a[2]);
            // The key exists, so getting the fallback back means it holds no string, and it is
            // read as an integer. "expect stored k 3" therefore passes for the integer 3 and for
            // the string "3", but "03" does not match the integer.
            bool storedAsInt = store.GetString(a[1], "\x01") == "\x01";
            std::string actual = storedAsInt ? std::to_string(store.GetInt(a[1])) : store.GetString(a[1]);
            if (actual != a[2]) return fmt::format("expected {} = {}, it is {}", a[1], a[2], actual);
        } else if (what == "absent") {
            if (_engine.Store().HasKey(a[1])) return fmt::format("expected {} to be absent", a[1]);
        } else {
            return fmt::format("unknown expectation \"{}\"", what);
        }
        return {};
    }

    const SessionOptions& _options;
    Engine& _engine;
    HeadlessInput& _input;
    // Not owned, and null in a headless session; the engine's backends hold the window.
    SdlWindow* _window;
    // Gathers frames only when the options ask for statistics.
    FrameStats _stats;
};

}  // namespace

// Stops at the first bad line. A script with nothing but blank lines and comments is valid and
// gives an empty list.
std::optional<std::vector<ScriptLine>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string& error) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        // Cuts at the first # wherever it stands, so the text of a type command cannot contain
        // one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        // For files with CRLF line ends: Split would drop the \r as whitespace, but the text for
        // type is cut from raw and would keep it.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::vector<std::string> words = Split(raw);
        // Skipped lines have already been counted, so the numbers in messages match the file.
        if (words.empty()) continue;
        ScriptLine line;
        line.number = number;
        line.command = words[0];
        line.args.assign(words.begin() + 1, words.end());
        const CommandShape* shape = nullptr;
        for (const CommandShape& s : kCommands)
            if (line.command == s.name) shape = &s;
        if (!shape) {
            error = fmt::format("{}:{}: unknown command \"{}\"", fileName, number, line.command);
            return std::nullopt;
        }
        int count = static_cast<int>(line.args.size());
        if (count < shape->minArgs || count > shape->maxArgs) {
            error = fmt::format("{}:{}: {} takes {} argument(s)", fileName, number, line.command,
                                shape->minArgs == shape->maxArgs ? std::to_string(shape->minArgs)
                                                                 : fmt::format("{} to {}", shape->minArgs, shape->maxArgs));
            return std::nullopt;
        }
        // In "type Box a  b" the search for "Box" starts at 4, behind the command, and finds it at
        // 5; at becomes 8 and the text is "a  b" from 9 on. Starting behind the command keeps a
        // name such as "type" from matching the command itself.
        if (line.command == "type") {
            // The text is the rest of the line after the object's name, spaces and all.
            std::size_t at = raw.find(words[1], raw.find(words[0]) + words[0].size()) + words[1].size();
            // Skips exactly one separator, so further spaces belong to the text. With nothing
            // after the name the text is empty, which clears the field.
            line.rest = at < raw.size() ? raw.substr(at + 1) : "";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Every early return comes before the first SetSink, so none of them leaves a sink behind that
// points at this function's locals.
int RunSession(const SessionOptions& options) {
    std::ifstream scriptFile(options.script);
    if (!scriptFile) {
        std::fprintf(stderr, "tiltmaze: cannot read the script %s\n", options.script.string().c_str());
        return 1;
    }
    std::stringstream text;
    text << scriptFile.rdbuf();
    std::string error;
    std::string scriptName = options.script.string();
    // The whole script is parsed before the game starts, so a typo in its last line fails at once.
    auto script = ParseScript(text.str(), scriptName, error);
    if (!script) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return 1;
    }

    // The window opens before the trace starts, so a windowed session traces what a headless one does.
    if (!options.screenshot.empty() && !options.window) {
        std::fprintf(stderr, "tiltmaze: a screenshot needs the window (leave out --headless)\n");
        return 1;
    }
    SdlWindow* window = nullptr;
    EngineBackends backends;
    if (options.window) {
        auto opened = OpenGameWindow({.width = options.width, .height = options.height, .hidden = true, .vsync = false},
                                     error);
        if (!opened) {
            std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
            return 1;
        }
        // The plain pointer must be taken before the move below, which leaves opened empty.
        window = opened.get();
        backends.window = std::move(opened);
    } else {
        backends.window = std::make_unique<HeadlessWindow>(options.width, options.height);
    }

    // Declared outside the engine's block, so the file is still open for events traced while the
    // engine is torn down.
    std::ofstream traceFile;
    if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "tiltmaze: cannot write the trace %s\n", options.trace.string().c_str());
            return 1;
        }
        Trace::SetSink([&traceFile](std::string_view line) { traceFile << line << '\n'; });
    }
    // Debug lines enter the trace with or without verbose, which only adds the copy on stderr; the
    // trace stays the same either way.
    Debug::SetSink([&options](std::string_view line) {
        Trace::Event("log").Str("text", line);
        if (options.verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

    int status = 0;
    {
        // The backends own the input; the plain pointer is kept because the Runner feeds it after
        // the backends have moved into the engine.
        auto* input = new HeadlessInput();
        backends.input.reset(input);
        // Like a launch, the session speaks the system's language unless told another.
        std::string language = options.language.empty() ? Services::LanguageFromEnvironment() : options.language;
        backends.services = std::make_unique<HeadlessServices>(language);
        backends.store = OpenStore(options.dataDir);
        Engine engine(WithHeadlessDefaults(std::move(backends)));
        // Seeded before the game is set up and launched, so random draws made there repeat as
        // well.
        Random::InitState(static_cast<std::uint64_t>(options.seed));
        Trace::Event("seed").Int("value", options.seed);
        tiltmaze::SetUpGame();
        tiltmaze::LaunchGame();

        Runner runner(options, engine, *input, window);
        bool quit = false;
        for (const ScriptLine& line : *script) {
            std::string problem = runner.Run(line, quit);
            if (!problem.empty()) {
                std::fprintf(stderr, "tiltmaze: %s:%d: %s\n", scriptName.c_str(), line.number, problem.c_str());
                status = 1;
                break;
            }
            // Either kind of quit skips the remaining lines and leaves the status at 0.
            if (quit || runner.GameQuit()) break;
        }
        if (quit) Trace::Event("quit");
        // A failed line means no picture. This must stay inside the block, while the engine still
        // holds the window.
        if (status == 0 && window && !options.screenshot.empty()) {
            Image shot = window->Capture();
            if (!shot.SavePng(options.screenshot, error)) {
                std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
                status = 1;
            }
        }
        if (options.frameStats)
            std::printf("%s\n", FrameStats::Format(runner.Stats().Summarise(), scriptName).c_str());
        // Whatever was written but not yet flushed is lost, as it would be when the app is killed.
    }
    // The sinks refer to traceFile and options, so they are removed before this function returns,
    // but only after the engine is gone.
    Debug::SetSink(nullptr);
    Trace::SetSink(nullptr);
    return status;
}

}  // namespace app
