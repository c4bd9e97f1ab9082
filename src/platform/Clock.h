// Where the frame loop gets real time from. The steady clock follows the machine; the
// simulated clock moves only when told, so headless sessions are deterministic.
#pragma once

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin.
    virtual double Now() = 0;
    // Called as each frame begins.
    virtual void BeginFrame() {}
    // Called as each frame ends, with the real time the frame should last at most
    // (0 for no cap): a real clock sleeps off the rest.
    virtual void EndFrame(double frameStart, double targetDuration) {
        (void)frameStart;
        (void)targetDuration;
    }
};

class SteadyClock final : public Clock {
public:
    double Now() override;
    void EndFrame(double frameStart, double targetDuration) override;
};

// Advances by a fixed step at the start of every frame (1/60 s unless told otherwise),
// and by whatever Advance adds.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(double frameStep = 1.0 / 60.0) : _frameStep(frameStep) {}
    double Now() override { return _now; }
    void BeginFrame() override { _now += _frameStep; }
    void Advance(double seconds) { _now += seconds; }
    void SetFrameStep(double seconds) { _frameStep = seconds; }
    double FrameStep() const { return _frameStep; }

private:
    double _now = 0;
    double _frameStep;
};

}  // namespace engine
