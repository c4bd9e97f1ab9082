// The running engine: owns every scene object, the backends, the physics world, the store,
// the timed routines and the scene registry, and runs the frame loop.
//
// One frame (RunFrame), in this order:
//   1. input        the backend fills this frame's InputState; application pause notices
//   2. scenes       loads requested earlier complete; OnSceneLoaded for each
//   3. fixed steps  for each step due: Start of new components, FixedUpdate, physics
//                   simulation, trigger and collision notices, routines waiting for the
//                   physics step
//   4. update       Start of new components, then Update
//   5. routines     routines waiting for a frame, for game or real seconds, or a condition
//   6. late update  LateUpdate
//   7. render       the window backend draws
//   8. end of frame routines waiting for the end of the frame
// Objects destroyed during a phase go at the end of that phase (each fixed step has three:
// FixedUpdate, simulation with notices, physics-step routines).
//
// Exactly one Engine exists at a time; the static facades (Time, Input, Scenes, ...) and
// GameObject's static lookups reach it through Engine::Current().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/RoutineScheduler.h"
#include "platform/Scenes.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace engine {

class Component;
class GameObject;
class PhysicsWorld;
class Transform;

namespace detail {
const std::vector<Component*>& LiveComponents();
}

// What the engine runs on. The programs choose every one (the headless backends fill in
// whatever a test or a session leaves out: WithHeadlessDefaults); none may be empty.
struct EngineBackends {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<InputBackend> input;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<WindowBackend> window;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<PlatformServices> services;
};

class Engine {
public:
    enum class Phase : std::uint8_t { Idle, Input, Scenes, FixedUpdate, Physics, PhysicsRoutines, Update, Routines, LateUpdate, Render, EndOfFrame };

    explicit Engine(EngineBackends backends);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    void RunFrame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    Phase CurrentPhase() const { return _phase; }

    Clock& GetClock() { return *_clock; }
    InputBackend& GetInputBackend() { return *_inputBackend; }
    AudioBackend& GetAudioBackend() { return *_audio; }
    WindowBackend& GetWindow() { return *_window; }
    KeyValueStore& Store() { return *_store; }
    PlatformServices& GetServices() { return *_services; }
    PhysicsWorld& Physics() { return *_physics; }
    RoutineScheduler& Routines() { return _routines; }
    const InputState& GetInput() const { return _input; }
    Pcg32& RandomGenerator() { return _random; }

    // Live (non-template) objects in creation order.
    std::size_t ObjectCount() const { return _objectCount; }
    RoutineScheduler::Clock RoutineClock() const;

private:
    friend class Application;
    friend class Audio;
    friend class Component;
    friend class GameObject;
    friend class Input;
    friend class Resources;
    friend class Scenes;
    friend class Screen;
    friend class Cursor;
    friend class Time;
    friend class Transform;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);
    friend void DontDestroyOnLoad(GameObject&);
    friend const std::vector<Component*>& detail::LiveComponents();

    struct TimeState {
        double gameTime = 0;
        double fixedTime = 0;
        double realTime = 0;
        double startReal = 0;
        double lastFrameReal = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        std::uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    struct PendingLoad {
        std::shared_ptr<SceneLoad::State> state;
    };

    // Frame phases.
    void PollInput();
    static Vector3 CheckedReading(Vector3 reading, Vector3 lastGood);
    void CompleteSceneLoads();
    void CompleteSceneLoad(SceneLoad::State& load);
    void NotifyLoadFailed(const SceneLoad::State& load);
    void RunFixedSteps();
    void RunFixedStep();
    void RunStarts();
    void RunHook(int hook);
    void EndPhase();

    // Object model.
    void RegisterObject(GameObject& go);
    void RegisterComponent(Component& c);
    void UpdateActive(GameObject& go);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void AddToHookLists(Component& c);
    void RemoveFromHookLists(Component& c);
    void QueueDestroy(GameObject& go);
    void QueueDestroy(Component& c);
    void FlushDestroyed();
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void MarkDying(GameObject& go);
    void CallOnDestroy(GameObject& go);
    void DeleteHierarchy(GameObject* go);
    void CompactLists();
    int SceneForNewObject(Transform* parent) const;

    std::unique_ptr<Clock> _clock;
    std::unique_ptr<InputBackend> _inputBackend;
    std::unique_ptr<AudioBackend> _audio;
    std::unique_ptr<WindowBackend> _window;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<PlatformServices> _services;
    std::unique_ptr<PhysicsWorld> _physics;
    RoutineScheduler _routines;
    Pcg32 _random;

    TimeState _time;
    InputState _input;
    Vector3 _lastGoodAcceleration{0, 0, -1};
    InputSettings _inputSettings;
    std::vector<AppEvent> _appEvents;
    Phase _phase = Phase::Idle;
    int _targetFrameRate = -1;
    int _sleepTimeout = 0;
    bool _cursorVisible = true;
    CursorLockMode _cursorLock = CursorLockMode::None;
    bool _quitting = false;

    // Live objects and components in creation order; destroyed entries are null until
    // CompactLists squeezes them out.
    std::vector<GameObject*> _objects;
    std::vector<Component*> _components;
    std::size_t _objectCount = 0;
    std::size_t _deadEntries = 0;
    std::vector<GameObject*> _templates;
    std::vector<Component*> _hookLists[3];
    std::size_t _deadHookEntries = 0;
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    bool _flushingDestroyed = false;

    // Scenes.
    std::map<std::string, Scenes::Builder, std::less<>> _sceneBuilders;
    std::vector<PendingLoad> _pendingLoads, _loadsInProgress;
    SceneInfo _activeScene;
    int _nextSceneHandle = 1;
    int _buildingScene = 0;  // non-zero while a builder runs
    std::vector<GameObject*> _builtObjects;

    // Resources and audio clips.
    std::map<std::string, Resources::Builder, std::less<>> _resourceBuilders;
    std::map<std::string, GameObject*, std::less<>> _resourceCache;
    std::map<std::string, ClipPtr, std::less<>> _clips;
    Audio::ClipLoader _clipLoader;
};

}  // namespace engine
