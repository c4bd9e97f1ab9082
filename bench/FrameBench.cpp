// One frame of the loop with 500 objects and 200 components: updates that move their
// objects, fixed updates, routines that wait a frame, by-name lookups.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace {

using namespace engine;

// Turns at 90 per second whatever the frame rate: a delta of 1/60 s adds 1.5 to the angle.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::DeltaTime();
        transform().SetLocalEulerAngles({0, angle, 0});
    }
};

struct Drifter : Component {
    void FixedUpdate() override { transform().SetLocalPosition(transform().LocalPosition() + Vector3{0, 0, 0.001f}); }
};

// The routine never returns, so one coroutine started in Start serves the whole run and each
// resume adds a single tick.
struct Ticker : Component {
    int ticks = 0;
    void Start() override { StartRoutine("Tick", Tick()); }
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

// Builds 100 roots with four children each, 500 objects in all, then times single frames. With 120
// spinners on 100 roots, the index wraps and roots 0 to 19 carry two.
void BM_Frame(benchmark::State& state) {
    Engine engine{engine::WithHeadlessDefaults()};
    std::vector<GameObject*> roots;
    for (int i = 0; i < 100; ++i) {
        GameObject& root = GameObject::Create("root");
        roots.push_back(&root);
        for (int j = 0; j < 4; ++j) GameObject::Create("child", &root.transform());
    }
    // 200 components: 120 spinners, 60 drifters, 20 routine owners.
    for (int i = 0; i < 120; ++i) roots[static_cast<std::size_t>(i % 100)]->AddComponent<Spinner>();
    // Drifters sit on the first child of roots 0 to 59, so each moves beneath a parent that a
    // spinner turns.
    for (int i = 0; i < 60; ++i) roots[static_cast<std::size_t>(i)]->transform().GetChild(0)->gameObject().AddComponent<Drifter>();
    for (int i = 0; i < 20; ++i) roots[static_cast<std::size_t>(i)]->transform().GetChild(1)->gameObject().AddComponent<Ticker>();
    engine.RunFrames(120);  // warm: every Start has run, every list has its size

    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        // Opened inside the loop so that only RunFrame is counted, not the benchmark's own work
        // between iterations.
        bench::AllocationScope scope;
        engine.RunFrame();
        allocations += scope.Count();
        ++frames;
    }
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
    // An average over the timed frames: 6 allocations in 4 frames give 1.5, so a fraction means
    // that only some frames allocate.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame);

}  // namespace
