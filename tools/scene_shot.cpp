// Pictures of levels as the scene renderer draws them, for looking at the game's 3D side
// without playing: opens each level in a hidden window, lets the autopilot play it for a
// while, and saves the frame as a PNG. With --bench it also times the frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "gl/SceneRenderer.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "progress/SettingsManager.h"
#include "sdl/SdlWindow.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;

// Lets the bench draw the frame with or without the scene, to tell its cost from the
// read-back's.
class Switchable final : public RenderPass {
public:
    // Skips only the scene's own drawing when off. The pass stays registered with the window, so a
    // capture still goes through the same steps and the difference in time is the scene's.
    void Draw(const Viewport& viewport) override {
        if (on) scene.Draw(viewport);
    }
    SceneRenderer scene;
    bool on = true;
};

// Defaults for everything the command line can override; one instance is shared unchanged by all
// the levels of a run.
struct Options {
    int width = 720, height = 1280;
    double seconds = 1.5;
    int bench = 0;
    bool effects = false;
    std::vector<float> closeUp;  // x, z, distance
    std::string prefix = "scene-";
    std::string dir = ".";
};

// Takes one level from window to saved picture and returns 0, or 1 after printing the reason.
// Window, engine and log capture are all locals, so each level starts with its own set.
int Shoot(const std::string& name, const Options& o) {
    // The game's own log is noise here; what the renderer has to say is not.
    LogCapture quiet;
    // Printing from a destructor covers the early returns as well. It is declared after the
    // capture it reads, so it runs while that is still alive, and before the engine, so lines
    // logged during the engine's shutdown are included.
    struct Report {
        const LogCapture& log;
        ~Report() {
            for (const std::string& line : log.Lines())
                if (line.find("shader") != std::string::npos || line.find("mesh") != std::string::npos ||
                    line.find("renderer") != std::string::npos)
                    std::fprintf(stderr, "%s\n", line.c_str());
        }
    } report{quiet};
    std::string error;
    auto window = SdlWindow::Create(
        {.title = "scene", .width = o.width, .height = o.height, .hidden = true, .vsync = false}, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Taken before ownership moves into the backends below; the captures go through this reference
    // while the engine holds the window.
    SdlWindow& win = *window;
    auto& pass = static_cast<Switchable&>(win.AddPass(std::make_unique<Switchable>()));
    SceneRenderer& scene = pass.scene;
    // The backends own this object; the raw pointer is kept because the autopilot steers by
    // writing to it.
    auto* input = new HeadlessInput();
    EngineBackends backends;
    backends.input.reset(input);
    backends.window = std::move(window);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    tiltmaze::LaunchToTitle(engine);

    tiltmaze::SettingsManager* settings = tiltmaze::SettingsManager::Instance();
    int index = tiltmaze::LevelIndex(name);
    auto text = Content::ReadText("levels/" + name + ".toml", error);
    std::optional<tiltmaze::LevelDefinition> level;
    // The number of colours comes from the settings, so this has to follow the launch to the
    // title.
    if (text) level = tiltmaze::LevelFile::Parse(*text, name, static_cast<int>(settings->colors.size()), error);
    if (!level || index < 0) {
        // A parsed level here means the index was negative; otherwise the reason is whatever
        // reading or parsing left in the error text.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), level ? "not in the catalogue" : error.c_str());
        return 1;
    }
    tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", index);
    engine.RunFrames(3);
    auto* gm = tiltmaze::GameManager::Instance();
    gm->OnEvent(tiltmaze::GameManager::Events::LevelRun);
    tiltmaze::Autopilot pilot(level->route, *input);
    // Counts 60 frames to the second and drops the fraction: 1.5 gives 90 frames, 0.01 gives none.
    // Frames in which the level isn't running count too.
    for (int frame = 0; frame < static_cast<int>(o.seconds * 60); ++frame) {
        // Looked up afresh each frame, as there may be no live level. Steering comes before the
        // frame so that the frame sees the new input.
        if (tiltmaze::LevelMain* live = tiltmaze::LevelMain::Instance(); live && live->IsRunning()) pilot.Steer(*live);
        engine.RunFrame();
    }
    if (o.effects) {
        // Every pooled effect once, round the first ball, caught early in its play.
        if (tiltmaze::LevelMain* live = tiltmaze::LevelMain::Instance(); live && live->Ball(0)) {
            Vector3 at = live->Ball(0)->Position();
            settings->SpawnEffect(settings->electricBall, at + Vector3{-1.2f, 0, 1.2f});
            settings->SpawnEffect(settings->groundAura, at + Vector3{1.2f, 0, 1.2f});
            settings->SpawnEffect(settings->magicPoof, at + Vector3{-1.2f, 0, -1.0f});
            settings->SpawnEffect(settings->softStar, at + Vector3{1.2f, 0, -1.0f});
            engine.RunFrames(18);
        }
    }
    if (o.closeUp.size() == 3) {
        if (GameObject* camera = GameObject::Find("GameCamera")) {
            Vector3 target{o.closeUp[0], 0, o.closeUp[1]};
            // The direction is scaled to length one first, so the third number is the true
            // distance: 5 puts the camera about 4.5 above the point and 2.1 towards negative z.
            Vector3 from = target + Vector3{0, 0.9f, -0.42f}.Normalized() * o.closeUp[2];
            camera->transform().SetPosition(from);
            camera->transform().SetRotation(
                Quaternion::FromToRotation(Vector3::Forward(), (target - from).Normalized()));
        }
    }
    // No engine frame runs between moving the camera and this capture, so no game code gets a turn
    // to move it back.
    Image shot = win.Capture();
    std::string file = o.dir + "/" + o.prefix + name + ".png";
    if (!shot.SavePng(file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Read before the bench, whose captures draw the scene again and replace these figures.
    const auto& stats = scene.LastFrame();
    std::printf("%s: %s (%d objects, %d particles, %d draws%s)\n", name.c_str(), file.c_str(), stats.objects,
                stats.particles, stats.drawCalls, scene.Healthy() ? "" : ", some shaders failed");
    if (o.bench > 0) {
        // The median frame: machines are shared, and the mean suffers from every hiccup.
        auto time = [&](bool on) {
            pass.on = on;
            // One untimed capture after the switch, so the first timed frame doesn't carry the
            // cost of the change.
            win.Capture();
            std::vector<double> frames, cpu;
            for (int i = 0; i < o.bench; ++i) {
                auto start = std::chrono::steady_clock::now();
                win.Capture();
                frames.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                cpu.push_back(scene.LastFrame().cpuMilliseconds);
            }
            std::sort(frames.begin(), frames.end());
            std::sort(cpu.begin(), cpu.end());
            // The upper middle for even counts: of 4 sorted times, the third. The bench count is
            // above zero here, so the lists are never empty.
            return std::pair{frames[frames.size() / 2], cpu[cpu.size() / 2]};
        };
        auto [full, cpu] = time(true);
        // With the scene off its renderer isn't called, so the CPU figure is only left over from
        // the earlier run and is thrown away.
        auto [empty, unused] = time(false);
        (void)unused;
        // The scene's share is one median minus the other: 9.0 ms with it and 6.5 ms without gives
        // 2.5 ms.
        std::printf(
            "  %dx%d, median of %d: %.2f ms per frame drawn and read back, %.2f ms without the scene: "
            "the scene takes %.2f ms (%.2f ms of it on the CPU)\n",
            o.width, o.height, o.bench, full, empty, full - empty, cpu);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Saves pictures of levels as the scene renderer draws them"};
    Options o;
    std::vector<std::string> levels;
    app.add_option("levels", levels, "Level names (level10, ...)")->required();
    app.add_option("--width", o.width, "Picture width in pixels");
    app.add_option("--height", o.height, "Picture height in pixels");
    app.add_option("--seconds", o.seconds, "How long the autopilot plays before the picture");
    app.add_option("--bench", o.bench, "Time this many frames after the picture");
    app.add_flag("--effects", o.effects, "Set off every pooled effect just before the picture");
    // Exactly three values or a parse error, so the list is either empty or complete by the time
    // it is used.
    app.add_option("--close-up", o.closeUp, "Look at board point x z from this distance")->expected(3);
    app.add_option("--dir", o.dir, "Where the pictures go");
    app.add_option("--prefix", o.prefix, "File name prefix");
    // Returns from main by itself on bad arguments or a request for help.
    CLI11_PARSE(app, argc, argv);
    int failed = 0;
    // A level that fails doesn't stop the rest; the exit code is 1 if at least one did.
    for (const std::string& name : levels) failed += Shoot(name, o);
    return failed == 0 ? 0 : 1;
}
