/*
 * Loads scenes for the game flow and reports the results to GameManager. LoadNewLevel only
 * requests a scene; OnSceneLoaded or OnSceneLoadFailed answers it, and passes the answer on only
 * when the scene bears the current level's name. The environment scene is added beside what is
 * loaded, and a routine waits for it.
 */
#include "core/SceneManager.h"

#include "platform/Debug.h"

namespace tiltmaze {

SceneManager* SceneManager::Instance() {
    if (!_instance) {
        GameObject& go = GameObject::Create("SceneManager");
        DontDestroyOnLoad(go);
        _instance = &go.AddComponent<SceneManager>();
    }
    return _instance.Get();
}

void SceneManager::ResetStatics() { _instance = nullptr; }

void SceneManager::Init() { Debug::Log("SceneManager Init"); }

void SceneManager::LoadNewLevel(const std::string& tLevelScene) {
    Scenes::Load(tLevelScene, LoadMode::Single);
}

void SceneManager::OnSceneLoaded(const SceneInfo& scene) {
    // Other scenes, such as "Main", must not start a level. The level name therefore has to be set
    // before its load is requested.
    if (scene.name == GameManager::LevelName()) GameManager::Instance()->OnEvent(GameManager::Events::LevelLoaded);
}

// A level that cannot be loaded must not leave the player on a blank, paused screen.
void SceneManager::OnSceneLoadFailed(const SceneInfo& scene, const std::string& error) {
    if (scene.name == GameManager::LevelName()) GameManager::Instance()->LevelLoadFailed(error);
}

void SceneManager::LoadLevelBackGround() { StartRoutine("LoadBackground", LoadBackground()); }

Routine SceneManager::LoadBackground() {
    // Additive keeps the present scene; the loop then checks the load once per frame.
    SceneLoad load = Scenes::Load(GameManager::EnvironmentScene, LoadMode::Additive);
    while (!load.IsDone()) co_await NextFrame();
    GameManager::Instance()->OnEvent(GameManager::Events::BackgroundLevelLoaded);
}

void SceneManager::LoadFromLevel(GameManager::LevelTestModes currentTestMode) {
    // Read before any load below, since a Single load replaces the active scene.
    GameManager::SetLevelName(Scenes::ActiveScene().name);
    GameManager::CurrentLevelTestMode = currentTestMode;
    switch (currentTestMode) {
        case GameManager::LevelTestModes::StartFullGame:
            GameManager::LoadedFromLevel = false;
            Scenes::Load("Main", LoadMode::Single);
            break;
        case GameManager::LevelTestModes::FullGuiJumpToLevel:
            Scenes::Load("Main", LoadMode::Single);
            break;
        case GameManager::LevelTestModes::LevelTestNoGui:
            // Additive, so the level scene under test stays loaded beside "Main".
            Scenes::Load("Main", LoadMode::Additive);
            break;
        case GameManager::LevelTestModes::None:
            break;
    }
}

void SceneManager::LoadFromGui() {
    GameManager::LoadedFromLevel = false;
    Scenes::Load("Main", LoadMode::Single);
}

}  // namespace tiltmaze
