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
#include "gl/SceneRenderer.h"
#include "headless/HeadlessBackends.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "progress/SettingsManager.h"
#include "sdl/SdlWindow.h"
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
    engine.emplace(WithHeadlessDefaults(std::move(backends)));
    tiltmaze::LaunchToTitle(*engine);
    const char* busy = "level125";  // ice, bolts, a gate, a lock, teleporters and nine holes
    tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", tiltmaze::LevelIndex(busy));
    engine->RunFrames(3);
    tiltmaze::GameManager::Instance()->OnEvent(tiltmaze::GameManager::Events::LevelRun);
    engine->RunFrames(60);
    for (int i = 0; i < 5; ++i) window.Render();  // warm: every shader built, every list at its size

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

// A board far busier than any level's: 300 renderers of a dozen looks. Each iteration waits
// for the finished picture (a capture, read-back included).
void BM_SceneManyObjects(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = SdlWindow::Create({.title = "bench", .width = 720, .height = 1280, .hidden = true, .vsync = false}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& scene = static_cast<SceneRenderer&>(window->AddPass(std::make_unique<SceneRenderer>()));
    Engine engine{engine::WithHeadlessDefaults()};
    using Kind = MeshRenderer::Kind;
    GameObject& camera = GameObject::Create("GameCamera");
    camera.transform().SetPosition({0, 22, -7});
    camera.transform().SetRotation(Quaternion::FromToRotation(Vector3::Forward(), Vector3{0, -22, 7}.Normalized()));
    camera.AddComponent<Camera>();
    GameObject& board = GameObject::Create("Board");
    auto add = [&](const char* name, Kind kind, Vector3 at, Vector3 scale, const char* mesh = "") -> GameObject& {
        GameObject& go = GameObject::Create(name, &board.transform());
        go.transform().SetLocalPosition(at);
        go.transform().SetLocalScale(scale);
        auto& r = go.AddComponent<MeshRenderer>(kind);
        r.mesh = mesh;
        r.material.color = {0.6f, 0.45f, 0.3f, 1};
        return go;
    };
    add("Floor", Kind::Box, {0, -0.25f, 0}, {12, 0.5f, 20}).SetTag("Ground");
    for (int i = 0; i < 300; ++i) {
        float x = -5.5f + static_cast<float>(i % 15) * 0.78f, z = -9.5f + static_cast<float>(i / 15) * 0.95f;
        switch (i % 6) {
            case 0: add("Wall", Kind::Box, {x, 0.25f, z}, {0.6f, 0.5f, 0.15f}).SetTag("Walls"); break;
            case 1: add("Hole", Kind::Cylinder, {x, 0.01f, z}, {0.5f, 0.02f, 0.5f}); break;
            case 2: add("Ball", Kind::Sphere, {x, 0.25f, z}, {1, 1, 1}).AddComponent<SphereCollider>(0.25f); break;
            case 3: add("Key", Kind::Custom, {x, 0.25f, z}, {1, 1, 1}, "key"); break;
            case 4: add("Shadow", Kind::Plane, {x, 0.15f, z}, {1, 1, 1}, "shadow"); break;
            default: add("Bolt", Kind::Box, {x, 0.25f, z}, {0.15f, 0.5f, 0.6f}); break;
        }
    }
    for (int i = 0; i < 5; ++i) window->Render();  // warm: shaders built, lists at their size
    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        window->Capture();
        state.PauseTiming();
        bench::AllocationScope scope;
        window->Render();
        allocations += scope.Count();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["objects"] = scene.LastFrame().objects;
    state.counters["draws"] = scene.LastFrame().drawCalls;
    state.counters["cpu_ms"] = scene.LastFrame().cpuMilliseconds;
}
BENCHMARK(BM_SceneManyObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
