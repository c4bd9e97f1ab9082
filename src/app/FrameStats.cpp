/*
 * Measures what each frame costs by reading three clocks in BeginFrame and again in EndFrame, and
 * keeps the differences in milliseconds, one entry per frame in each of three vectors. Summarise
 * reduces them to percentiles and Format makes one line of the result. Each EndFrame needs a
 * BeginFrame before it on the same thread, since the thread clock counts only the calling thread.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <ctime>
#include <sys/resource.h>

#include <fmt/format.h>

namespace app {

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Takes the nearest rank, without interpolating: of 10 values, p = 0.99 gives 8.91 + 0.5, cut to
// index 9, the largest. The vector comes by value because nth_element reorders it.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// Set while the program starts, before main.
const double kLaunched = Seconds(CLOCK_MONOTONIC);

}  // namespace

void FrameStats::BeginFrame() {
    _thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    _process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    _wall = Seconds(CLOCK_MONOTONIC);
}

void FrameStats::EndFrame() {
    _threadMs.push_back((Seconds(CLOCK_THREAD_CPUTIME_ID) - _thread) * 1000);
    // This can exceed the wall time when several threads work at once.
    _processMs.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - _process) * 1000);
    _wallMs.push_back((Seconds(CLOCK_MONOTONIC) - _wall) * 1000);
    // True only after the first frame. The process clock already counts from the process's start,
    // so it needs no launch value subtracted.
    if (_wallMs.size() == 1) {
        _startWallMs = (Seconds(CLOCK_MONOTONIC) - kLaunched) * 1000;
        _startCpuMs = Seconds(CLOCK_PROCESS_CPUTIME_ID) * 1000;
    }
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frames = static_cast<int>(_wallMs.size());
    s.threadP50 = Percentile(_threadMs, 0.5);
    s.threadP99 = Percentile(_threadMs, 0.99);
    s.processP50 = Percentile(_processMs, 0.5);
    s.processP99 = Percentile(_processMs, 0.99);
    s.wallP50 = Percentile(_wallMs, 0.5);
    s.wallP99 = Percentile(_wallMs, 0.99);
    // With no frames max_element returns end(), which must not be read.
    s.wallMax = _wallMs.empty() ? 0 : *std::max_element(_wallMs.begin(), _wallMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    s.peakRssKiB = usage.ru_maxrss;
    s.startWallMs = _startWallMs;
    s.startCpuMs = _startCpuMs;
    return s;
}

std::string FrameStats::Format(const Summary& s, const std::string& label) {
    return fmt::format(
        "{}: {} frames; CPU per frame, game thread p50 {:.2f} ms p99 {:.2f} ms; whole process p50 {:.2f} ms "
        "p99 {:.2f} ms; wall p50 {:.2f} ms p99 {:.2f} ms max {:.1f} ms; peak RSS {:.1f} MiB; start to the first frame {:.0f} ms "
        "(process CPU {:.0f} ms)",
        label, s.frames, s.threadP50, s.threadP99, s.processP50, s.processP99, s.wallP50, s.wallP99, s.wallMax,
        s.peakRssKiB / 1024.0, s.startWallMs, s.startCpuMs);
}

}  // namespace app
