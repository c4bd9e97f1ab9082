/*
 * Builds each trace line as JSON text inside a short-lived Line and hands it to the one shared
 * sink when that Line is destroyed. The constructor opens the object, the field methods append and
 * return the same Line for chaining, and the destructor closes it. Whether a Line records is
 * settled once at construction, so without a sink the later calls do nothing.
 */
#include "platform/Trace.h"

#include <fmt/format.h>

#include "platform/Engine.h"

namespace engine {

namespace {
Trace::Sink& CurrentSink() {
    // Built on first use, so the sink can be set even from another file's static initialiser.
    static Trace::Sink sink;
    return sink;
}
}  // namespace

void Trace::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
bool Trace::Enabled() { return static_cast<bool>(CurrentSink()); }

void Trace::AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
}

Trace::Line::Line(std::string_view kind) : _on(Enabled()) {
    if (!_on) return;
    _text.reserve(160);
    std::uint64_t frame = 0;
    double time = 0, real = 0;
    // Lines recorded without an engine carry zeros for all three clocks.
    if (Engine::Exists()) {
        frame = Time::FrameCount();
        time = Time::GameTime();
        real = Time::RealTimeSinceStartup();
    }
    _text += fmt::format("{{\"frame\":{},\"time\":{:.6g},\"real\":{:.6g},\"kind\":", frame, time, real);
    AppendQuoted(_text, kind);
}

Trace::Line::~Line() {
    if (!_on) return;
    _text += '}';
    // Tested again because the sink may have been removed since the line was started.
    if (auto& sink = CurrentSink()) sink(_text);
}

void Trace::Line::Key(std::string_view key) {
    _text += ',';
    AppendQuoted(_text, key);
    _text += ':';
}

Trace::Line& Trace::Line::Str(std::string_view key, std::string_view value) {
    if (_on) {
        Key(key);
        AppendQuoted(_text, value);
    }
    return *this;
}

Trace::Line& Trace::Line::Int(std::string_view key, long long value) {
    if (_on) {
        Key(key);
        _text += fmt::format("{}", value);
    }
    return *this;
}

Trace::Line& Trace::Line::Num(std::string_view key, double value) {
    if (_on) {
        Key(key);
        _text += fmt::format("{:.6g}", value);
    }
    return *this;
}

Trace::Line& Trace::Line::Bool(std::string_view key, bool value) {
    if (_on) {
        Key(key);
        _text += value ? "true" : "false";
    }
    return *this;
}

}  // namespace engine
