/*
 * Passes log lines to a single replaceable sink. Log calls the sink directly on the main thread;
 * on other threads it stores the line under a mutex until DeliverQueued hands it over.
 * DeliverQueued has to run on the main thread, or Log would queue the same lines again. LogCapture
 * swaps in its own sink and puts the previous one back when it ends.
 */
#include "platform/Debug.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
}  // namespace

namespace {
std::thread::id g_mainThread = std::this_thread::get_id();
std::mutex g_queueMutex;
std::vector<std::string> g_queued;
}  // namespace

void Debug::Log(std::string_view line) {
    if (std::this_thread::get_id() != g_mainThread) {
        std::lock_guard lock(g_queueMutex);
        g_queued.emplace_back(line);
        return;
    }
    if (auto& sink = CurrentSink()) sink(line);
}

void Debug::SetMainThread() { g_mainThread = std::this_thread::get_id(); }

void Debug::DeliverQueued() {
    std::vector<std::string> lines;
    {
        // The swap empties the queue under the lock; the sink then runs unlocked, so threads that
        // log meanwhile need not wait for it.
        std::lock_guard lock(g_queueMutex);
        if (g_queued.empty()) return;
        lines.swap(g_queued);
    }
    for (auto& l : lines) Log(l);
}

void Debug::Warning(std::string_view line) {
    if (auto& sink = CurrentSink())
        sink(line);
    else
        std::fprintf(stderr, "tiltmaze: %.*s\n", static_cast<int>(line.size()), line.data());
}

Debug::Sink Debug::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

bool Debug::HasSink() { return static_cast<bool>(CurrentSink()); }

LogCapture::LogCapture() {
    _previous = Debug::SetSink([this](std::string_view line) { _lines.emplace_back(line); });
}

LogCapture::~LogCapture() { Debug::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : _lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
