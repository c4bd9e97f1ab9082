// Game time, frame delta, real time and the time scale of the running engine.
//
// Game time advances by each frame's real delta (capped at MaximumDeltaTime) times the
// time scale. Fixed steps of FixedDeltaTime game seconds run for every step's worth of
// game time that has passed, at most MaxStepsPerFrame per frame (the rest is dropped, so
// a slow frame cannot make the next one slower). With the time scale at 0, game time,
// fixed steps and game-time waits stand still while frames go on.
// Inside a fixed step, GameTime() is the step's time and DeltaTime() the step length.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static double GameTime();
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double RealTimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static std::uint64_t FrameCount();
    static bool InFixedStep();

    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr int kMaxStepsPerFrame = 8;
};

class Application {
public:
    // Frames per second the loop paces itself to; -1 for as fast as possible.
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void Quit();
    static bool IsQuitting();
};

}  // namespace engine
