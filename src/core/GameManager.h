// The game-state machine: owns the current state and is driven by events through its
// one dispatcher OnEvent. It tells the screens what to show, loads and releases levels,
// drives the level runtime, keeps the level clock and starts the scoring of a win.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Component.h"

namespace engine {
class Collider;
}

namespace tiltmaze {

class LevelMain;

class GameManager : public Component {
public:
    enum class States {
        Initialising = 0,
        Title = 1,
        LoadingLevelScene = 2,
        ModeSelect = 5,
        LevelSelect = 6,
        Ingame = 8,
        WaitToShowResult = 10,
        Result = 11,
        Paused = 12,
        Privacy = 13,
        Legal = 14,
        AgeCheck = 17,
    };
    enum class Events {
        Init = 0,
        GoTitle = 1,
        LevelLoaded = 2,
        LevelRunFromCheckpoint = 3,
        LevelRun = 5,
        BackgroundLevelLoaded = 7,
        Pause = 8,
        UnPause = 9,
        IngameFail = 11,
        IngameWin = 12,
        GoPrivacy = 13,
        GoLegal = 14,
        GoSelect = 16,
        GoModeSelect = 17,
        ReloadLevel = 18,
        UnloadLevel = 19,
        LevelContinue = 20,
        GoTitleOrConsent = 28,
        GoAgeCheck = 29,
        AgeCheckConfirm = 30,
        AgeCheckSkip = 31,
    };
    enum class LevelTestModes { StartFullGame = 0, LevelTestNoGui = 1, FullGuiJumpToLevel = 2, None = 3 };

    static const char* StateName(States s);
    static const char* EventName(Events e);

    static GameManager* Instance();

    void Init();
    void OnEvent(Events e);
    void LoadNewLevel(int tID);
    void LoadLevelBackground();
    void DelayStartTime();
    // The current level's scene could not be loaded: back to the level selection, un-paused.
    void LevelLoadFailed(const std::string& error);

    void HoleHit(Collider& collider);
    void FellDownHit(Collider& collider);
    void WinHoleHit(Collider& collider, Transform& root);
    void WinTargetHit(Collider& collider);
    void boltHit(Vector3 pos, Collider& collider);

    void AgeCheckDirectly();
    void AgeCheckChanged();

    States CurrentState() const { return _currentState; }
    float GameStartTime() const { return _gameStartTime; }
    float GameTimeSpent() const { return _gameTimeSpent; }
    int Difficulty() const { return _difficulty; }
    void SetDifficulty(int value);
    LevelMain* CurrentLevelMain() const;

    static int CurrentLevel() { return _currentLevel; }
    static void SetCurrentLevel(int v) { _currentLevel = v; }
    static int LevelPreviewed() { return _levelPreviewed; }
    static void SetLevelPreviewed(int v) { _levelPreviewed = v; }
    static const std::string& LevelName() { return _levelName; }
    static void SetLevelName(std::string name) { _levelName = std::move(name); }

    void Update() override;

    const std::string myName = "GameManager";
    bool flashLight = false;
    bool keys = false;
    bool bolts = false;
    bool gems = false;
    static inline std::string EnvironmentScene = "LevelEnvironment";
    static inline LevelTestModes CurrentLevelTestMode = LevelTestModes::None;
    static inline bool LoadedFromLevel = false;
    // A launch that opens one level's start screen at once, with no title or age check
    // (a level designer's): its catalogue index, or -1 for the player's way in.
    static inline int OpenAtStart = -1;
    float waitTime = 0;
    float wait = 0;

    // Back to the values a fresh process starts with (tests run many games in one process).
    static void ResetStatics();

private:
    struct EventHandlers;

    void SetState(States s);
    void ReleaseLevel();
    void ResetAgeInput();
    void AgeCheckConfirm();
    float Now() const;

    States _currentState = States::Initialising;
    States _storedState = States::Initialising;
    static inline int _currentLevel = -1;
    static inline int _levelPreviewed = -1;
    static inline std::string _levelName;
    Ref<LevelMain> _levelMain;
    float _gameStartTime = 0;
    float _gameTimeSpent = 0;
    int _difficulty = 0;
    static inline Ref<GameManager> _instance;
};

}  // namespace tiltmaze
