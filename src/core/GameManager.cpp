/*
 * Runs the game flow as a state machine. OnEvent looks an event up in a table and runs its
 * handler, which may change the state, tell GUIRoot what to show, drive the LevelMain of the
 * loaded scene or raise a further event. A level begins in LoadNewLevel, which pauses time and
 * asks SceneManager for the scene; LevelLoaded then finds the LevelMain and lets time run. A win
 * first enters a timed wait, which Update counts before it scores the level, shows the result and
 * unloads. The level clock is a start time plus the time already spent.
 */
#include "core/GameManager.h"

#include <utility>

#include "core/SceneManager.h"
#include "core/Singleton.h"
#include "core/TimeManager.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/Localization.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/ui/Controls.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "sound/SoundManager.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

const char* GameManager::StateName(States s) {
    switch (s) {
        case States::Initialising: return "Initialising";
        case States::Title: return "Title";
        case States::LoadingLevelScene: return "LoadingLevelScene";
        case States::ModeSelect: return "ModeSelect";
        case States::LevelSelect: return "LevelSelect";
        case States::Ingame: return "Ingame";
        case States::WaitToShowResult: return "WaitToShowResult";
        case States::Result: return "Result";
        case States::Paused: return "Paused";
        case States::Privacy: return "Privacy";
        case States::Legal: return "Legal";
        case States::AgeCheck: return "AgeCheck";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "?";
}

const char* GameManager::EventName(Events e) {
    switch (e) {
        case Events::Init: return "Init";
        case Events::GoTitle: return "GoTitle";
        case Events::LevelLoaded: return "LevelLoaded";
        case Events::LevelRunFromCheckpoint: return "LevelRunFromCheckpoint";
        case Events::LevelRun: return "LevelRun";
        case Events::BackgroundLevelLoaded: return "BackgroundLevelLoaded";
        case Events::Pause: return "Pause";
        case Events::UnPause: return "UnPause";
        case Events::IngameFail: return "IngameFail";
        case Events::IngameWin: return "IngameWin";
        case Events::GoPrivacy: return "GoPrivacy";
        case Events::GoLegal: return "GoLegal";
        case Events::GoSelect: return "GoSelect";
        case Events::GoModeSelect: return "GoModeSelect";
        case Events::ReloadLevel: return "ReloadLevel";
        case Events::UnloadLevel: return "UnloadLevel";
        case Events::LevelContinue: return "LevelContinue";
        case Events::GoTitleOrConsent: return "GoTitleOrConsent";
        case Events::GoAgeCheck: return "GoAgeCheck";
        case Events::AgeCheckConfirm: return "AgeCheckConfirm";
        case Events::AgeCheckSkip: return "AgeCheckSkip";
    }
    // OnEvent takes null as "unknown event" and drops it, so a new event needs a name above as
    // well as a row in the handler table.
    return nullptr;
}

GameManager* GameManager::Instance() { return FindInstance(_instance); }

// Covers the statics only; the state, clock and difficulty belong to the instance. With _instance
// empty, the next Instance() call searches the scenes again.
void GameManager::ResetStatics() {
    _currentLevel = -1;
    _levelPreviewed = -1;
    _levelName.clear();
    EnvironmentScene = "LevelEnvironment";
    CurrentLevelTestMode = LevelTestModes::None;
    LoadedFromLevel = false;
    OpenAtStart = -1;
    _instance = nullptr;
}

float GameManager::Now() const { return static_cast<float>(Time::GameTime()); }

LevelMain* GameManager::CurrentLevelMain() const { return _levelMain.Get(); }

// The one place that writes _currentState. Setting the state it already has leaves no trace entry.
void GameManager::SetState(States s) {
    if (s != _currentState) Trace::Event("state").Str("from", StateName(_currentState)).Str("to", StateName(s));
    _currentState = s;
}

void GameManager::Init() {
    Debug::Log(myName + " Init");
    OnEvent(Events::Init);
    // Index 0 is a real level, hence the test against 0 and not above it. An age of -1 means none
    // has been stored, so the age check comes before the title.
    if (OpenAtStart >= 0)
        GUIRoot::Instance()->TriggerEvent("openLevel", OpenAtStart);
    else if (GameData::Instance()->Age() == -1)
        OnEvent(Events::GoAgeCheck);
    else
        OnEvent(Events::GoTitle);
}

// The value is stored before the level is told, so a level that reads Difficulty() back gets the
// new one. With no level loaded it is only stored.
void GameManager::SetDifficulty(int value) {
    _difficulty = value;
    if (_levelMain) _levelMain->UpdateDifficulty();
}

// One handler per event, each with the effects of its event in their order. `gui` is the
// screen controller as OnEvent found it.
struct GameManager::EventHandlers {
    static void Init(GameManager& gm, GUIRoot*) { gm.SetState(States::Initialising); }
    static void GoTitle(GameManager& gm, GUIRoot* gui) {
        gm.SetState(States::Title);
        gui->SetGUIState("Title");
    }
    // Answers LoadNewLevel once its scene is in. The score is reset before LevelInit, and time
    // runs again only after it, so the level is set up while the game is still paused.
    static void LevelLoaded(GameManager& gm, GUIRoot* gui) {
        gm._levelMain = FindObjectOfType<LevelMain>();
        ScoreManager::Instance()->Reset();
        if (gm._levelMain) gm._levelMain->LevelInit();
        TimeManager::TimePaused(false);
        gm.SetState(States::Ingame);
        gui->TriggerEvent("ingame", -1);
    }
    // Back-dates the start so the clock goes on from the time already spent. Failing at 50 after a
    // start at 20 leaves 30 spent; resuming at 100 sets the start to 70, and a fail at 110 then
    // gives 40.
    static void LevelRunFromCheckpoint(GameManager& gm, GUIRoot* gui) {
        gm._gameStartTime = gm.Now() - gm.GameTimeSpent();
        if (gm._levelMain) gm._levelMain->LevelRun(true);
        RunEnd(gm, gui);
    }
    static void LevelRun(GameManager& gm, GUIRoot* gui) {
        Debug::Log("LevelRun");
        gm._gameStartTime = gm.Now();
        gm._gameTimeSpent = 0;
        if (gm._levelMain) gm._levelMain->LevelRun(false);
        RunEnd(gm, gui);
    }
    static void BackgroundLevelLoaded(GameManager&, GUIRoot*) {}
    // Expects a state other than Paused, because the state stored here is the one UnPause returns
    // to.
    static void Pause(GameManager& gm, GUIRoot*) {
        gm._storedState = gm._currentState;
        gm.SetState(States::Paused);
        TimeManager::TimePaused(true);
    }
    static void UnPause(GameManager& gm, GUIRoot*) {
        TimeManager::TimePaused(false);
        gm.SetState(gm._storedState);
    }
    // A fail during the wait after a win is ignored, so the win stands. The time spent is fixed
    // here because a run from a checkpoint continues from it.
    static void IngameFail(GameManager& gm, GUIRoot* gui) {
        if (gm._currentState == States::WaitToShowResult) return;
        gm._gameTimeSpent = gm.Now() - gm.GameStartTime();
        if (gm._levelMain) gm._levelMain->Fail();
        gui->TriggerEvent("ingameFail", -1);
    }
    // The guard keeps a second win during the wait from calling Win() again and restarting the
    // countdown.
    static void IngameWin(GameManager& gm, GUIRoot* gui) {
        if (gm._currentState == States::WaitToShowResult) return;
        gui->DisableIngameGUI();
        if (gm._levelMain) gm._levelMain->Win();
        SoundManager::Instance()->EventCall("winResult");
        // This state switches on both the guards against late wins and fails and the countdown in
        // Update, which adds frame times to wait until it reaches 4 seconds.
        gm.SetState(States::WaitToShowResult);
        gm.waitTime = 4.0f;
        gm.wait = 0.0f;
    }
    static void GoPrivacy(GameManager& gm, GUIRoot* gui) {
        gui->TriggerEvent("goPrivacy", -1);
        gm.SetState(States::Privacy);
    }
    static void GoLegal(GameManager& gm, GUIRoot* gui) {
        gui->TriggerEvent("goLegal", -1);
        gm.SetState(States::Legal);
    }
    static void GoSelect(GameManager& gm, GUIRoot* gui) {
        gui->TriggerEvent("goSelect", -1);
        gm.SetState(States::LevelSelect);
        // The nested event leaves the state alone, so LevelSelect still holds when it returns.
        gm.OnEvent(Events::UnloadLevel);
    }
    static void GoModeSelect(GameManager& gm, GUIRoot* gui) {
        gui->TriggerEvent("goModeSelect", -1);
        gm.SetState(States::ModeSelect);
    }
    static void ReloadLevel(GameManager& gm, GUIRoot*) { gm.LoadNewLevel(CurrentLevel()); }
    // Without a level ReleaseLevel does nothing, so raising this twice just resets the sound
    // again.
    static void UnloadLevel(GameManager& gm, GUIRoot*) {
        gm.ReleaseLevel();
        SoundManager::Instance()->Reset();
        SoundManager::Instance()->ClearPaused();
    }
    // Unlike LevelRun, this neither restarts the clock nor calls into the level.
    static void LevelContinue(GameManager& gm, GUIRoot* gui) {
        gm.SetState(States::Ingame);
        TimeManager::TimePaused(false);
        gui->TriggerEvent("Level_Run", -1);
    }
    static void GoTitleOrConsent(GameManager& gm, GUIRoot*) {
        gm.OnEvent(GameData::Instance()->Age() == -1 ? Events::GoAgeCheck : Events::GoTitle);
    }
    static void GoAgeCheck(GameManager& gm, GUIRoot* gui) {
        gui->TriggerEvent("ageCheck", -1);
        gm.ResetAgeInput();
        gm.SetState(States::AgeCheck);
    }
    static void AgeCheckConfirm(GameManager& gm, GUIRoot*) { gm.AgeCheckConfirm(); }
    // Puts "1" in the field and then takes the same path as a confirmation, so CheckAge still
    // decides.
    static void AgeCheckSkip(GameManager& gm, GUIRoot* gui) {
        if (gui->ageInput) gui->ageInput->SetValue("1", false);
        gm.AgeCheckConfirm();
    }

    // Both ways into a run end alike.
    static void RunEnd(GameManager& gm, GUIRoot* gui) {
        gm.SetState(States::Ingame);
        gui->TriggerEvent("Level_Run", -1);
    }
};

// Handlers run at once, inside the call: an event raised by a handler is finished before the outer
// one goes on.
void GameManager::OnEvent(Events e) {
    const char* name = EventName(e);
    if (!name) return;  // not an event of the game flow
    Trace::Event("event").Str("name", name);
    GUIRoot* gui = GUIRoot::Instance();
    using H = EventHandlers;
    // Each event has one row, so the order of rows has no effect. A named event without a row
    // would be traced and then do nothing.
    static constexpr std::pair<Events, void (*)(GameManager&, GUIRoot*)> kHandlers[] = {
        {Events::Init, H::Init},
        {Events::GoTitle, H::GoTitle},
        {Events::LevelLoaded, H::LevelLoaded},
        {Events::LevelRunFromCheckpoint, H::LevelRunFromCheckpoint},
        {Events::LevelRun, H::LevelRun},
        {Events::BackgroundLevelLoaded, H::BackgroundLevelLoaded},
        {Events::Pause, H::Pause},
        {Events::UnPause, H::UnPause},
        {Events::IngameFail, H::IngameFail},
        {Events::IngameWin, H::IngameWin},
        {Events::GoPrivacy, H::GoPrivacy},
        {Events::GoLegal, H::GoLegal},
        {Events::GoSelect, H::GoSelect},
        {Events::GoModeSelect, H::GoModeSelect},
        {Events::ReloadLevel, H::ReloadLevel},
        {Events::UnloadLevel, H::UnloadLevel},
        {Events::LevelContinue, H::LevelContinue},
        {Events::GoTitleOrConsent, H::GoTitleOrConsent},
        {Events::GoAgeCheck, H::GoAgeCheck},
        {Events::AgeCheckConfirm, H::AgeCheckConfirm},
        {Events::AgeCheckSkip, H::AgeCheckSkip},
    };
    for (const auto& [event, handler] : kHandlers)
        if (event == e) return handler(*this, gui);
}

// The prompt serves as placeholder and as value. AgeCheckChanged compares against the same
// localized text to tell it from typed input, so both must use the same key.
void GameManager::ResetAgeInput() {
    GUIRoot* gui = GUIRoot::Instance();
    if (!gui->ageInput) return;
    std::string text = Localization::Get("age_input");
    gui->ageInput->placeholder = text;
    gui->ageInput->SetValue(text, false);
}

void GameManager::AgeCheckConfirm() {
    GUIRoot* gui = GUIRoot::Instance();
    GameData* data = GameData::Instance();
    if (data->CheckAge()) {
        Debug::Log("valid age ");
        data->WriteAge();
        // The limit is inclusive: 12 turns analytics off, 13 leaves them as they are.
        if (data->Age() <= 12) gui->DisableAnalytics();
        OnEvent(Events::GoTitle);
    } else {
        Debug::Log("age not valid");
        ResetAgeInput();
    }
    // Hidden after a valid and an invalid age alike; AgeCheckChanged shows it again on new input.
    if (gui->_ageConfirmButtonGO) gui->_ageConfirmButtonGO->SetActive(false);
}

void GameManager::AgeCheckDirectly() { OnEvent(Events::GoAgeCheck); }

// Shows the confirm button once the field holds something other than the prompt or nothing. Hiding
// it is left to AgeCheckConfirm.
void GameManager::AgeCheckChanged() {
    GUIRoot* gui = GUIRoot::Instance();
    if (!gui->ageInput) return;
    const std::string& value = gui->ageInput->Value();
    if (value != Localization::Get("age_input") && !value.empty() && gui->_ageConfirmButtonGO)
        gui->_ageConfirmButtonGO->SetActive(true);
}

void GameManager::Update() {
    if (_currentState != States::WaitToShowResult) return;
    wait += Time::DeltaTime();
    // With frames of 0.5 s, wait reaches 4.0 on the eighth frame and the result shows then. The
    // state leaves WaitToShowResult here, so this block runs once per win.
    if (waitTime <= wait) {
        SetState(States::Result);
        GUIRoot::Instance()->ShowCoins(false);
        // Scoring and the win screen come before UnloadLevel, so the level is still held while
        // they run.
        ScoreManager::Instance()->LevelWin();
        SetState(States::Result);
        GUIRoot::Instance()->TriggerEvent("Level_Win", -1);
        OnEvent(Events::UnloadLevel);
    }
}

// Time stays paused from here until LevelLoaded or LevelLoadFailed releases it.
void GameManager::LoadNewLevel(int tID) {
    TimeManager::TimePaused(true);
    SetLevelPreviewed(-1);
    if (tID == CurrentLevel())
        Debug::Log(myName + " trying to load the same Level again. This works");
    else
        SetCurrentLevel(tID);
    GameData::SetLastSessionLevel(CurrentLevel());
    // The old level is killed but its object is not destroyed here, because the Single load below
    // replaces the whole scene. ReleaseLevel, which loads nothing, has to destroy it.
    if (_levelMain) {
        _levelMain->Kill();
        _levelMain = nullptr;
    }
    const SettingsManager* settings = SettingsManager::Instance();
    // An index outside the catalogue skips the lookup and leaves the level name and flags as they
    // were.
    if (CurrentLevel() >= 0 && CurrentLevel() < static_cast<int>(settings->LevelData.size())) {
        const LevelDescription& level = settings->LevelData[static_cast<std::size_t>(CurrentLevel())];
        SetLevelName(level.levelName);
        bolts = level.bolts;
        flashLight = level.flashLight;
        keys = level.keys;
        gems = level.gems;
    }
    // Set before the load is requested, so a result reported during that call would not be
    // overwritten.
    SetState(States::LoadingLevelScene);
    SceneManager::Instance()->LoadNewLevel(LevelName());
}

// Sets the state directly instead of raising GoSelect, so no UnloadLevel follows; LoadNewLevel has
// already killed the previous level. Time must run again, as that call paused it.
void GameManager::LevelLoadFailed(const std::string& error) {
    Debug::Log(myName + " could not load " + LevelName() + ": " + error);
    _levelMain = nullptr;
    TimeManager::TimePaused(false);
    GUIRoot::Instance()->ShowLevelError(Localization::Get("level_error") + "\n" + error);
    GUIRoot::Instance()->SetGUIState("Level_Select");
    SetState(States::LevelSelect);
}

// Kill comes first, while the object still exists. Clearing the reference makes the later level
// checks see that there is none.
void GameManager::ReleaseLevel() {
    if (!_levelMain) return;
    _levelMain->Kill();
    Destroy(_levelMain->gameObject());
    _levelMain = nullptr;
}

void GameManager::LoadLevelBackground() {
    _levelMain = FindObjectOfType<LevelMain>();
    ScoreManager::Instance()->Reset();
    SceneManager::Instance()->LoadLevelBackGround();
}

// Same back-dating as for a checkpoint run: at 42 with 12 spent, the start becomes 30.
void GameManager::DelayStartTime() { _gameStartTime = Now() - GameTimeSpent(); }

// This and the next three pass contacts on to the level; a contact that arrives after the level
// was released is dropped.
void GameManager::HoleHit(Collider& collider) {
    if (_levelMain) _levelMain->DeactivateGround(collider);
}
void GameManager::FellDownHit(Collider& collider) {
    if (_levelMain) _levelMain->FellDown(collider);
}
void GameManager::WinHoleHit(Collider& collider, Transform& root) {
    if (_levelMain) _levelMain->WinHoleHit(collider, root);
}
void GameManager::boltHit(Vector3 pos, Collider& collider) {
    if (_levelMain) _levelMain->BoltHit(pos, collider);
}

// A ball counts only if it came through the win hole. The win condition is tested before that ball
// is disabled.
void GameManager::WinTargetHit(Collider& collider) {
    if (!_levelMain || !_levelMain->CameThroughWinHole(collider)) return;
    if (_levelMain->WinCondition())
        OnEvent(Events::IngameWin);
    else
        SoundManager::Instance()->EventCall("winTarget");
    // Tested again because the win event runs other code in between, which could release the
    // level.
    if (_levelMain) _levelMain->DisableBall(collider);
}

}  // namespace tiltmaze
