// A component that writes every hook it gets into a shared journal, for tests that pin
// down the order of the engine's calls.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Scenes.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal* journal, std::string label) : _journal(journal), _label(std::move(label)) {}

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    void OnSceneLoaded(const engine::SceneInfo& scene) override { Log("SceneLoaded " + scene.name); }

    void Log(const std::string& what) { _journal->push_back(_label + "." + what); }
    const std::string& Label() const { return _label; }

private:
    Journal* _journal;
    std::string _label;
};

}  // namespace enginetest
