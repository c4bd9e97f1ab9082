// Per-frame cost of the running game: CPU time of the game's own thread and of the whole
// process (the software renderer's threads included), wall time, and the peak resident
// memory, summarised as percentiles; and how long the start took, to the first frame's end.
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
        double wallMax = 0;                     // ms: the slowest frame, a scene's build as a rule
        long peakRssKiB = 0;
        // From the program's start (its libraries loaded) to the end of the first frame.
        double startWallMs = 0;
        double startCpuMs = 0;  // the process's CPU time by then, all threads
    };
    Summary Summarise() const;
    static std::string Format(const Summary& summary, const std::string& label);

private:
    double _thread = 0, _process = 0, _wall = 0;
    std::vector<double> _threadMs, _processMs, _wallMs;
    double _startWallMs = 0, _startCpuMs = 0;
};

}  // namespace app
