// Every shipped level played with random tilts, steady and jerky, gentle and far past full
// tilt, plus readings a broken sensor gives: no ball may become NaN, sink into a wall, or
// drop below the floor anywhere but through a hole or off the edge, and memory stays flat.
// Seeded per level, so a failure repeats. TILTMAZE_SOAK_SECONDS sets the game seconds per level (default 20).
#include <gtest/gtest.h>

#include "support/Memory.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/CheckLevels.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "ui/GUIRoot.h"

namespace {

using namespace engine;
using tiltmaze::GameManager;

constexpr float kBallRadius = 0.25f;

double SoakSeconds() {
    const char* v = std::getenv("TILTMAZE_SOAK_SECONDS");
    double s = v ? std::atof(v) : 0;
    return s > 0 && std::isfinite(s) ? s : 20;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A reading: mostly tilts of every size, now and then one far past any device's range.
Vector3 Reading(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_int_distribution<int> pick(0, 99);
    int p = pick(rng);
    if (p < 2) return {1e6f * unit(rng), 1e6f * unit(rng), -1e6f};
    if (p < 4) return {3e38f, -3e38f, 3e38f};
    if (p < 6) return {0, 0, 0};
    if (p < 8) return {unit(rng) * 50, unit(rng) * 50, unit(rng) * 50};
    // What a broken sensor sends; the engine must keep it from the level.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    if (p < 9) return {nan, nan, nan};
    if (p < 10) return {unit(rng), inf, -inf};
    return {unit(rng), unit(rng), -1 + 0.3f * unit(rng)};
}

class PhysicsSoak : public ::testing::TestWithParam<std::string> {};

TEST_P(PhysicsSoak, BallsStayFiniteOutOfWallsAndOnTheFloor) {
    const std::string name = GetParam();
    LogCapture quiet;
    auto* clock = new SimulatedClock(1.0 / 60);
    auto* input = new HeadlessInput();
    EngineBackends backends;
    backends.clock.reset(clock);
    backends.input.reset(input);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    tiltmaze::LaunchToTitle(engine);
    const int index = tiltmaze::LevelIndex(name);
    ASSERT_GE(index, 0);
    auto open = [&] {
        tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", index);
        engine.RunFrames(3);
        GameManager::Instance()->OnEvent(GameManager::Events::LevelRun);
    };
    open();
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(tiltmaze::LevelMain::Instance());

    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(name) & 0xffffffffu));
    std::uniform_int_distribution<int> hold(1, 40);
    const int frames = static_cast<int>(SoakSeconds() * 60);
    std::vector<char> falling;
    Vector3 reading{0, 0, -1};
    int held = 0, restarts = 0, checked = 0;
    [[maybe_unused]] double warm = 0;  // unread under the address sanitizer
    for (int frame = 0; frame < frames; ++frame) {
        if (frame == 120) warm = enginetest::ResidentMiB();  // the level, its restarts and sounds made once
        if (held-- <= 0) {
            reading = Reading(rng);
            held = hold(rng);
        }
        input->SetAcceleration(reading);
        engine.RunFrame();
        if (gm->CurrentState() == GameManager::States::Result) {
            open();
            ++restarts;
            continue;
        }
        if (tiltmaze::GUIRoot::Instance()->state() == "ingameFail") {
            gm->OnEvent(GameManager::Events::LevelRun);
            ++restarts;
            continue;
        }
        tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
        GameObject* board = GameObject::Find("Board");
        if (!level || !board || !level->IsRunning()) continue;
        falling.resize(static_cast<std::size_t>(level->BallCount()), 0);
        std::vector<GameObject*> walls;
        GameObject::FindGameObjectsWithTag("Walls", walls);
        ++checked;
        for (int i = 0; i < level->BallCount(); ++i) {
            Rigidbody* rb = level->Ball(i);
            if (!rb) continue;
            const Vector3 p = rb->Position();
            ASSERT_TRUE(Finite(p) && Finite(rb->Velocity()))
                << name << " frame " << frame << ": ball " << i << " at " << p.x << ", " << p.y << ", " << p.z;
            for (GameObject* w : walls) {
                Vector3 l = w->transform().InverseTransformPoint(p);
                ASSERT_FALSE(std::fabs(l.x) < 0.5f && std::fabs(l.y) < 0.5f && std::fabs(l.z) < 0.5f)
                    << name << " frame " << frame << ": ball " << i << " inside a wall at " << p.x << ", " << p.z;
            }
            // A ball wholly under the floor's top must have gone through a hole or off the edge.
            const Vector3 b = board->transform().InverseTransformPoint(p);
            const bool below = b.y < -kBallRadius;
            auto& was = falling[static_cast<std::size_t>(i)];
            if (below && !was && level->Available(i)) {
                bool through = false;
                for (Transform* child : board->transform().Children()) {
                    const std::string& n = child->gameObject().Name();
                    if (n != "Hole" && n != "WinHole" && n != "RestingHole") continue;
                    Vector3 at = child->LocalPosition();
                    float r = child->LocalScale().x / 2 + kBallRadius;
                    through = through || std::hypot(b.x - at.x, b.z - at.z) <= r;
                }
                GameObject* floor = GameObject::Find("Floor");
                Vector3 half = floor ? floor->transform().LocalScale() * 0.5f : Vector3{0, 0, 0};
                bool offEdge = std::fabs(b.x) > half.x - kBallRadius || std::fabs(b.z) > half.z - kBallRadius;
                ASSERT_TRUE(through || offEdge) << name << " frame " << frame << ": ball " << i
                                                << " sank through the floor at " << b.x << ", " << b.z;
            }
            was = below ? 1 : 0;
        }
    }
    // The soak must have played, not waited on screens.
    EXPECT_GT(checked, frames / 2) << name << ": " << restarts << " restarts";
#if !defined(__SANITIZE_ADDRESS__)  // which keeps freed memory aside on purpose
    EXPECT_LT(enginetest::ResidentMiB() - warm, 16) << name << ": memory grew over " << restarts << " restarts";
#endif
    RecordProperty("restarts", restarts);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsSoak, ::testing::ValuesIn(app::LevelFileNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
