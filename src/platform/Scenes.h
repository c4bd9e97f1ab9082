// Scenes: builders registered by name, loaded in single mode (every object not marked
// persistent is destroyed first) or additively. A load requested in one frame completes
// in the scene phase of the next frame: the builder creates the scene's objects, they
// all wake (Awake, OnEnable, in creation order) once the whole scene exists, and then
// every active component gets OnSceneLoaded with the scene's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class LoadMode { Single, Additive };

struct SceneInfo {
    int handle = 0;
    std::string name;
    LoadMode mode = LoadMode::Single;
};

// The progress of one load request.
class SceneLoad {
public:
    struct State {
        std::string name;
        LoadMode mode = LoadMode::Single;
        bool done = false;
        bool failed = false;
        std::string error;
        int handle = 0;
    };
    SceneLoad() = default;
    explicit SceneLoad(std::shared_ptr<State> s) : _state(std::move(s)) {}
    bool IsDone() const { return !_state || _state->done; }
    bool Failed() const { return _state && _state->failed; }
    const std::string& Error() const;
    const std::string& Name() const;

private:
    std::shared_ptr<State> _state;
};

class Scenes {
public:
    // A builder creates the scene's objects with GameObject::Create and friends. It returns
    // false with a message when the content is broken; the scene's objects are then
    // removed again, the load counts as failed, the message goes to the log, and every
    // active component gets OnSceneLoadFailed. A single-mode load that fails has already
    // replaced the previous scene.
    using Builder = std::function<bool(std::string& error)>;

    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    static SceneLoad Load(std::string_view name, LoadMode mode = LoadMode::Single);
    // The scene of the last completed single-mode load (before any: the boot scene "").
    static const SceneInfo& ActiveScene();
};

}  // namespace engine
