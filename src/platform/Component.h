// A behaviour attached to a scene object, with the engine's lifecycle hooks, timed
// routines and named message receivers.
//
// Lifecycle, per component:
//   Awake        once, when its object is first active in the hierarchy (at AddComponent,
//                at instantiation, or when a scene finishes building), even if disabled.
//   OnEnable     right after Awake and whenever it becomes enabled and active in hierarchy.
//   Start        once, before its first FixedUpdate or Update (at the start of the next
//                fixed step or update phase after it was first enabled).
//   FixedUpdate  every physics step, before the simulation.
//   Update       every frame; LateUpdate after the frame's routines.
//   OnDisable    when it stops being enabled and active in hierarchy, and before OnDestroy.
//   OnDestroy    once, when it is destroyed, if it was ever awoken.
// Within one object, components get their hooks in the order they were added; a hierarchy
// that changes state gets them parent first, then children in child order (pre-order).
// Update, FixedUpdate and LateUpdate run in the order components were enabled.
// Hooks only ever run on a component that is enabled and whose object is active in the
// hierarchy (Awake, OnDisable and OnDestroy excepted).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace engine {

class Collider;
class GameObject;
class Routine;
class Transform;
struct Collision;
struct SceneInfo;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a timed routine owned by this component: it runs at once up to its first wait.
    // All of a component's routines stop when its object is deactivated or it is destroyed;
    // on an inactive object nothing starts. Names need not be unique.
    void StartRoutine(std::string name, Routine routine);
    void StartRoutine(Routine routine);
    // Stops every routine of this component started under that name.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Lifecycle hooks; see the top of this file for when each runs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics notices, after each simulated step; see Physics.h for their order.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // A scene load completed; sent to every active component, the new scene's included.
    virtual void OnSceneLoaded(const SceneInfo& scene) { (void)scene; }
    // A scene load failed (no such scene, or broken content); sent like OnSceneLoaded.
    virtual void OnSceneLoadFailed(const SceneInfo& scene, const std::string& error) {
        (void)scene;
        (void)error;
    }

    // Calls this component's receiver for `name`, if it has one; true when one ran.
    bool ReceiveMessage(std::string_view name);

protected:
    Component() = default;
    // A copy takes the settings, not the attachment: the engine attaches clones itself.
    Component(const Component& other);

    // Registers a handler for the named message; usually called in the constructor.
    template <class T>
    void Receive(std::string name, void (T::*handler)()) {
        _receivers.push_back({std::move(name), [handler](Component& c) { (static_cast<T&>(c).*handler)(); }});
    }

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;

    enum Hook : std::uint8_t { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2, kHookCount = 3 };
    struct Receiver {
        std::string name;
        std::function<void(Component&)> handler;
    };

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable has run and OnDisable has not yet
    bool _startQueued = false;
    bool _destroyQueued = false;
    std::uint8_t _hooks = 0;
    std::unique_ptr<Component> (*_cloner)(const Component&) = nullptr;
    std::int32_t _hookIndex[kHookCount] = {-1, -1, -1};
    std::int32_t _routineCount = 0;
    std::int64_t _listIndex = -1;
    std::vector<Receiver> _receivers;
};

}  // namespace engine

#include "platform/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
}  // namespace engine
