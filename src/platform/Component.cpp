/*
 * Links a component to its object's engine, which carries out enabling and runs the routines, and
 * calls the component's own message handlers by name. Apart from IsActiveAndEnabled and
 * ReceiveMessage, the methods go through _gameObject, so it must be set before they are called.
 */
#include "platform/Component.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Routine.h"

namespace engine {

Component::Component(const Component& other) : Object(other), _enabled(other._enabled), _receivers(other._receivers) {}

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
    // A template only records the flag; the engine is not told.
    if (_gameObject->IsTemplate()) {
        _enabled = enabled;
        return;
    }
    _gameObject->Engine().SetComponentEnabled(*this, enabled);
}

// Reads the _live flag alone; _enabled can be true while this is false.
bool Component::IsActiveAndEnabled() const { return _live; }

void Component::StartRoutine(std::string name, Routine routine) {
    Engine& e = _gameObject->Engine();
    if (!_gameObject->ActiveInHierarchy() || _destroyQueued) {
        Debug::Log("routine \"{}\" not started: \"{}\" is inactive", name, _gameObject->Name());
        return;  // the Routine's destructor frees the coroutine
    }
    e.Routines().Start(*this, std::move(name), std::move(routine), e.RoutineClock());
}

void Component::StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }

void Component::StopRoutine(std::string_view name) { _gameObject->Engine().Routines().Stop(*this, name); }

void Component::StopAllRoutines() { _gameObject->Engine().Routines().StopAll(*this); }

bool Component::IsRoutineRunning(std::string_view name) const {
    return _gameObject->Engine().Routines().IsRunning(*this, name);
}

// Runs each handler registered under the name, not just the first, and returns false when there is
// none.
bool Component::ReceiveMessage(std::string_view name) {
    bool any = false;
    for (std::size_t i = 0; i < _receivers.size(); ++i)
        if (_receivers[i].name == name) {
            _receivers[i].handler(*this);
            any = true;
        }
    return any;
}

}  // namespace engine
