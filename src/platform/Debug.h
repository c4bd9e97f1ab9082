// The one sink for the game's plain debug log lines. Silent unless a sink is set: the
// game sets one for --verbose, tests set one to capture lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

class Debug {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void Log(std::string_view line);
    template <class... Args>
    static void Log(fmt::format_string<Args...> f, Args&&... args) {
        if (HasSink()) Log(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    // Problems a player or content author must hear about (a broken store, bad content).
    // They go to the sink like any line and, when no sink is set, to stderr.
    static void Warning(std::string_view line);

    // Returns the previous sink, so a test can restore it.
    static Sink SetSink(Sink sink);
    static bool HasSink();

    // Lines logged on other threads wait in a queue until the main thread (the one that
    // created the engine) passes them on in its next frame, so the sink is never called
    // concurrently and sessions stay deterministic.
    static void SetMainThread();
    static void DeliverQueued();
};

// Captures every log line while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;

private:
    std::vector<std::string> _lines;
    Debug::Sink _previous;
};

}  // namespace engine
