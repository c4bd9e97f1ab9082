// The cost of opening a level (file to initialised level) and of one physics step on the
// busiest level, with the whole game around it as a player has it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/headless/HeadlessBackends.h"
#include "progress/SettingsManager.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;
using tiltmaze::GameManager;

// A game at its title screen; frames last one physics step each.
struct Game {
    SimulatedClock* clock = new SimulatedClock(0.02);
    HeadlessInput* input = new HeadlessInput();
    std::optional<Engine> engine;
    Game() {
        EngineBackends b;
        b.clock.reset(clock);
        b.input.reset(input);
        engine.emplace(std::move(b));
        tiltmaze::LaunchToTitle(*engine);
    }
    int IndexOf(const std::string& name) { return tiltmaze::LevelIndex(name); }
    void Open(int index) {
        tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", index);
        engine->RunFrame();
    }
};

// The level file with the most lines: the one with the most on its board.
std::string BusiestLevel() {
    std::string best;
    std::uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Content::PathOf("levels"), ec))
        if (e.path().extension() == ".toml" && e.file_size() > bestSize) {
            bestSize = e.file_size();
            best = e.path().stem().string();
        }
    return best;
}

void BM_LevelLoad(benchmark::State& state) {
    Game game;
    int index = game.IndexOf(BusiestLevel());
    for (auto _ : state) game.Open(index);  // the load completes, and the level initialises, in this frame
    state.SetLabel(BusiestLevel());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

void BM_BusiestLevelStep(benchmark::State& state) {
    Game game;
    game.Open(game.IndexOf(BusiestLevel()));
    GameManager::Instance()->OnEvent(GameManager::Events::LevelRun);
    game.input->SetAcceleration({0.3f, -0.3f, -0.9f});
    game.engine->RunFrames(200);
    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        game.engine->RunFrame();  // one physics step, its notices, and the frame around it
        allocations += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["colliders"] = static_cast<double>(game.engine->Physics().ColliderCount());
    state.SetLabel(BusiestLevel());
}
BENCHMARK(BM_BusiestLevelStep);

}  // namespace
