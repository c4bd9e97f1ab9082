// Internal: keeps the running routines of every component and resumes them in the frame
// loop's routine phases. A routine is never resumed after its owner stopped it, was
// deactivated or was destroyed: stopping destroys the coroutine frame at once, or, when
// the routine is the one running right now, as soon as it next suspends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    struct Clock {
        double gameTime = 0;
        double realTime = 0;
        std::uint64_t frame = 0;
    };

    RoutineScheduler();
    ~RoutineScheduler();

    void Start(Component& owner, std::string name, Routine routine, const Clock& now);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, std::string_view name) const;
    std::size_t Count() const { return _live; }

    void Suspend(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until);

    void ResumeFrameWaits(const Clock& now);
    void ResumePhysicsWaits(const Clock& now);
    void ResumeEndOfFrameWaits(const Clock& now);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;
        std::uint32_t generation = 0;
        WaitKind kind = WaitKind::NextFrame;
        double until = 0;
        std::uint64_t frame = 0;
        std::function<bool()> condition;
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Ticket {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    void Resume(std::uint32_t slot);
    void Free(std::uint32_t slot);
    bool Valid(Ticket t) const { return _slots[t.slot].inUse && _slots[t.slot].generation == t.generation; }
    void RunAll(std::vector<Ticket>& list, std::vector<Ticket>& scratch);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<Ticket> _frameWaits, _frameIncoming, _physicsWaits, _endOfFrameWaits, _scratch;
    Clock _now;
    std::size_t _live = 0;
};

}  // namespace engine
