// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);      // game time: stands still while the time scale is 0
//       co_await WaitForSecondsRealtime(1);  // real time
//       co_await NextFrame();                // the routine phase of the next frame
//       co_await NextPhysicsStep();          // after the next physics step's notices
//       co_await EndOfFrame();               // after this frame's rendering
//   }
//   StartRoutine("Blink", Blink());
//
// A wait registered in frame F ends in frame F+1 at the earliest, except EndOfFrame
// (this frame, unless registered while the end of frame is being processed) and
// NextPhysicsStep (the next step to finish its notices). Routines waiting in the same
// phase resume in the order they started waiting.
//
// Write routines as member functions taking parameters by value: a coroutine lambda
// with captures dangles once the temporary lambda is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Coroutine.h"

namespace engine {

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        std::swap(_handle, o._handle);
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

enum class WaitKind : std::uint8_t { NextFrame, GameSeconds, RealSeconds, Until, PhysicsStep, EndOfFrame };

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until = {});

template <WaitKind Kind>
struct Wait {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SuspendRoutine(h, Kind, seconds); }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::Wait<WaitKind::GameSeconds> {
    explicit WaitForSeconds(double s) { seconds = s; }
};
struct WaitForSecondsRealtime : detail::Wait<WaitKind::RealSeconds> {
    explicit WaitForSecondsRealtime(double s) { seconds = s; }
};
struct NextFrame : detail::Wait<WaitKind::NextFrame> {};
struct NextPhysicsStep : detail::Wait<WaitKind::PhysicsStep> {};
struct EndOfFrame : detail::Wait<WaitKind::EndOfFrame> {};
// Checked once per frame in the routine phase, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::Until, 0, condition); }
    void await_resume() const noexcept {}
};

}  // namespace engine
