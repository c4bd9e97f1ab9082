// The single screen controller: owns every screen as a scene object, switches between
// them by state name, runs the screen commands and the back key, the in-game clock and
// the delayed opening of a level.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace engine {
class UIInput;
class UILabel;
class UITexture;
class UIToggle;
class TweenPosition;
}  // namespace engine

namespace tiltmaze {

class GUIRoot : public Component {
public:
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
    void SetDifficulty(int t_val);
    void SetControler(int val);
    void SetJoyEnabled();
    void AudioMute();
    void CalibrateAccelerometer();
    void CloseCalibrateInfo();
    void OpenRestart();
    void ContinueLevel();
    void ShowCoins(bool show);
    void UpdateCoins();

    // Level selection.
    void GroupChange(int dir);
    void InitLevelButtons();
    void ContinueNextLevel(int openLv);
    // The page of level buttons on show, from 0, and how many there are.
    int CurrentPage() const { return _currentBtnGroup; }
    int PageCount() const { return static_cast<int>(levelBtnGroups.size()); }

    // A level that could not be opened: the selection shows why, once.
    void ShowLevelError(std::string message) { _levelError = std::move(message); }

    // Age check and privacy.
    void EnableAgeConfirmButton(bool state);
    void toggleAnalytics();
    void DisableAnalytics();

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
    void Show(GameObject* screen, std::initializer_list<const char*> except = {});
    GameObject* Screen(const std::string& key) const;
    std::string LevelText() const;
    void OpenCheckboxes(float t_yPos);
    void CloseCheckboxes();
    void ShowLevelRun();
    // While a level runs in tilt mode with the mouse tilt on, the pointer is hidden and
    // captured so that moving the mouse leans the board; otherwise it is free.
    void CaptureMouseForTilt();
    void ShowLevelWin();
    void ShowLevelSelect();
    void DisplayLevelTexture();
    void DisplayRandomPreview();
    void UpdateClock();
    Routine HideCalibrateInfo();
    Routine CalibrateAccelerometerExecute();

    bool initialised = false;
    std::string _state;
    bool _stateSet = false;
    bool _locked = false;
    std::vector<std::pair<std::string, Ref<GameObject>>> guiStates;
    Ref<UILabel> _ingameTime;
    Ref<UILabel> _targetsToWin;
    Ref<UILabel> _levelNum;
    Ref<UILabel> _touch;
    Ref<UILabel> _coins;
    Ref<UILabel> starsLabel;
    bool _showTouch = false;
    int _levelNumCntDwnStart = 90;
    int _levelNumCntDwn = 0;
    std::string storedTime;
    int _currentBtnGroup = 0;
    std::string _levelError;
    bool _controlerDifficultyRead = false;
    float _checkBoxIngamePos = 120.0f;
    double loadLevelTime = -1.0;
    int nextLevel = -1;
    static inline Ref<GUIRoot> _instance;
};

}  // namespace tiltmaze
