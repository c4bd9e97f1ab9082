/*
 * Reads the machine's steady clock and sleeps off the rest of a capped frame.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace engine {

double SteadyClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::EndFrame(double frameStart, double targetDuration) {
    if (targetDuration <= 0) return;
    // With a 0.016 s target, a frame that took 0.010 s sleeps about 0.006 s.
    double remaining = frameStart + targetDuration - Now();
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

}  // namespace engine
