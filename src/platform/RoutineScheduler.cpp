/*
 * Keeps started routines in reusable slots and resumes them from queues of tickets, each a slot
 * index plus a generation. Start runs a routine up to its first wait; the awaited object calls
 * back into Suspend, which files a ticket in the queue for that wait kind. The Resume...Waits
 * methods drain those queues, skip tickets whose slot has since been freed, and run the rest
 * through Resume. Every entry point that can resume code stores its clock in _now first, because
 * Suspend measures deadlines from it.
 */
#include "platform/RoutineScheduler.h"

#include <cstdlib>

#include "platform/Component.h"
#include "platform/Debug.h"
#include "platform/Engine.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    Debug::Warning("a timed routine threw an exception; the game cannot continue");
    std::abort();
}

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
    h.promise().scheduler->Suspend(h, kind, seconds, std::move(until));
}
}  // namespace detail

RoutineScheduler::RoutineScheduler() {
    // Enough room that starting and waiting never allocates in a warm game.
    _slots.reserve(64);
    for (auto* v : {&_frameWaits, &_frameIncoming, &_physicsWaits, &_endOfFrameWaits, &_scratch}) v->reserve(64);
}

// Free also lowers the owner's routine count, so a component whose routines are still live here
// must not have been destroyed yet.
RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].inUse) Free(i);
}

// Takes ownership of the coroutine frame and runs it at once, so a routine that never waits is
// finished and freed before this returns. The promise needs its scheduler and slot before Resume,
// since the first co_await reads both.
void RoutineScheduler::Start(Component& owner, std::string name, Routine routine, const Clock& now) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    _now = now;
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[index];
    s.handle = h;
    s.owner = &owner;
    s.name = std::move(name);
    s.inUse = true;
    s.running = false;
    s.stopRequested = false;
    s.condition = nullptr;
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++owner._routineCount;
    ++_live;
    Resume(index);
}

// While running is set, Stop and StopAll merely flag the slot, because destroying a coroutine that
// is executing is undefined behaviour. The flag is honoured here once control returns, even if the
// routine has just queued another wait.
void RoutineScheduler::Resume(std::uint32_t index) {
    _slots[index].running = true;
    Routine::Handle h = _slots[index].handle;
    h.resume();
    // The routine may have started others, so the slot vector may have moved.
    Slot& s = _slots[index];
    s.running = false;
    if (h.done() || s.stopRequested) Free(index);
}

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& s = _slots[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.inUse = false;
    s.stopRequested = false;
    // Outdates tickets still queued for this slot: one holding generation 7 fails Valid once the
    // slot reaches 8, even after another routine reuses it.
    ++s.generation;
    s.condition = nullptr;
    if (s.owner) --s.owner->_routineCount;
    s.owner = nullptr;
    --_live;
    _free.push_back(index);
    // Destroyed last, from a local copy, because destructors of the routine's locals may call back
    // into the scheduler and must find the slot already released.
    if (h) h.destroy();
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    if (owner._routineCount == 0) return;
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        // Names need not be unique: all of the owner's routines with this name are stopped.
        if (!s.inUse || s.owner != &owner || s.name != name || s.stopRequested) continue;
        if (s.running)
            s.stopRequested = true;
        else
            Free(i);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner._routineCount == 0) return;
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        if (!s.inUse || s.owner != &owner || s.stopRequested) continue;
        if (s.running)
            s.stopRequested = true;
        else
            Free(i);
    }
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    if (owner._routineCount == 0) return false;
    for (const Slot& s : _slots)
        if (s.inUse && !s.stopRequested && s.owner == &owner && s.name == name) return true;
    return false;
}

void RoutineScheduler::Suspend(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
    std::uint32_t index = h.promise().slot;
    Slot& s = _slots[index];
    s.kind = kind;
    s.frame = _now.frame;
    s.condition = std::move(until);
    Ticket t{index, s.generation};
    switch (kind) {
        case WaitKind::GameSeconds:
            // With game time at 10.0, a wait of 0.5 seconds is due at 10.5.
            s.until = _now.gameTime + seconds;
            _frameIncoming.push_back(t);
            break;
        case WaitKind::RealSeconds:
            s.until = _now.realTime + seconds;
            _frameIncoming.push_back(t);
            break;
        case WaitKind::NextFrame:
        case WaitKind::Until:
            _frameIncoming.push_back(t);
            break;
        case WaitKind::PhysicsStep:
            _physicsWaits.push_back(t);
            break;
        case WaitKind::EndOfFrame:
            _endOfFrameWaits.push_back(t);
            break;
    }
}

void RoutineScheduler::ResumeFrameWaits(const Clock& now) {
    _now = now;
    // Older waits first, then those registered since the last pass: registration order.
    _scratch.clear();
    _scratch.insert(_scratch.end(), _frameWaits.begin(), _frameWaits.end());
    _scratch.insert(_scratch.end(), _frameIncoming.begin(), _frameIncoming.end());
    _frameWaits.clear();
    _frameIncoming.clear();
    // Waits registered by routines resumed here go to _frameIncoming, so this loop never meets
    // them and they stay for the next pass.
    for (std::size_t i = 0; i < _scratch.size(); ++i) {
        Ticket t = _scratch[i];
        // A routine resumed earlier in this loop may have stopped this one.
        if (!Valid(t)) continue;
        Slot& s = _slots[t.slot];
        bool ready = false;
        // Holds back waits begun in the current frame: a zero-second wait started in frame 7 is
        // due by time at once, yet resumes in frame 8 at the earliest.
        if (s.frame < now.frame) {
            switch (s.kind) {
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::GameSeconds: ready = now.gameTime >= s.until; break;
                case WaitKind::RealSeconds: ready = now.realTime >= s.until; break;
                case WaitKind::Until: ready = !s.condition || s.condition(); break;
                default: break;
            }
        }
        if (ready)
            Resume(t.slot);
        else
            _frameWaits.push_back(t);
    }
    _scratch.clear();
}

// Swapping empties the list before anything runs, so a routine that waits for the same phase again
// lands in the list and not in the batch being walked. Otherwise a loop around EndOfFrame would
// never let this one end.
void RoutineScheduler::RunAll(std::vector<Ticket>& list, std::vector<Ticket>& scratch) {
    scratch.clear();
    scratch.swap(list);
    for (Ticket t : scratch)
        if (Valid(t)) Resume(t.slot);
    scratch.clear();
}

void RoutineScheduler::ResumePhysicsWaits(const Clock& now) {
    _now = now;
    RunAll(_physicsWaits, _scratch);
}

void RoutineScheduler::ResumeEndOfFrameWaits(const Clock& now) {
    _now = now;
    RunAll(_endOfFrameWaits, _scratch);
}

}  // namespace engine
