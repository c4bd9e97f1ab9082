/*
 * Runs the game frame by frame and keeps the lists of objects, components, scenes and templates
 * behind the static facades at the end. A frame reads the clock, polls input, completes scene
 * loads, catches up on fixed steps, then goes through update, routines, late update, rendering and
 * end-of-frame waits. Destroy requests are queued and carried out between phases instead of in the
 * middle of a pass. Removed entries become null in place and are squeezed out after the last
 * phase. The facades reach the engine through Current, so one has to exist before they are used.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Component.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/Trace.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

namespace detail {
// Entries of destroyed components stay in this list as null until CompactLists squeezes them out,
// so readers must skip nulls.
const std::vector<Component*>& LiveComponents() { return Engine::Current()._components; }
}  // namespace detail

Engine::Engine(EngineBackends b)
    : _clock(std::move(b.clock)),
      _inputBackend(std::move(b.input)),
      _audio(std::move(b.audio)),
      _window(std::move(b.window)),
      _store(std::move(b.store)),
      _services(std::move(b.services)) {
    if (!_clock || !_inputBackend || !_audio || !_window || !_store || !_services) {
        std::fputs("engine: a backend is missing; the program must give every one\n", stderr);
        std::abort();
    }
    assert(!g_current && "only one engine runs at a time");
    g_current = this;
    Debug::SetMainThread();
    _physics = std::make_unique<PhysicsWorld>();
    _time.startReal = _time.lastFrameReal = _clock->Now();
    _objects.reserve(1024);
    _components.reserve(2048);
    for (auto& list : _hookLists) list.reserve(512);
    _startQueue.reserve(256);
    _destroyObjects.reserve(64);
    _destroyComponents.reserve(64);
    _appEvents.reserve(8);
    _inputSettings = InputSettings::Load(*_store);
    _inputBackend->ApplySettings(_inputSettings);
}

Engine::~Engine() {
    // Everything still alive ends the way a destroyed object does, persistent ones too.
    FlushDestroyed();
    // Queueing the roots is enough, as DestroyObjectNow takes their children along. They are not
    // destroyed inside this loop because an OnDestroy hook may create objects and so grow _objects
    // under the range-for.
    for (GameObject* go : _objects)
        if (go && !go->Parent()) QueueDestroy(*go);
    FlushDestroyed();
    for (GameObject* t : _templates) DeleteHierarchy(t);
    _templates.clear();
    for (auto& [path, root] : _resourceCache) DeleteHierarchy(root);
    _resourceCache.clear();
    _physics.reset();
    // Cleared last because OnDestroy hooks run by the flushes above may still call facades that
    // need Current.
    g_current = nullptr;
}

// Inside a fixed step routines are timed by fixedTime, which moves in whole steps; elsewhere by
// the frame's gameTime.
RoutineScheduler::Clock Engine::RoutineClock() const {
    return {_time.inFixedStep ? _time.fixedTime : _time.gameTime, _time.realTime, _time.frameCount};
}

// ---------------------------------------------------------------------------------------
// The frame loop

void Engine::RunFrame() {
    _clock->BeginFrame();
    double now = _clock->Now();
    double frameStart = now;
    double realDelta = now - _time.lastFrameReal;
    // The cap comes before the scale: a 0.02 s frame at timeScale 0.5, if under the cap, advances
    // game time by 0.01 while unscaledDeltaTime stays 0.02. After a long stall the game moves on
    // by no more than the cap times the scale.
    double gameDelta = std::min(realDelta, static_cast<double>(Time::kMaximumDeltaTime)) * _time.timeScale;
    _time.unscaledDeltaTime = static_cast<float>(realDelta);
    _time.deltaTime = static_cast<float>(gameDelta);
    _time.lastFrameReal = now;
    _time.realTime = now - _time.startReal;
    _time.gameTime += gameDelta;
    ++_time.frameCount;

    PollInput();
    CompleteSceneLoads();
    RunFixedSteps();

    _phase = Phase::Update;
    RunStarts();
    RunHook(Component::kUpdate);
    EndPhase();

    _phase = Phase::Routines;
    _routines.ResumeFrameWaits(RoutineClock());
    EndPhase();

    _phase = Phase::LateUpdate;
    RunHook(Component::kLateUpdate);
    EndPhase();

    _phase = Phase::Render;
    _audio->Update(realDelta);
    _window->Render();
    EndPhase();

    _phase = Phase::EndOfFrame;
    _routines.ResumeEndOfFrameWaits(RoutineClock());
    EndPhase();

    CompactLists();
    _phase = Phase::Idle;
    _clock->EndFrame(frameStart, _targetFrameRate > 0 ? 1.0 / _targetFrameRate : 0.0);
}

void Engine::EndPhase() { FlushDestroyed(); }

// Whatever the device, a reading the game can use: finite, and no more than a shake can give.
// Anything else keeps the last good one, so one broken sample neither poisons a ball nor
// jerks the board flat.
Vector3 Engine::CheckedReading(Vector3 reading, Vector3 lastGood) {
    constexpr float kLargestG = 16;
    // NaN has to be caught here, since the > comparisons below are false for it. One bad axis
    // rejects the whole reading: (0, NaN, -1) returns lastGood, while an axis of exactly 16
    // passes.
    bool finite = std::isfinite(reading.x) && std::isfinite(reading.y) && std::isfinite(reading.z);
    if (!finite || std::fabs(reading.x) > kLargestG || std::fabs(reading.y) > kLargestG || std::fabs(reading.z) > kLargestG)
        return lastGood;
    return reading;
}

void Engine::PollInput() {
    _phase = Phase::Input;
    _services->BeginFrame();
    Debug::DeliverQueued();
    // These flags describe a single frame, so they are cleared before Poll can set them anew. The
    // held state, pointer position and acceleration are left as they were for Poll to update.
    _input.pointerPressed = _input.pointerReleased = _input.backPressed = _input.keyboardBackPressed = false;
    _input.lastKeyName.clear();
    _appEvents.clear();
    _inputBackend->Poll(_input, _appEvents);
    _input.acceleration = _lastGoodAcceleration = CheckedReading(_input.acceleration, _lastGoodAcceleration);
    for (const AppEvent& e : _appEvents) {
        if (e.kind == AppEvent::Kind::Quit) {
            _quitting = true;
            continue;
        }
        bool paused = e.kind == AppEvent::Kind::Pause;
        _audio->SetApplicationPaused(paused);
        for (std::size_t i = 0; i < _components.size(); ++i)
            if (Component* c = _components[i]; c && c->_live) c->OnApplicationPause(paused);
    }
    EndPhase();
}

void Engine::RunFixedSteps() {
    int steps = 0;
    const double epsilon = 1e-9;
    // With fixedTime 1.00, a step of 0.02 and gameTime 1.05, steps run to 1.02 and 1.04; 1.06 lies
    // ahead, so the remaining 0.01 carries over to a later frame. The epsilon keeps rounding error
    // from delaying a step that is just due.
    while (_time.fixedTime + _time.fixedDeltaTime <= _time.gameTime + epsilon) {
        if (steps == Time::kMaxStepsPerFrame) {
            // Too far behind: drop the backlog rather than spiral.
            _time.fixedTime = _time.gameTime;
            break;
        }
        RunFixedStep();
        ++steps;
    }
}

void Engine::RunFixedStep() {
    // While this is set, Time::GameTime and Time::DeltaTime report the step's values instead of
    // the frame's. The time advances before the hooks run, so they see the end of the step they
    // are in.
    _time.inFixedStep = true;
    _time.fixedTime += _time.fixedDeltaTime;

    _phase = Phase::FixedUpdate;
    RunStarts();
    RunHook(Component::kFixedUpdate);
    EndPhase();

    _phase = Phase::Physics;
    _physics->Step(_time.fixedDeltaTime);
    EndPhase();

    _phase = Phase::PhysicsRoutines;
    _routines.ResumePhysicsWaits(RoutineClock());
    EndPhase();

    _time.inFixedStep = false;
}

void Engine::RunStarts() {
    // Components enabled by a Start get theirs in the same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        if (!c) continue;
        // Cleared even when Start does not run: a component disabled since it was queued gives up
        // its place, and ActivateComponent queues it again when it is re-enabled.
        c->_startQueued = false;
        if (c->_live && !c->_started) {
            // Set before the call, so a Start that disables and re-enables its own component does
            // not queue a second Start.
            c->_started = true;
            c->Start();
        }
    }
    _startQueue.clear();
}

void Engine::RunHook(int hook) {
    // Disabling during a pass nulls entries and enabling appends them, so the list does not shrink
    // here and the count taken at the start stays in range.
    auto& list = _hookLists[hook];
    // Components enabled during the pass wait for the next one.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->_live) continue;
        switch (hook) {
            case Component::kFixedUpdate: c->FixedUpdate(); break;
            case Component::kUpdate: c->Update(); break;
            case Component::kLateUpdate: c->LateUpdate(); break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scenes

void Engine::CompleteSceneLoads() {
    _phase = Phase::Scenes;
    // Loads requested while these complete wait for the next frame.
    _loadsInProgress.clear();
    std::swap(_loadsInProgress, _pendingLoads);
    for (PendingLoad& load : _loadsInProgress) {
        CompleteSceneLoad(*load.state);
        EndPhase();
    }
    _loadsInProgress.clear();
    EndPhase();
}

void Engine::CompleteSceneLoad(SceneLoad::State& load) {
    // Looked up before anything is destroyed, so an unknown name fails with the current scene
    // still standing.
    auto builder = _sceneBuilders.find(load.name);
    if (builder == _sceneBuilders.end()) {
        load.done = load.failed = true;
        load.error = "no scene named \"" + load.name + "\"";
        Debug::Warning("scene load failed: " + load.error);
        NotifyLoadFailed(load);
        return;
    }
    if (load.mode == LoadMode::Single) {
        // Everything that is not persistent goes first, as if destroyed.
        for (std::size_t i = 0; i < _objects.size(); ++i) {
            GameObject* go = _objects[i];
            if (go && !go->Parent() && !go->_persistent && !go->_dying) DestroyObjectNow(*go);
        }
    }
    int handle = _nextSceneHandle++;
    // While this is nonzero, RegisterObject marks new objects dormant and collects them in
    // _builtObjects, so none of them wakes while the scene is half built.
    _buildingScene = handle;
    _builtObjects.clear();
    std::string error;
    Scenes::Builder build = builder->second;  // the builder may register scenes itself
    bool ok = build(error);
    _buildingScene = 0;
    std::vector<GameObject*> built;
    built.swap(_builtObjects);
    if (!ok) {
        for (GameObject* go : built) go->_dormant = false;
        for (GameObject* go : built)
            if (!go->Parent()) DestroyObjectNow(*go);
        load.done = load.failed = true;
        load.error = error.empty() ? "the scene could not be built" : error;
        Debug::Warning("scene \"" + load.name + "\" could not be loaded: " + load.error);
        NotifyLoadFailed(load);
        return;
    }
    SceneInfo info{handle, load.name, load.mode};
    // Set before waking, so parentless objects created by an Awake belong to the new scene. An
    // additive load leaves the active scene as it is, and such objects go to that one.
    if (load.mode == LoadMode::Single) _activeScene = info;
    load.handle = handle;
    // The whole scene exists before any of it wakes.
    for (GameObject* go : built) go->_dormant = false;
    for (GameObject* go : built)
        if (!go->Parent() && !go->_dying) UpdateActive(*go);
    load.done = true;
    Trace::Event("scene").Str("name", load.name).Str("mode", load.mode == LoadMode::Single ? "single" : "additive");
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->_live) c->OnSceneLoaded(info);
}

void Engine::NotifyLoadFailed(const SceneLoad::State& load) {
    SceneInfo info{0, load.name, load.mode};
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && c->_live) c->OnSceneLoadFailed(info, load.error);
}

// A child takes its parent's scene even while another scene is being built; a root goes to the
// scene under construction, else to the active one.
int Engine::SceneForNewObject(Transform* parent) const {
    if (parent) return parent->gameObject()._scene;
    if (_buildingScene) return _buildingScene;
    return _activeScene.handle;
}

// ---------------------------------------------------------------------------------------
// Object model

void Engine::RegisterObject(GameObject& go) {
    go._listIndex = static_cast<std::int64_t>(_objects.size());
    _objects.push_back(&go);
    ++_objectCount;
    if (_buildingScene) {
        go._dormant = true;
        _builtObjects.push_back(&go);
    }
}

void Engine::RegisterComponent(Component& c) {
    c._listIndex = static_cast<std::int64_t>(_components.size());
    _components.push_back(&c);
}

// Brings an object and its descendants in line with the flags that decide activity, calling hooks
// on the way. When the state already matches, the children are not visited, since nothing changed
// for them here. Code that changes one of these flags must call this afterwards.
void Engine::UpdateActive(GameObject& go) {
    const GameObject* parent = go.Parent() ? &go.Parent()->gameObject() : nullptr;
    bool desired = !go._isTemplate && !go._dormant && !go._dying && go._activeSelf &&
                   (!parent || parent->_activeInHierarchy);
    if (desired == go._activeInHierarchy) return;
    go._activeInHierarchy = desired;
    // A hook may change the state again; stop as soon as it differs from this pass.
    for (std::size_t i = 0; i < go._components.size() && go._activeInHierarchy == desired; ++i) {
        Component& c = *go._components[i];
        if (desired) {
            ActivateComponent(c);
        } else {
            DeactivateComponent(c);
            // Deactivating the object ends its components' routines; SetComponentEnabled(false)
            // goes through DeactivateComponent alone and does not stop them.
            _routines.StopAll(c);
        }
    }
    // Also reached when the loop above stopped early: a child works out its state from the
    // parent's current one, not from this pass's desired.
    for (std::size_t i = 0; i < go._transform.ChildCount(); ++i) UpdateActive(go._transform.GetChild(i)->gameObject());
}

void Engine::ActivateComponent(Component& c) {
    GameObject& go = *c._gameObject;
    if (!go._activeInHierarchy || c._destroyQueued) return;
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    // Checked again because Awake may have disabled the component, deactivated the object, or
    // already made the component live through a nested call.
    if (c._live || !c._enabled || !go._activeInHierarchy) return;
    // Live and listed before OnEnable, so an OnEnable that disables its own component goes through
    // the full DeactivateComponent; the _live test below then keeps it out of the start queue.
    c._live = true;
    AddToHookLists(c);
    c.OnEnable();
    if (!c._started && !c._startQueued && c._live) {
        c._startQueued = true;
        _startQueue.emplace_back(&c);
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (!c._live) return;
    // Cleared before OnDisable, so a nested deactivation from that hook returns at once and
    // OnDisable runs once per enabling.
    c._live = false;
    RemoveFromHookLists(c);
    c.OnDisable();
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c._enabled == enabled) return;
    c._enabled = enabled;
    if (enabled)
        ActivateComponent(c);
    else
        DeactivateComponent(c);
}

void Engine::AddToHookLists(Component& c) {
    for (int h = 0; h < Component::kHookCount; ++h) {
        // Bit h of _hooks selects list h: a value of 6, binary 110, means Update and LateUpdate
        // but not FixedUpdate. An index of 0 or more means the component is already listed.
        if (!(c._hooks & (1u << h)) || c._hookIndex[h] >= 0) continue;
        c._hookIndex[h] = static_cast<std::int32_t>(_hookLists[h].size());
        _hookLists[h].push_back(&c);
    }
}

void Engine::RemoveFromHookLists(Component& c) {
    for (int h = 0; h < Component::kHookCount; ++h) {
        if (c._hookIndex[h] < 0) continue;
        // Nulled instead of erased, since RunHook may be walking this list and other components
        // hold indices into it.
        _hookLists[h][static_cast<std::size_t>(c._hookIndex[h])] = nullptr;
        c._hookIndex[h] = -1;
        ++_deadHookEntries;
    }
}

void Engine::QueueDestroy(GameObject& go) {
    // The flag drops repeated requests. Queueing alone does not deactivate the object, so it can
    // still get hooks until the next flush.
    if (go._destroyQueued) return;
    go._destroyQueued = true;
    _destroyObjects.emplace_back(&go);
}

void Engine::QueueDestroy(Component& c) {
    if (c._destroyQueued) return;
    c._destroyQueued = true;
    _destroyComponents.emplace_back(&c);
}

void Engine::FlushDestroyed() {
    // A nested call, say from a hook, returns here and leaves its entries to the outer loop, which
    // rereads the sizes as it goes.
    if (_flushingDestroyed) return;
    _flushingDestroyed = true;
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        for (std::size_t i = 0; i < _destroyComponents.size(); ++i)
            if (Component* c = _destroyComponents[i].Get()) DestroyComponentNow(*c);
        _destroyComponents.clear();
        for (std::size_t i = 0; i < _destroyObjects.size(); ++i)
            if (GameObject* go = _destroyObjects[i].Get(); go && !go->_dying) DestroyObjectNow(*go);
        _destroyObjects.clear();
    }
    _flushingDestroyed = false;
}

void Engine::MarkDying(GameObject& go) {
    // The whole hierarchy is marked before hooks run, because UpdateActive then finds desired
    // false for these objects and a hook cannot switch them on again.
    go._dying = true;
    for (Transform* child : go._transform.Children()) MarkDying(child->gameObject());
}

void Engine::CallOnDestroy(GameObject& go) {
    for (std::size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        _routines.StopAll(c);
        if (c._awoken) {
            c._awoken = false;
            c.OnDestroy();
        }
    }
    for (std::size_t i = 0; i < go._transform.ChildCount(); ++i) CallOnDestroy(go._transform.GetChild(i)->gameObject());
}

void Engine::DestroyObjectNow(GameObject& go) {
    // Disable the whole hierarchy (OnDisable, pre-order), then OnDestroy (pre-order),
    // then free it; a hook that looks at the hierarchy meanwhile still finds it intact.
    MarkDying(go);
    UpdateActive(go);
    CallOnDestroy(go);
    go._transform.DetachFromParent();
    DeleteHierarchy(&go);
}

void Engine::DeleteHierarchy(GameObject* go) {
    // Children first, so nothing points at a freed parent.
    while (go->_transform.ChildCount() > 0) {
        Transform* child = go->_transform.GetChild(go->_transform.ChildCount() - 1);
        child->DetachFromParent();
        DeleteHierarchy(&child->gameObject());
    }
    for (auto& c : go->_components) {
        _routines.StopAll(*c);
        RemoveFromHookLists(*c);
        if (c->_listIndex >= 0) {
            _components[static_cast<std::size_t>(c->_listIndex)] = nullptr;
            ++_deadEntries;
        }
    }
    if (go->_listIndex >= 0) {
        _objects[static_cast<std::size_t>(go->_listIndex)] = nullptr;
        --_objectCount;
        ++_deadEntries;
    }
    delete go;
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = *c._gameObject;
    DeactivateComponent(c);
    _routines.StopAll(c);
    if (c._awoken) {
        c._awoken = false;
        c.OnDestroy();
    }
    RemoveFromHookLists(c);
    if (c._listIndex >= 0) {
        _components[static_cast<std::size_t>(c._listIndex)] = nullptr;
        ++_deadEntries;
    }
    auto it = std::find_if(go._components.begin(), go._components.end(), [&](auto& p) { return p.get() == &c; });
    // Frees the component, so c must not be used after this. Erasing keeps the others in the order
    // they were added, which their hooks follow.
    if (it != go._components.end()) go._components.erase(it);
}

void Engine::CompactLists() {
    // Compacts once the dead entries reach a quarter of the total plus a margin: with 400 entries
    // it takes 116 dead ones, as 116 * 4 = 464 = 400 + 64. Surviving entries keep their order and
    // get new indices.
    if (_deadEntries > 0 && _deadEntries * 4 >= _objects.size() + _components.size() + 64) {
        std::size_t w = 0;
        for (GameObject* go : _objects)
            if (go) {
                go->_listIndex = static_cast<std::int64_t>(w);
                _objects[w++] = go;
            }
        _objects.resize(w);
        w = 0;
        for (Component* c : _components)
            if (c) {
                c->_listIndex = static_cast<std::int64_t>(w);
                _components[w++] = c;
            }
        _components.resize(w);
        _deadEntries = 0;
    }
    // Dead hook entries are counted over the three lists together. Sliding the rest down in order
    // keeps hooks running in the order of enabling.
    if (_deadHookEntries > 0 && _deadHookEntries >= 32) {
        for (int h = 0; h < Component::kHookCount; ++h) {
            auto& list = _hookLists[h];
            std::size_t w = 0;
            for (Component* c : list)
                if (c) {
                    c->_hookIndex[h] = static_cast<std::int32_t>(w);
                    list[w++] = c;
                }
            list.resize(w);
        }
        _deadHookEntries = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Static facades

double Time::GameTime() {
    auto& t = Engine::Current()._time;
    return t.inFixedStep ? t.fixedTime : t.gameTime;
}
float Time::DeltaTime() {
    auto& t = Engine::Current()._time;
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Engine::Current()._time.unscaledDeltaTime; }
double Time::RealTimeSinceStartup() { return Engine::Current()._time.realTime; }
float Time::TimeScale() { return Engine::Current()._time.timeScale; }
// A negative scale becomes 0, at which game time stands still. RunFrame reads the scale when it
// begins, so a change made by a hook counts from the next frame.
void Time::SetTimeScale(float scale) { Engine::Current()._time.timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return Engine::Current()._time.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero or less is ignored: such a step would not move fixedTime forward, and RunFixedSteps
    // would loop until it hit its cap.
    if (seconds > 0) Engine::Current()._time.fixedDeltaTime = seconds;
}
std::uint64_t Time::FrameCount() { return Engine::Current()._time.frameCount; }
bool Time::InFixedStep() { return Engine::Current()._time.inFixedStep; }

void Application::SetTargetFrameRate(int fps) { Engine::Current()._targetFrameRate = fps; }
int Application::TargetFrameRate() { return Engine::Current()._targetFrameRate; }
void Application::Quit() { Engine::Current()._quitting = true; }
bool Application::IsQuitting() { return Engine::Current()._quitting; }

int Screen::Width() { return Engine::Current()._window->Width(); }
int Screen::Height() { return Engine::Current()._window->Height(); }
void Screen::SetSleepTimeout(int value) {
    Engine& e = Engine::Current();
    e._sleepTimeout = value;
    e._window->SetSleepAllowed(value != kNeverSleep);
}
int Screen::SleepTimeout() { return Engine::Current()._sleepTimeout; }

void Cursor::SetVisible(bool visible) {
    Engine& e = Engine::Current();
    e._cursorVisible = visible;
    e._window->SetCursorVisible(visible);
}
bool Cursor::Visible() { return Engine::Current()._cursorVisible; }
void Cursor::SetLockMode(CursorLockMode mode) {
    Engine& e = Engine::Current();
    e._cursorLock = mode;
    e._window->SetCursorLock(mode);
}
CursorLockMode Cursor::LockMode() { return Engine::Current()._cursorLock; }

Vector3 Input::Acceleration() { return Engine::Current().GetInput().acceleration; }
Vector2 Input::PointerPosition() { return Engine::Current().GetInput().pointerPosition; }
bool Input::PointerHeld() { return Engine::Current().GetInput().pointerHeld; }
bool Input::PointerPressed() { return Engine::Current().GetInput().pointerPressed; }
bool Input::PointerReleased() { return Engine::Current().GetInput().pointerReleased; }
bool Input::BackPressed() { return Engine::Current().GetInput().backPressed; }
bool Input::KeyboardBackPressed() { return Engine::Current().GetInput().keyboardBackPressed; }
const std::string& Input::LastKeyName() { return Engine::Current().GetInput().lastKeyName; }
TiltSource Input::ActiveTiltSource() { return Engine::Current().GetInput().tiltSource; }
bool Input::HasMotionSensor() { return Engine::Current().GetInput().motionSensor; }
const InputSettings& Input::Settings() { return Engine::Current()._inputSettings; }
void Input::SetSettings(const InputSettings& settings) {
    Engine& e = Engine::Current();
    e._inputSettings = settings;
    settings.Save(*e._store);
    e._inputBackend->ApplySettings(settings);
}

void Audio::RegisterClip(ClipPtr clip) {
    // Null is ignored. A clip registered under a known name replaces the cached one, and LoadClip
    // then returns it without asking the loader.
    if (clip) Engine::Current()._clips[clip->name] = std::move(clip);
}
void Audio::SetClipLoader(ClipLoader loader) { Engine::Current()._clipLoader = std::move(loader); }
ClipPtr Audio::LoadClip(std::string_view name) {
    Engine& e = Engine::Current();
    if (auto it = e._clips.find(name); it != e._clips.end()) return it->second;
    if (!e._clipLoader) return nullptr;
    ClipPtr clip = e._clipLoader(name);
    // A failed load is not remembered, so the loader is asked again next time.
    if (clip) e._clips.emplace(std::string(name), clip);
    return clip;
}

const std::string& SceneLoad::Error() const {
    static const std::string none;
    return _state ? _state->error : none;
}
const std::string& SceneLoad::Name() const {
    static const std::string none;
    return _state ? _state->name : none;
}

void Scenes::Register(std::string name, Builder builder) {
    Engine::Current()._sceneBuilders[std::move(name)] = std::move(builder);
}
bool Scenes::Exists(std::string_view name) {
    auto& b = Engine::Current()._sceneBuilders;
    return b.find(name) != b.end();
}
SceneLoad Scenes::Load(std::string_view name, LoadMode mode) {
    auto state = std::make_shared<SceneLoad::State>();
    state->name = std::string(name);
    state->mode = mode;
    // The load is merely queued here: the work, including the check for an unknown name, happens
    // in CompleteSceneLoads. The state is shared, so the returned handle shows the outcome later.
    Engine::Current()._pendingLoads.push_back({state});
    return SceneLoad(state);
}
const SceneInfo& Scenes::ActiveScene() { return Engine::Current()._activeScene; }

void Resources::Register(std::string path, Builder builder) {
    Engine::Current()._resourceBuilders[std::move(path)] = std::move(builder);
}
bool Resources::Exists(std::string_view path) {
    auto& b = Engine::Current()._resourceBuilders;
    return b.find(path) != b.end();
}
const GameObject* Resources::Load(std::string_view path) {
    Engine& e = Engine::Current();
    if (auto it = e._resourceCache.find(path); it != e._resourceCache.end()) return it->second;
    auto b = e._resourceBuilders.find(path);
    if (b == e._resourceBuilders.end()) return nullptr;
    // The template is named after the last part of its path: "props/ball" gives "ball", and a path
    // without a slash is used whole.
    auto slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // CreateTemplate leaves the new root last in _templates. It is taken off before the builder
    // runs, because the builder may add templates of its own, and because the destructor would
    // otherwise delete this root twice.
    GameObject& root = GameObject::CreateTemplate(std::move(name));
    // Resource templates belong to the cache, not to the loose template list.
    e._templates.pop_back();
    b->second(root);
    e._resourceCache.emplace(std::string(path), &root);
    return &root;
}

}  // namespace engine
