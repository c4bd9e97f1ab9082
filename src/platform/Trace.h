// The session trace: one JSON object per line for everything that happened in a session
// (game states, screens, sounds, stored values, scenes, log lines...). Off unless a sink is
// set; recording then costs one formatted line per event.
//
//   Trace::Event("sound").Str("event", name).Int("channel", 2).Num("volume", 0.25f);
//
// Every line starts with "frame", "time" (game time) and "real" (real time), then "kind",
// then the fields in the order given. Numbers are written with up to six significant
// digits, so a trace is stable across runs and builds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace {
public:
    using Sink = std::function<void(std::string_view line)>;
    static void SetSink(Sink sink);
    static bool Enabled();

    class Line {
    public:
        explicit Line(std::string_view kind);
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        ~Line();
        Line& Str(std::string_view key, std::string_view value);
        Line& Int(std::string_view key, long long value);
        Line& Num(std::string_view key, double value);
        Line& Bool(std::string_view key, bool value);

    private:
        void Key(std::string_view key);
        std::string _text;
        bool _on;
    };

    // Starts a line of this kind; it is written when the returned object goes away.
    static Line Event(std::string_view kind) { return Line(kind); }

    // JSON string escaping, for callers that build lines of their own.
    static void AppendQuoted(std::string& out, std::string_view text);
};

}  // namespace engine
