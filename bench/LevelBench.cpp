// The cost of opening a level (file to initialised level) and of one physics step on the
// busiest level, with the whole game around it as a player has it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "AllocationCounter.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelLimits.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"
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
        engine.emplace(WithHeadlessDefaults(std::move(b)));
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

// A level file with `percent` % of every element's count limit, on the largest board
// (`balls` balls in place of the share of theirs, when given): rows of balls at the near edge, a field of holes with short walls between them, and
// strips of checkpoints, ice, decorations and locks between the two.
std::string LevelAtLimits(int percent, std::size_t balls = 0) {
    namespace L = tiltmaze::level_limits;
    auto count = [percent](std::size_t limit) { return std::max<std::size_t>(1, limit * static_cast<std::size_t>(percent) / 100); };
    std::string t = fmt::format("name = \"limits\"\nballs_for_win = 1\nkeys = true\n[board]\nwidth = {0}\ndepth = {0}\n"
                                "camera = [0, 120, -40]\n", L::kMaxBoardSize);
    for (std::size_t i = 0; i < (balls ? balls : count(L::kMaxBalls)); ++i) t += fmt::format("[[ball]]\nat = [{}, -47.5]\n", -46.0 + 3.0 * i);
    for (std::size_t i = 0; i < count(L::kMaxHoles); ++i)
        t += fmt::format("[[hole]]\nat = [{}, {}]\nradius = 0.35\n", -47 + 1.9 * (i % 50), -30 + 1.9 * (i / 50));
    for (std::size_t i = 0; i < count(L::kMaxWalls); ++i) {
        double x = -46.05 + 1.9 * (i % 50), z = -29.8 + 1.9 * (i / 50);
        t += fmt::format("[[wall]]\nfrom = [{}, {}]\nto = [{}, {}]\nthickness = 0.1\n", x, z, x, z + 1);
    }
    for (std::size_t i = 0; i < count(L::kMaxWinHoles); ++i) t += fmt::format("[[win_hole]]\nat = [{}, 48]\n", -47 + 1.5 * i);
    auto strip = [&](std::size_t i, double dx, double dz) {
        return fmt::format("[{}, {}]", -47 + 1.5 * (i % 64) + dx, -44 + 2.5 * (i / 64) + dz);
    };
    for (std::size_t i = 0; i < count(L::kMaxCheckpoints); ++i) t += "[[checkpoint]]\nat = " + strip(i, 0, 0) + "\nsize = [0.5, 0.5]\n";
    for (std::size_t i = 0; i < count(L::kMaxIce); ++i) t += "[[ice]]\nat = " + strip(i, 0, 1.2) + "\nsize = [0.5, 0.5]\n";
    for (std::size_t i = 0; i < count(L::kMaxDecorations); ++i) t += "[[decoration]]\nat = " + strip(i, 0.75, 0) + "\n";
    for (std::size_t i = 0; i < count(L::kMaxLocks); ++i)
        t += fmt::format("[[lock]]\nid = \"L{}\"\nfrom = {}\nto = {}\nkeys = [{}]\n", i, strip(i, 0.5, 0.6), strip(i, 1.0, 0.6),
                         strip(i, 0.75, 1.2));
    return t;
}

// The game with that level in place of the busiest one, opened.
struct LimitsGame : Game {
    explicit LimitsGame(int percent, std::size_t balls = 0) {
        std::string text = LevelAtLimits(percent, balls);
        Scenes::Register(BusiestLevel(), [text](std::string& error) {
            auto level = tiltmaze::LevelFile::Parse(text, "limits.toml", 6, error);
            if (level) tiltmaze::LevelBuilder::Build(*level);
            return level.has_value();
        });
    }
};

// Opening the level at a quarter, half and all of the limits: parse, build, initialise.
void BM_LimitsLevelLoad(benchmark::State& state) {
    LimitsGame game(static_cast<int>(state.range(0)));
    int index = game.IndexOf(BusiestLevel());
    for (auto _ : state) game.Open(index);
    state.counters["colliders"] = static_cast<double>(game.engine->Physics().ColliderCount());
}
BENCHMARK(BM_LimitsLevelLoad)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The first run (its preparation of every ball), then the same 100 physics steps under tilt
// from a fresh open each time, so that every measurement sees the balls in the same places.
// The second argument, when not 0, holds the balls at that count, so that the step's cost per
// element shows apart from the balls' (each rolls into a field that is denser at the limits).
void BM_LimitsLevelStep(benchmark::State& state) {
    constexpr int kSteps = 100;
    LimitsGame game(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    int index = game.IndexOf(BusiestLevel());
    double runMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.input->SetAcceleration({0, 0, -1});
        game.Open(index);
        auto start = std::chrono::steady_clock::now();
        GameManager::Instance()->OnEvent(GameManager::Events::LevelRun);
        game.engine->RunFrame();
        runMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        game.input->SetAcceleration({0.3f, -0.3f, -0.9f});
        game.engine->RunFrames(20);
        state.ResumeTiming();
        game.engine->RunFrames(kSteps);
    }
    state.counters["run_ms"] = runMs;
    state.counters["colliders"] = static_cast<double>(game.engine->Physics().ColliderCount());
    state.SetLabel("time of 100 steps");
}
BENCHMARK(BM_LimitsLevelStep)
    ->ArgsProduct({{25, 50, 100}, {0, 8}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
