// Per-frame cost of the running game: CPU time of the game's own thread and of the whole
// process (the software renderer's threads included), wall time, and the peak resident
// memory, summarised as percentiles.
#pragma once

#include <string>
#include <vector>

namespace app {

class FrameStats {
public:
    void BeginFrame();
    void EndFrame();

    struct Summary {
        int frames = 0;
        double threadP50 = 0, threadP99 = 0;    // ms
        double processP50 = 0, processP99 = 0;  // ms
        double wallP50 = 0, wallP99 = 0;        // ms
        long peakRssKiB = 0;
    };
    Summary Summarise() const;
    static std::string Format(const Summary& summary, const std::string& label);

private:
    double _thread = 0, _process = 0, _wall = 0;
    std::vector<double> _threadMs, _processMs, _wallMs;
};

}  // namespace app
