/*
 * Switches the game between named screen states and carries out the commands behind them. A
 * command enters through TriggerEvent and mostly ends in SetGUIState, which hides everything, lets
 * one table row show its screen, stores the name and broadcasts "UpdateGUI". Opening a level is
 * spread over frames: NewLevel shows the loading state and arms a delay, and Update later fires
 * "openLevel" with the chosen level. Init has to run first, since Update, FixedUpdate, the pause
 * tap and Difficulty() do nothing before it.
 */
#include "ui/GUIRoot.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/Trace.h"
#include "platform/ui/Controls.h"
#include "progress/GameData.h"
#include "ui/BackKey.h"
#include "ui/CalibrationHint.h"
#include "ui/LevelRestartScreen.h"
#include "ui/LevelStartScreen.h"
#include "ui/LevelWinScreen.h"
#include "ui/MenuScreens.h"
#include "ui/PrivacyScreens.h"
#include "ui/SettingsPanel.h"
#include "ui/TiltCursor.h"

namespace tiltmaze {

// The finder looks the instance up at each call instead of keeping this pointer, so the saved data
// and the score reach the screens through ScreenLink alone.
GUIRoot::GUIRoot() {
    ScreenLink::SetFinder([]() -> ScreenLink* { return GUIRoot::Instance(); });
}

GUIRoot* GUIRoot::Instance() { return FindInstance(_instance); }

void GUIRoot::ResetStatics() { _instance = nullptr; }

// The object outlives scene loads, and with it the screen table, the current state and an armed
// level delay.
void GUIRoot::Awake() { DontDestroyOnLoad(gameObject()); }

void GUIRoot::OnEnable() {
    // The object can be enabled more than once, but the stored settings are read only the first
    // time. The flag is set before the reads, so a nested enable cannot start them again.
    if (_controlerDifficultyRead) return;
    _controlerDifficultyRead = true;
    GameData::Instance()->ReadDifficulty();
    GameData::Instance()->ReadControler();
}

// Levels count from 0 inside the game and from 1 on screen: level 0 reads "Level 1".
std::string GUIRoot::LevelText() const { return "Level " + std::to_string(GameManager::CurrentLevel() + 1); }

// The block under the flag runs once; the scale and the hiding after it are applied again on every
// call.
void GUIRoot::Init() {
    if (!initialised) {
        Debug::Log(myName + " Init");
        // The table must be filled before the lookups by name further down, such as "Level_Run"
        // and "Blocker".
        _screens.Collect(blocker);
        PrivacyScreens::FindAgeCheck(*this);
        GameObject* coins = GameObject::Find("Coins");
        _hud.FindLabels(coins);
        _screens.Add("Coins", coins);
        if (coins) ExtensionMethods::MoveLocalx(coins->transform(), -150);
        if (GameObject* run = _screens.Screen("Level_Run")) ExtensionMethods::MoveLocalx(run->transform(), 110);
        // Set before Difficulty() is called below, which returns without effect while this is
        // false.
        initialised = true;
        InitLevelButtons();
        // The stored difficulty reached the toggles before Init, when Difficulty() still
        // ignored them; now the game flow takes it over.
        Difficulty();
    }
    if (_levelBackground) ExtensionMethods::SetLocalScale(_levelBackground->transform(), {1.12f, 0.7f, 0.7f});
    if (calibrateGO) calibrateGO->SetActive(false);
    if (GameObject* b = _screens.Screen("Blocker")) ExtensionMethods::SetAllActive(*b, false);
    if (invisibleButton) invisibleButton->SetActive(false);
}

// A name in the table hides all screens and shows its own. "Continue" starts the chosen level, and
// any other name is only stored and broadcast, leaving the screens as they are.
void GUIRoot::SetGUIState(const std::string& state) {
    Debug::Log("GUI STATE " + state + " currentstate " + _state);
    // Asking for the current state again does nothing, not even a broadcast. _stateSet lets the
    // very first request through whatever its name, as _state starts out empty.
    if (_stateSet && state == _state) return;
    // Every state that hides the screens first, and what it shows then.
    using Row = std::pair<std::string_view, void (*)(GUIRoot&)>;
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. "loading" has an empty row: it hides every screen and shows none.
    static constexpr Row kRows[] = {
        {"Title", [](GUIRoot& g) { MenuScreens::ShowTitle(g._screens, g.cta_title); }},
        {"Level_ModeSelect", [](GUIRoot& g) { MenuScreens::ShowModeSelect(g._screens); }},
        {"Level_Select", [](GUIRoot& g) { g.ShowLevelSelect(); }},
        {"ingame", [](GUIRoot& g) { g.ShowLevelStart(); }},
        {"Level_Run", [](GUIRoot& g) { g.ShowLevelRun(); }},
        {"ingamepause", [](GUIRoot& g) { g.ShowInterrupted(false); }},
        {"ingameFail", [](GUIRoot& g) { g.ShowInterrupted(true); }},
        {"Level_Win", [](GUIRoot& g) { LevelWinScreen::Show(g._screens); }},
        {"Privacy", [](GUIRoot& g) { PrivacyScreens::ShowPrivacy(g._screens, g); }},
        {"Legal", [](GUIRoot& g) { PrivacyScreens::ShowLegal(g._screens); }},
        {"Age_Check", [](GUIRoot& g) { PrivacyScreens::ShowAgeCheck(g._screens, g); }},
        {"loading", [](GUIRoot&) {}},
    };
    auto row = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.first == state; });
    if (row != std::end(kRows)) {
        // The rolling sounds of a level that stops must not hang on.
        if (state == "ingamepause" || state == "ingameFail")
            if (LevelMain* level = LevelMain::Instance()) level->AllSoundSpeedsZero();
        // Hiding comes before the row runs; the other way round it would hide what the row has
        // just shown.
        ResetGuiState(false);
        row->second(*this);
    } else if (state == "Continue") {
        // NewLevel calls SetGUIState("loading") from inside this call, so the state passes through
        // "loading" and ends as "Continue".
        NewLevel(_levelOpen.Chosen(), false);
    }
    // Stored only after the row has run, so code called from a row still reads the previous state,
    // while the receivers of the broadcast below read the new one.
    _state = state;
    _stateSet = true;
    Trace::Event("screen").Str("name", _state);
    gameObject().BroadcastMessage("UpdateGUI");
}

// Clears the screens and the in-game helpers but leaves _state alone; callers set it themselves
// where it has to change.
void GUIRoot::ResetGuiState(bool resetBG) {
    (void)resetBG;
    _screens.HideAll();
    if (invisibleButton) invisibleButton->SetActive(false);
    // The pending routine is stopped here so that it cannot act on the screen shown next.
    StopRoutine("HideCalibrateInfo");
    TriggerEvent("HideCalibrationCenter", -1);
    if (dragArea) dragArea->SetActive(false);
    TiltCursor::Free();
}

// Runs one command by name. Only "openLevel" uses tLevel; for the others it is merely traced, and
// callers pass -1. An unknown name is traced and then ignored.
void GUIRoot::TriggerEvent(const std::string& evt, int tLevel) {
    Trace::Event("command").Str("name", evt).Int("level", tLevel);
    GameManager* gm = GameManager::Instance();
    using E = GameManager::Events;
    if (evt == "goTitle" || evt == "goTitleDirect") {
        // The title goes through the game manager's event, unlike the other screens, which are set
        // directly.
        gm->OnEvent(E::GoTitle);
    } else if (evt == "goSelect") {
        SetGUIState("Level_Select");
    } else if (evt == "goModeSelect") {
        SetGUIState("Level_ModeSelect");
    } else if (evt == "goPrivacy") {
        SetGUIState("Privacy");
    } else if (evt == "goLegal") {
        SetGUIState("Legal");
    } else if (evt == "ageCheck") {
        SetGUIState("Age_Check");
    } else if (evt == "ingame" || evt == "Level_Run" || evt == "ingamepause" || evt == "ingameFail" ||
               evt == "Level_Win") {
        // These commands carry the same name as their state and pass straight through.
        SetGUIState(evt);
    } else if (evt == "RestartLevel") {
        RestartLevel();
    } else if (evt == "openLevel") {
        Debug::Log(fmt::format("{} openLevel {}", myName, tLevel));
        _hud.MarkOpened();
        gm->LoadNewLevel(tLevel);
        GameData::Instance()->CheckPlayedLevel(tLevel);
    } else if (evt == "HideShowTouch") {
        _hud.HideTouch();
    } else if (evt == "ShowCalibrationCenter") {
        if (calibrateCenter) calibrateCenter->SetActive(true);
    } else if (evt == "HideCalibrationCenter") {
        if (calibrateCenter) calibrateCenter->SetActive(false);
    }
}

// Opens a level by way of the loading state. A second call before the wait is over replaces the
// level and restarts the wait, so only the last choice opens.
void GUIRoot::NewLevel(int level, bool reload) {
    (void)reload;
    _levelOpen.Choose(level);
    GUIRoot::Instance()->SetGUIState("loading");
    // Armed after the state change, so the half second counts from when the loading state is up.
    _levelOpen.Arm();
}

void GUIRoot::RestartLevel() { NewLevel(GameManager::CurrentLevel(), false); }

void GUIRoot::OnInvisibleButton() {
    // With joyEnabled set the board belongs to dragging, so a tap does not pause.
    if (!initialised || joyEnabled || _locked) return;
    GameManager::Instance()->OnEvent(GameManager::Events::Pause);
    TriggerEvent("ingamepause", -1);
}

void GUIRoot::Update() {
    if (!initialised) return;
    BackKey::Handle(*this);
    _hud.UpdateClock(_state);
    // TakeDue hands out a level once, so "openLevel" fires on a single frame for each armed
    // choice.
    if (std::optional<int> level = _levelOpen.TakeDue()) TriggerEvent("openLevel", *level);
}

void GUIRoot::FixedUpdate() {
    if (initialised) _hud.CountDown();
}

void GUIRoot::OnApplicationPause(bool paused) {
    // The pointer belongs to the other window while the game is away.
    if (paused)
        TiltCursor::Free();
    else if (_state == "Level_Run" && !joyEnabled)
        TiltCursor::CaptureForTilt(joyEnabled);
}

// ---------------------------------------------------------------------------------------
// Level start, pause and fail screens, in-game display and settings panel

void GUIRoot::ShowLevelStart() {
    LevelStartScreen::Show(_screens, LevelText());
    TiltCursor::Free();
    OpenCheckboxes(_checkBoxIngamePos);
    ShowCoins(true);
    DisplayLevelTexture();
}

// The pause and fail screens differ only in the buttons they offer.
void GUIRoot::ShowInterrupted(bool failed) {
    LevelRestartScreen::Show(_screens, failed);
    TiltCursor::Free();
    OpenCheckboxes(_checkBoxIngamePos);
    LevelRestartScreen::ShowLevelText(_screens, LevelText());
    ShowCoins(true);
}

// Exactly one of the drag area and the invisible pause button is switched on, depending on
// joyEnabled.
void GUIRoot::ShowLevelRun() {
    _hud.ShowRun(_screens, LevelText(), joyEnabled);
    CalibrationHint::ShowForRun(*this);
    if (dragArea) dragArea->SetActive(joyEnabled);
    // In drag mode the board is the drag's: a tap there must not be swallowed.
    if (invisibleButton) invisibleButton->SetActive(!joyEnabled);
    TriggerEvent("HideCalibrationCenter", -1);
}

void GUIRoot::UpdateTargetsToWin(const std::string& text) { _hud.UpdateTargetsToWin(text); }

// With both input areas off, a tap no longer pauses the completed level. _state is not changed.
void GUIRoot::DisableIngameGUI() {
    _hud.ShowComplete(_screens);
    if (joyEnabled && dragArea) dragArea->SetActive(false);
    if (invisibleButton) invisibleButton->SetActive(false);
}

void GUIRoot::ChangeBackGroundScale(float scale) {
    // Width stays 1.6 times the height: a scale of 0.7 gives 1.12 by 0.7, the size Init sets.
    if (_levelBackground) ExtensionMethods::SetLocalScale(_levelBackground->transform(), {1.6f * scale, scale, scale});
}

void GUIRoot::OpenCheckboxes(float t_yPos) { SettingsPanel::OpenCheckboxes(_screens, *this, t_yPos); }

void GUIRoot::CloseCheckboxes() { SettingsPanel::CloseCheckboxes(_screens); }

void GUIRoot::Difficulty() {
    if (initialised) SettingsPanel::Difficulty(*this);
}

void GUIRoot::SetDifficulty(int t_val) {
    // The choice is passed on even before Init; Difficulty() then does nothing, and Init calls it
    // later.
    SettingsPanel::SelectDifficulty(*this, t_val);
    Difficulty();
}

void GUIRoot::SetControler(int val) { SettingsPanel::SetControler(*this, val); }

void GUIRoot::SetJoyEnabled() { SettingsPanel::SetJoyEnabled(*this); }

void GUIRoot::AudioMute() { SettingsPanel::AudioMute(*this); }

void GUIRoot::CalibrateAccelerometer() { CalibrationHint::Calibrate(*this); }

void GUIRoot::CloseCalibrateInfo() { CalibrationHint::Close(*this); }

void GUIRoot::RecalibrateLevel() {
    if (LevelMain* level = LevelMain::Instance()) level->Calibration();
}

// Opens the popup outside the state machine: _state keeps the name it had, and the coins show only
// if the popup exists.
void GUIRoot::OpenRestart() {
    ResetGuiState(false);
    if (LevelRestartScreen::OpenRestartMethod(_screens)) ShowCoins(true);
}

void GUIRoot::ContinueLevel() {
    GameManager::Instance()->OnEvent(GameManager::Events::UnPause);
    ResetGuiState(false);
    // Without this the state would still be "ingamepause", and the next pause would be dropped by
    // SetGUIState as a repeat.
    _state = "Level_Run";
}

void GUIRoot::ShowCoins(bool show) { _hud.ShowCoins(_screens, show); }

void GUIRoot::UpdateCoins() { _hud.UpdateCoins(); }

// ---------------------------------------------------------------------------------------
// Level selection and pictures

void GUIRoot::ShowLevelSelect() {
    _levelSelect.Show(_screens, levelBtnGroups);
    TiltCursor::Free();
}

void GUIRoot::GroupChange(int dir) {
    // Paging leaves _state as it is, so SetGUIState would send nothing; the broadcast is made here
    // to refresh listeners such as the page indicator.
    if (_levelSelect.GroupChange(_screens, levelBtnGroups, dir)) gameObject().BroadcastMessage("UpdateGUI");
}

void GUIRoot::InitLevelButtons() { gameObject().BroadcastMessage("InitLevelButton"); }

// Opens the level at once, without the loading state and the wait that NewLevel adds.
void GUIRoot::ContinueNextLevel(int openLv) { TriggerEvent("openLevel", openLv); }

void GUIRoot::DisplayLevelTexture() { LevelStartScreen::DisplayLevelTexture(_screens); }

// ---------------------------------------------------------------------------------------
// Age check and analytics

void GUIRoot::EnableAgeConfirmButton(bool state) { PrivacyScreens::EnableAgeConfirmButton(*this, state); }

void GUIRoot::toggleAnalytics() { PrivacyScreens::toggleAnalytics(*this); }

void GUIRoot::DisableAnalytics() { PrivacyScreens::DisableAnalytics(*this); }

// Empty text while no age input has been found.
std::string GUIRoot::AgeText() const { return ageInput ? ageInput->Value() : std::string(); }

}  // namespace tiltmaze
