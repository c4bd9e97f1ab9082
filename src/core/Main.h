// The root component of the main scene: waits for the online services, then takes up
// the long-lived services in their fixed order and hands over to the game flow.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace tiltmaze {

class GameData;
class GameManager;
class GUIRoot;
class InitializeGamingServices;
class SceneManager;
class ScoreManager;
class SettingsManager;
class SoundManager;

class Main : public Component {
public:
    static Main* Instance();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void Init();

    int BonusCount() const { return _bonusCount; }

    // Cross-promotion links.
    void MoreGames();
    void MoreLevels() {}
    void NewGames() {}
    void MobileGames(const std::string& name) { (void)name; }

    static constexpr const char* kMoreGamesUri = "market://search?q=pub:Marrowdeck";
    static inline std::string PrefSuffix;

    // Set by the scene that builds the main object.
    Ref<InitializeGamingServices> initializeGamingServices;
    Ref<SoundManager> _soundManager;

    Ref<SettingsManager> settingsManager;
    Ref<GameManager> gameManager;
    Ref<GameData> gameData;
    Ref<SceneManager> sceneManager;
    Ref<ScoreManager> scoreManager;
    Ref<GUIRoot> guiRoot;

    static void ResetStatics();

private:
    Routine CheckGamingServiceReady();
    void StartPersistenObjects();

    int _bonusCount = 2;
    bool _initialised = false;
    // The background paused a running level; only then does the foreground unpause.
    bool _pausedByBackground = false;
    static inline Ref<Main> _instance;
};

}  // namespace tiltmaze
