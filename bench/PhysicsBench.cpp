// One physics step in a level-sized scene: a floor, 300 static boxes (walls and posts), 40
// trigger volumes and a few balls rolling among them, pushed around by a turning force.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <bullet/LinearMath/btAlignedAllocator.h>

#include "AllocationCounter.h"
#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace {

using namespace engine;

// Bullet allocates through its own hook, not operator new; count it too.
std::atomic<std::uint64_t> g_bulletAllocations{0};
// Relaxed ordering is enough because the counter is only summed and guards no other data. The
// block comes from malloc, so it has to go back through BulletFree.
void* BulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
// The lambda runs during static initialisation, so the hook is in place before a benchmark makes
// its engine. Changing allocators later could hand BulletFree a block that the earlier allocator
// had made.
const bool g_bulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return true;
}();

// Neither count is reset here, so a caller takes two readings and subtracts them.
std::uint64_t AllAllocations() { return bench::AllocationCount() + g_bulletAllocations.load(std::memory_order_relaxed); }

// Sits on each ball and adds to one counter shared by all of them. Only beginnings and trigger
// exits count, so a ball that stays in contact adds nothing further.
class NoticeCounter : public Component {
public:
    explicit NoticeCounter(std::uint64_t* count) : _count(count) {}
    void OnTriggerEnter(Collider&) override { ++*_count; }
    void OnTriggerExit(Collider&) override { ++*_count; }
    void OnCollisionEnter(const Collision&) override { ++*_count; }

private:
    std::uint64_t* _count;
};

void StaticBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>(size).SetTrigger(trigger);
}

// Every ball's NoticeCounter holds the address of `notices`, so a Level must stay where it was
// built and not be copied or moved while physics runs.
struct Level {
    std::vector<Rigidbody*> balls;
    std::uint64_t notices = 0;

    explicit Level(int ballCount) {
        const float half = 30;
        StaticBox("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half});
        // Four walls around the board, then posts on a grid: 300 static boxes in all.
        StaticBox("WallN", {0, 1, half}, {2 * half, 2, 0.5f});
        StaticBox("WallS", {0, 1, -half}, {2 * half, 2, 0.5f});
        StaticBox("WallE", {half, 1, 0}, {0.5f, 2, 2 * half});
        StaticBox("WallW", {-half, 1, 0}, {0.5f, 2, 2 * half});
        int posts = 0;
        // The grid has 18 x 17 = 306 places, so the cap ends it early: 17 full columns give 289
        // posts and the last column gets 7. With the four walls, that makes 300; the ground comes
        // on top.
        for (int i = 0; i < 18 && posts < 296; ++i)
            for (int j = 0; j < 17 && posts < 296; ++j, ++posts)
                StaticBox("Post", {-25.5f + 3.0f * static_cast<float>(i), 0.75f, -24 + 3.0f * static_cast<float>(j)}, {0.6f, 1.5f, 0.6f});
        // 8 x 5 = 40 triggers. Their x runs from -21 to 21 in steps of 6, midway between post
        // columns (-22.5 and -19.5 for the first), so no trigger overlaps a post.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 5; ++j) StaticBox("Trigger", {-21 + 6.0f * static_cast<float>(i), 0.5f, -21 + 10.5f * static_cast<float>(j)}, {1.5f, 1, 1.5f}, true);
        for (int b = 0; b < ballCount; ++b) {
            GameObject& go = GameObject::Create("Ball");
            // Thirty balls to a row: ball 19 stands at x = -24 + 28.5 = 4.5, and ball 30 would
            // start a second row. The first row's z of -22.5 lies midway between the posts at -24
            // and -21.
            go.transform().SetPosition({-24.0f + 1.5f * static_cast<float>(b % 30), 0.5f, -22.5f + 1.5f * static_cast<float>(b / 30)});
            go.AddComponent<SphereCollider>(0.5f);
            auto& rb = go.AddComponent<Rigidbody>();
            rb.SetMass(15);
            rb.SetContinuousCollision(true);
            go.AddComponent<NoticeCounter>(&notices);
            balls.push_back(&rb);
        }
    }

    // Tilts the board a little differently for each ball, turning slowly.
    void Push(int step) {
        // A turn takes about 2π / 0.013 = 483 steps, or 9.7 s at 0.02 s each. The 2.1 radians
        // between balls send them different ways, and the factor 1.3 keeps the push from tracing a
        // plain circle. With a mass of 15, a force of 90 accelerates a ball by 6 along an axis.
        for (std::size_t b = 0; b < balls.size(); ++b) {
            float angle = 0.013f * static_cast<float>(step) + 2.1f * static_cast<float>(b);
            balls[b]->AddForce({90 * std::cos(angle), 0, 90 * std::sin(angle * 1.3f)});
        }
    }
};

// Steps the physics world directly, not through engine frames, so the time covers Push and Step
// alone. The engine is declared first and so outlives the level.
void BM_PhysicsStep(benchmark::State& state) {
    Engine engine{engine::WithHeadlessDefaults()};
    Level level(static_cast<int>(state.range(0)));
    PhysicsWorld& world = engine.Physics();
    const float dt = 0.02f;
    int step = 0;
    // Warm: every buffer at its high-water mark, balls well spread.
    for (; step < 3000; ++step) {
        level.Push(step);
        world.Step(dt);
    }
    // Read after the warm-up, so that building the scene and growing the buffers stay out of the
    // averages. `step` runs on from 3000, so the force does not jump when timing starts.
    std::uint64_t noticesBefore = level.notices;
    std::uint64_t allocationsBefore = AllAllocations();
    for (auto _ : state) {
        level.Push(step++);
        world.Step(dt);
    }
    auto steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(AllAllocations() - allocationsBefore) / steps;
    state.counters["notices_per_step"] = static_cast<double>(level.notices - noticesBefore) / steps;
    state.counters["objects"] = static_cast<double>(world.ColliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
