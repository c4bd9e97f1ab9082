// Issuing the scene renderer's frame on a busy level at the game's full 720 x 1280, in a
// hidden window on SDL's offscreen driver, with the whole game around it: the CPU's share
// and its allocations. The GPU's share (llvmpipe's rasterising) shows in
// `tiltmaze_scene_shot --bench`, which waits for each frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

#include "AllocationCounter.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "progress/SettingsManager.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;

void BM_SceneFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto made =
        SdlWindow::Create({.title = "bench", .width = 720, .height = 1280, .hidden = true, .vsync = false}, error);
    if (!made) {
        state.SkipWithError(error.c_str());
        return;
    }
    SdlWindow& window = *made;
    auto& scene = static_cast<SceneRenderer&>(window.AddPass(std::make_unique<SceneRenderer>()));
    EngineBackends backends;
    backends.window = std::move(made);
    std::optional<Engine> engine;
    engine.emplace(std::move(backends));
    engine->Store().SetInt("Age", 30);
    tiltmaze::SetUpGame();
    tiltmaze::LaunchGame();
    engine->RunFrames(100);
    const auto& levels = tiltmaze::SettingsManager::Instance()->LevelData;
    const char* busy = "level125";  // ice, bolts, a gate, a lock, teleporters and nine holes
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].levelName == busy) tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", static_cast<int>(i));
    engine->RunFrames(3);
    tiltmaze::GameManager::Instance()->OnEvent(tiltmaze::GameManager::Events::LevelRun);
    engine->RunFrames(60);
    window.Capture();  // warm: every shader built, every list at its size

    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        window.Render();
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["objects"] = scene.LastFrame().objects;
    state.counters["draws"] = scene.LastFrame().drawCalls;
    state.counters["cpu_ms"] = scene.LastFrame().cpuMilliseconds;
    state.SetLabel(busy);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
