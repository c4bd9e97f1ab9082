// The single screen controller: owns every screen as a scene object, switches between
// them by state name and runs the screen commands. Each screen and concern is a small part
// of its own (ScreenTable, LevelRunHud, LevelSelectScreen, BackKey, ...); the methods here
// are the entry points the rest of the game calls, and forward to those parts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "progress/ScreenLink.h"
#include "ui/LevelOpenDelay.h"
#include "ui/LevelRunHud.h"
#include "ui/LevelSelectScreen.h"
#include "ui/ScreenTable.h"

namespace engine {
class UIInput;
class UIToggle;
class TweenPosition;
}  // namespace engine

namespace tiltmaze {

// Also the saved data's and the score's line up to the screens (ScreenLink).
class GUIRoot : public Component, public ScreenLink {
public:
    GUIRoot();
    static GUIRoot* Instance();

    // Screen state machine.
    void Init();
    void SetGUIState(const std::string& state);
    void TriggerEvent(const std::string& evt, int tLevel);
    void ResetGuiState(bool resetBG);
    void NewLevel(int level, bool reload);
    void RestartLevel();
    void OnInvisibleButton();
    const std::string& state() const { return _state; }
    bool Locked() const { return _locked; }
    void SetLocked(bool locked) { _locked = locked; }

    // In-game display and settings panel.
    void UpdateTargetsToWin(const std::string& text);
    void DisableIngameGUI();
    void ChangeBackGroundScale(float scale);
    void Difficulty();
    void SetDifficulty(int t_val) override;
    void SetControler(int val) override;
    void SetJoyEnabled();
    void AudioMute();
    void CalibrateAccelerometer();
    void CloseCalibrateInfo();
    void OpenRestart();
    void ContinueLevel();
    void ShowCoins(bool show);
    void UpdateCoins() override;
    int Controler() const override { return controler; }
    // Calibration re-applied on the level on show, as the saved data asks.
    void RecalibrateLevel() override;

    // Level selection.
    void GroupChange(int dir);
    void InitLevelButtons();
    void ContinueNextLevel(int openLv);
    // The page of level buttons on show, from 0, and how many there are.
    int CurrentPage() const { return _levelSelect.CurrentPage(); }
    int PageCount() const { return static_cast<int>(levelBtnGroups.size()); }

    // A level that could not be opened: the selection shows why, once.
    void ShowLevelError(std::string message) { _levelSelect.ShowLevelError(std::move(message)); }

    // Age check and privacy.
    void EnableAgeConfirmButton(bool state);
    void toggleAnalytics();
    void DisableAnalytics() override;
    std::string AgeText() const override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;

    const std::string myName = "GUIRoot";

    // Set by the scene.
    Ref<TweenPosition> cta_title;
    Ref<GameObject> _levelBackground;
    std::vector<Ref<UIToggle>> _difficulty;
    Ref<UIToggle> _analytics;
    Ref<GameObject> info;
    Ref<GameObject> blocker;
    Ref<GameObject> invisibleButton;
    std::vector<Ref<GameObject>> levelBtnGroups;
    Ref<GameObject> calibrateGO;
    Ref<GameObject> calibrateInfo;
    Ref<GameObject> calibrateCenter;
    Ref<GameObject> dragArea;
    Ref<UIToggle> joyState;
    Ref<UIToggle> audioState;

    // Found in Init.
    Ref<UIInput> ageInput;
    Ref<GameObject> _ageConfirmButtonGO;

    int controler = 0;
    bool joyEnabled = false;
    bool audioMute = false;

    static void ResetStatics();

private:
    std::string LevelText() const;
    void OpenCheckboxes(float t_yPos);
    void CloseCheckboxes();
    void ShowLevelSelect();
    void ShowLevelStart();
    void ShowLevelRun();
    void ShowInterrupted(bool failed);
    void DisplayLevelTexture();

    bool initialised = false;
    std::string _state;
    bool _stateSet = false;
    bool _locked = false;
    bool _controlerDifficultyRead = false;
    float _checkBoxIngamePos = 120.0f;
    ScreenTable _screens;
    LevelRunHud _hud;
    LevelSelectScreen _levelSelect;
    LevelOpenDelay _levelOpen;
    static inline Ref<GUIRoot> _instance;
};

}  // namespace tiltmaze
