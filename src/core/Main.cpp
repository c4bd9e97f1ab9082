/*
 * Brings up the main scene. Awake starts the online services and a routine that checks on them
 * frame by frame; once they are ready or have failed, Init applies the display and timing settings
 * and starts the persistent objects. That ends in GameManager::Init, which opens the first screen.
 * Later, OnApplicationPause turns a move to the background and back into Pause and UnPause events.
 */
#include "core/Main.h"

#include "core/Singleton.h"
#include "core/GameManager.h"
#include "core/SceneManager.h"
#include "platform/Debug.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "services/InitializeGamingServices.h"
#include "sound/SoundManager.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

Main* Main::Instance() { return FindInstance(_instance); }

void Main::ResetStatics() {
    PrefSuffix.clear();
    _instance = nullptr;
}

void Main::Awake() {
    DontDestroyOnLoad(gameObject());
    if (initializeGamingServices) initializeGamingServices->Init();
    StartRoutine("CheckGamingServiceReady", CheckGamingServiceReady());
}

// Polls by starting itself anew under the same name, one check at each end of frame.
Routine Main::CheckGamingServiceReady() {
    co_await EndOfFrame();
    // A start that failed at once never reports; waiting for it would keep the game from starting.
    if (InitializeGamingServices::isInitialized || InitializeGamingServices::startFailed)
        Init();
    else
        StartRoutine("CheckGamingServiceReady", CheckGamingServiceReady());
}

void Main::Init() {
    // Init is public, so a repeated call must not start the services twice.
    if (_initialised) return;
    _initialised = true;
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    guiRoot = GUIRoot::Instance();
    Application::SetTargetFrameRate(60);
    Time::SetFixedDeltaTime(0.02f);
    StartPersistenObjects();
}

void Main::StartPersistenObjects() {
    Debug::Log("Starting persistent Objects");
    settingsManager = SettingsManager::Instance();
    gameManager = GameManager::Instance();
    gameData = GameData::Instance();
    gameData->Init();
    if (_soundManager) _soundManager->Init();
    sceneManager = SceneManager::Instance();
    sceneManager->Init();
    scoreManager = ScoreManager::Instance();
    scoreManager->Init();
    if (guiRoot) guiRoot->Init();
    // Comes last because it raises events at once, and their handlers use the screens and the game
    // data.
    gameManager->Init();
}

void Main::OnApplicationPause(bool paused) {
    Debug::Log(std::string("application paused: ") + (paused ? "True" : "False"));
    // The application can be paused before Init has set the game manager.
    if (!gameManager) return;
    // The foreground undoes exactly what the background did: an unconditional UnPause would
    // drop a won level's result wait back to Ingame, or run the clock behind the pause screen.
    if (paused) {
        if (gameManager->CurrentState() != GameManager::States::Ingame) return;
        gameManager->OnEvent(GameManager::Events::Pause);
        _pausedByBackground = true;
    } else if (_pausedByBackground) {
        _pausedByBackground = false;
        // If the flow has left Paused in the meantime, UnPause would bring back an outdated state.
        if (gameManager->CurrentState() == GameManager::States::Paused) gameManager->OnEvent(GameManager::Events::UnPause);
    }
}

void Main::MoreGames() { Services::OpenUrl(kMoreGamesUri); }

}  // namespace tiltmaze
