// Loads level scenes and reports when the current level's scene has loaded.
#pragma once

#include <string>

#include "core/Game.h"
#include "core/GameManager.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scenes.h"

namespace tiltmaze {

class SceneManager : public Component {
public:
    // Creates the object "SceneManager" on first use; it lives until the application ends.
    static SceneManager* Instance();

    void Init();
    void LoadNewLevel(const std::string& tLevelScene);
    void LoadLevelBackGround();
    void LoadFromLevel(GameManager::LevelTestModes currentTestMode);
    void LoadFromGui();
    void OnSceneLoaded(const SceneInfo& scene) override;
    void OnSceneLoadFailed(const SceneInfo& scene, const std::string& error) override;

    const std::string myName = "SceneManager";

    static void ResetStatics();

private:
    Routine LoadBackground();
    static inline Ref<SceneManager> _instance;
};

}  // namespace tiltmaze
