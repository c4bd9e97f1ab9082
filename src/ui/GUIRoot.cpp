#include "ui/GUIRoot.h"

#include "ui/ControlsScreen.h"

#include "core/Singleton.h"
#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "level/LevelMain.h"
#include "ui/ControlsScreen.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "sound/SoundManager.h"

namespace tiltmaze {

namespace {
GameObject* Child(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}
void CursorFree() {
    Cursor::SetVisible(true);
    Cursor::SetLockMode(CursorLockMode::None);
}
}  // namespace

GUIRoot* GUIRoot::Instance() { return FindInstance(_instance); }

void GUIRoot::ResetStatics() { _instance = nullptr; }

void GUIRoot::Awake() { DontDestroyOnLoad(gameObject()); }

void GUIRoot::OnEnable() {
    if (_controlerDifficultyRead) return;
    _controlerDifficultyRead = true;
    GameData::Instance()->ReadDifficulty();
    GameData::Instance()->ReadControler();
}

GameObject* GUIRoot::Screen(const std::string& key) const {
    for (auto& [k, go] : guiStates)
        if (k == key) return go.Get();
    return nullptr;
}

std::string GUIRoot::LevelText() const { return "Level " + std::to_string(GameManager::CurrentLevel() + 1); }

void GUIRoot::Init() {
    if (!initialised) {
        Debug::Log(myName + " Init");
        guiStates.clear();
        for (auto [key, object] : {std::pair{"Checkboxes", "Checkboxes"}, {"Level_Select", "Level_Select"},
                                   {"Level_Start", "Level_Start"}, {"Level_ModeSelect", "Level_ModeSelect"},
                                   {"Level_Restart", "Level_Restart"}, {"Level_Run", "Level_Run"},
                                   {"Level_Win", "Level_Win"}, {"RestartMethod", "RestartMethod"}, {"Title", "Title"},
                                   {"Privacy", "Privacy_Window"}, {"Legal", "Legal_Window"}, {"Age_Check", "Age_Check"}})
            guiStates.emplace_back(key, GameObject::Find(object));
        guiStates.emplace_back("Blocker", blocker);
        if (GameObject* age = GameObject::Find("Age_Check")) ageInput = age->GetComponentInChildren<UIInput>();
        _ageConfirmButtonGO = GameObject::Find("Btn_Age_Check_Ok");
        guiStates.emplace_back("BG_Stripes", GameObject::Find("BG_Stripes"));
        auto label = [](const char* name) -> UILabel* {
            GameObject* go = GameObject::Find(name);
            return go ? go->GetComponent<UILabel>() : nullptr;
        };
        _ingameTime = label("LevelTime");
        _targetsToWin = label("TargetsToWin");
        _levelNum = label("LevelNum");
        _touch = label("Touch");
        for (auto& [key, go] : guiStates)
            if (go) ExtensionMethods::SetLocalx(go->transform(), 0);
        GameObject* coins = GameObject::Find("Coins");
        guiStates.emplace_back("Coins", coins);
        _coins = coins ? coins->GetComponent<UILabel>() : nullptr;
        if (coins) ExtensionMethods::MoveLocalx(coins->transform(), -150);
        if (GameObject* run = Screen("Level_Run")) ExtensionMethods::MoveLocalx(run->transform(), 110);
        initialised = true;
        InitLevelButtons();
        // The stored difficulty reached the toggles before Init, when Difficulty() still
        // ignored them; now the game flow takes it over.
        Difficulty();
    }
    if (_levelBackground) ExtensionMethods::SetLocalScale(_levelBackground->transform(), {1.12f, 0.7f, 0.7f});
    if (calibrateGO) calibrateGO->SetActive(false);
    if (GameObject* b = Screen("Blocker")) ExtensionMethods::SetAllActive(*b, false);
    if (invisibleButton) invisibleButton->SetActive(false);
}

void GUIRoot::Show(GameObject* screen, std::initializer_list<const char*> except) {
    if (!screen) return;
    screen->SetActive(true);
    for (Transform* child : screen->transform().Children()) {
        bool skip = false;
        for (const char* name : except) skip = skip || child->gameObject().Name() == name;
        if (!skip) child->gameObject().SetActive(true);
    }
}

void GUIRoot::SetGUIState(const std::string& state) {
    Debug::Log("GUI STATE " + state + " currentstate " + _state);
    if (_stateSet && state == _state) return;
    static constexpr std::string_view kRows[] = {"Title",      "Level_ModeSelect", "Level_Select", "ingame",
                                                 "Level_Run",  "ingamepause",      "ingameFail",   "Level_Win",
                                                 "Privacy",    "Legal",            "Age_Check",    "loading"};
    bool known = std::find(std::begin(kRows), std::end(kRows), state) != std::end(kRows);
    if (known) {
        if (state == "ingamepause" || state == "ingameFail")
            if (LevelMain* level = LevelMain::Instance()) level->AllSoundSpeedsZero();
        ResetGuiState(false);
    }
    if (state == "Title") {
        Show(Screen("Title"));
        if (cta_title) {
            cta_title->SetEnabled(true);
            cta_title->ResetToBeginning();
            cta_title->PlayForward();
        }
    } else if (state == "Level_ModeSelect") {
        GameObject* mode = Screen("Level_ModeSelect");
        Show(mode);
        if (GameObject* boxes = Child(mode, "Checkboxes")) Show(boxes);
    } else if (state == "Level_Select") {
        ShowLevelSelect();
        CursorFree();
    } else if (state == "ingame") {
        GameObject* start = Screen("Level_Start");
        Show(start);
        if (GameObject* info = Child(start, "LevelInfo"))
            if (auto* l = info->GetComponent<UILabel>()) l->SetText(LevelText());
        CursorFree();
        OpenCheckboxes(_checkBoxIngamePos);
        ShowCoins(true);
        DisplayLevelTexture();
    } else if (state == "Level_Run") {
        ShowLevelRun();
    } else if (state == "ingamepause" || state == "ingameFail") {
        GameObject* restart = Screen("Level_Restart");
        if (state == "ingamepause")
            Show(restart, {"Btn_Continue", "Btn_Restart", "Txt_Fail"});
        else
            Show(restart, {"Btn_Pause"});
        CursorFree();
        OpenCheckboxes(_checkBoxIngamePos);
        if (GameObject* info = Child(restart, "LevelInfo"))
            if (auto* l = info->GetComponent<UILabel>()) l->SetText(LevelText());
        ShowCoins(true);
    } else if (state == "Level_Win") {
        ShowLevelWin();
    } else if (state == "Privacy") {
        Show(Screen("Privacy"));
        if (_analytics) _analytics->SetValue(GameData::Instance()->UseAnalytics() != 0, false);
    } else if (state == "Legal") {
        Show(Screen("Legal"));
    } else if (state == "Age_Check") {
        Show(Screen("Age_Check"));
        if (_ageConfirmButtonGO) _ageConfirmButtonGO->SetActive(false);
    } else if (state == "Continue") {
        NewLevel(nextLevel, false);
    }
    _state = state;
    _stateSet = true;
    Trace::Event("screen").Str("name", _state);
    gameObject().BroadcastMessage("UpdateGUI");
}

void GUIRoot::ResetGuiState(bool resetBG) {
    (void)resetBG;
    for (auto& [key, go] : guiStates)
        if (go && key != "BG_Stripes") ExtensionMethods::SetAllActive(*go, false);
    if (GameObject* stripes = Screen("BG_Stripes")) ExtensionMethods::SetAllActive(*stripes, true);
    if (invisibleButton) invisibleButton->SetActive(false);
    StopRoutine("HideCalibrateInfo");
    TriggerEvent("HideCalibrationCenter", -1);
    if (dragArea) dragArea->SetActive(false);
    CursorFree();
}

void GUIRoot::TriggerEvent(const std::string& evt, int tLevel) {
    Trace::Event("command").Str("name", evt).Int("level", tLevel);
    GameManager* gm = GameManager::Instance();
    using E = GameManager::Events;
    if (evt == "goTitle" || evt == "goTitleDirect") {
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
        SetGUIState(evt);
    } else if (evt == "RestartLevel") {
        RestartLevel();
    } else if (evt == "openLevel") {
        Debug::Log(fmt::format("{} openLevel {}", myName, tLevel));
        if (_ingameTime) _ingameTime->SetText("none");
        gm->LoadNewLevel(tLevel);
        GameData::Instance()->CheckPlayedLevel(tLevel);
    } else if (evt == "HideShowTouch") {
        _showTouch = false;
        if (_touch) _touch->gameObject().SetActive(false);
    } else if (evt == "ShowCalibrationCenter") {
        if (calibrateCenter) calibrateCenter->SetActive(true);
    } else if (evt == "HideCalibrationCenter") {
        if (calibrateCenter) calibrateCenter->SetActive(false);
    }
}

void GUIRoot::NewLevel(int level, bool reload) {
    (void)reload;
    nextLevel = level;
    GUIRoot::Instance()->SetGUIState("loading");
    loadLevelTime = Time::RealTimeSinceStartup() + 0.5;
}

void GUIRoot::RestartLevel() { NewLevel(GameManager::CurrentLevel(), false); }

void GUIRoot::OnInvisibleButton() {
    if (!initialised || joyEnabled || _locked) return;
    GameManager::Instance()->OnEvent(GameManager::Events::Pause);
    TriggerEvent("ingamepause", -1);
}

void GUIRoot::Update() {
    if (!initialised) return;
    GameManager* gm = GameManager::Instance();
    // The controls window, when open, answers the back key itself.
    bool back = Input::BackPressed() && !ControlsScreen::TakesBackKey();
    // On a desktop the keyboard's back key toggles the pause: the pause screen's Escape
    // resumes, where a gamepad's or a phone's back key leaves for the level selection.
    bool keyboardBack = back && Input::KeyboardBackPressed();
    const std::string stateBefore = _state;
    if (!_locked && back) {
        if (_state == "Title") {
            Trace::Event("quit");
            Application::Quit();
        } else if (_state == "Age_Check") {
            gm->OnEvent(GameManager::Events::AgeCheckSkip);
        } else if (_state == "Level_Select") {
            TriggerEvent("goTitle", -1);
        } else if (_state == "Privacy" || _state == "Legal") {
            TriggerEvent("goTitleDirect", -1);
        } else if (_state == "ingamepause" && keyboardBack) {
            gm->OnEvent(GameManager::Events::LevelContinue);
        } else if (_state == "ingame" || _state == "ingamepause" || _state == "ingameFail" || _state == "Level_Win") {
            TriggerEvent("goSelect", -1);
        }
    }
    // Not subject to the lock. The table above has no row for the running level, and a
    // press that just resumed from the pause screen must not pause again.
    if (back && stateBefore == "Level_Run" && _state == "Level_Run" &&
        gm->CurrentState() != GameManager::States::WaitToShowResult) {
        gm->OnEvent(GameManager::Events::Pause);
        TriggerEvent("ingamepause", -1);
    }
    UpdateClock();
    if (loadLevelTime > -1 && Time::RealTimeSinceStartup() > loadLevelTime) {
        int level = nextLevel;
        loadLevelTime = -1;
        nextLevel = -1;
        TriggerEvent("openLevel", level);
    }
}

void GUIRoot::UpdateClock() {
    GameManager* gm = GameManager::Instance();
    if (_state != "Level_Run" || gm->CurrentState() != GameManager::States::Ingame) return;
    auto secs = static_cast<int>(std::ceil(Time::GameTime() - gm->GameStartTime()));
    std::string text = fmt::format("{:02}:{:02}", secs / 60, secs % 60);
    if (text == storedTime) return;
    if (_ingameTime) _ingameTime->SetText(text);
    storedTime = text;
    ScoreManager::Instance()->SetCurrentScore(secs);
}

void GUIRoot::FixedUpdate() {
    if (!initialised) return;
    if (_levelNumCntDwn >= 0) {
        int before = _levelNumCntDwn--;
        if (before == 0) {
            if (_levelNum) _levelNum->gameObject().SetActive(false);
            if (_showTouch && _touch) _touch->gameObject().SetActive(true);
        }
    }
}

// ---------------------------------------------------------------------------------------
// In-game display

void GUIRoot::ShowLevelRun() {
    Show(Screen("Level_Run"));
    if (GameObject* stripes = Screen("BG_Stripes")) ExtensionMethods::SetAllActive(*stripes, false);
    bool fresh = _ingameTime && _ingameTime->Text() == "none";
    if (fresh) {
        if (_levelNum) _levelNum->SetText(LevelText());
        _levelNumCntDwn = _levelNumCntDwnStart;
        if (_touch) _touch->gameObject().SetActive(false);
        _showTouch = joyEnabled;
    } else {
        if (_levelNum) _levelNum->gameObject().SetActive(false);
        if (_touch) _touch->gameObject().SetActive(false);
    }
    if (_ingameTime) _ingameTime->SetText("");
    storedTime.clear();  // so the clock shows again in the next frame, not at the next second
    ShowCoins(true);
    if (GameObject* run = Screen("Level_Run"))
        for (Transform* child : run->transform().Children()) {
            GameObject& c = child->gameObject();
            if (c.Name() == "LevelComplete") c.SetActive(false);
            if (c.Name() == "LevelInfo")
                if (auto* l = c.GetComponent<UILabel>()) l->SetText(LevelText());
        }
    if (joyEnabled) {
        Cursor::SetVisible(false);
        Cursor::SetLockMode(CursorLockMode::None);
        if (calibrateGO) calibrateGO->SetActive(false);
        if (calibrateInfo) calibrateInfo->SetActive(false);
    } else {
        GameData* data = GameData::Instance();
        if (data->CalibrateInfo() < data->CalibrateInfoMax()) {
            if (calibrateInfo) calibrateInfo->SetActive(true);
            data->SetCalibrateInfo(data->CalibrateInfo() + 1);
            StartRoutine("HideCalibrateInfo", HideCalibrateInfo());
        } else if (calibrateInfo) {
            calibrateInfo->SetActive(false);
        }
        if (calibrateGO) calibrateGO->SetActive(true);
        CaptureMouseForTilt();
    }
    if (dragArea) dragArea->SetActive(joyEnabled);
    // In drag mode the board is the drag's: a tap there must not be swallowed.
    if (invisibleButton) invisibleButton->SetActive(!joyEnabled);
    TriggerEvent("HideCalibrationCenter", -1);
}

void GUIRoot::CaptureMouseForTilt() {
    if (joyEnabled || !Input::Settings().MouseTilt()) {
        CursorFree();
        return;
    }
    Cursor::SetVisible(false);
    Cursor::SetLockMode(CursorLockMode::Locked);
}

void GUIRoot::OnApplicationPause(bool paused) {
    // The pointer belongs to the other window while the game is away.
    if (paused)
        CursorFree();
    else if (_state == "Level_Run" && !joyEnabled)
        CaptureMouseForTilt();
}

void GUIRoot::UpdateTargetsToWin(const std::string& text) {
    if (!_targetsToWin) return;
    GameObject* item = Child(&_targetsToWin->gameObject(), "TargetItem");
    if (text == "none") {
        _targetsToWin->SetText("none");
        if (item) item->SetActive(false);
        _targetsToWin->SetEnabled(false);
    } else {
        _targetsToWin->SetEnabled(true);
        _targetsToWin->SetText(text);
        if (item) item->SetActive(true);
    }
}

void GUIRoot::DisableIngameGUI() {
    if (GameObject* run = Screen("Level_Run"))
        for (Transform* child : run->transform().Children()) {
            GameObject& c = child->gameObject();
            if (c.Name() == "Btn_Pause") c.SetActive(false);
            if (c.Name() == "LevelComplete") c.SetActive(true);
        }
    if (joyEnabled && dragArea) dragArea->SetActive(false);
    if (invisibleButton) invisibleButton->SetActive(false);
}

void GUIRoot::ChangeBackGroundScale(float scale) {
    if (_levelBackground) ExtensionMethods::SetLocalScale(_levelBackground->transform(), {1.6f * scale, scale, scale});
}

void GUIRoot::OpenCheckboxes(float t_yPos) {
    GameObject* boxes = Screen("Checkboxes");
    if (!boxes) return;
    boxes->SetActive(true);
    ExtensionMethods::SetLocaly(boxes->transform(), t_yPos);
    for (Transform* child : boxes->transform().Children()) {
        child->gameObject().SetActive(true);
        if (child->gameObject().Name() == "BG" && t_yPos == 0) child->gameObject().SetActive(false);
    }
    if (joyState && joyState->gameObject().ActiveInHierarchy())
        if (auto* tween = joyState->gameObject().GetComponentInChildren<TweenColor>()) tween->SetEnabled(false);
}

void GUIRoot::CloseCheckboxes() {
    if (GameObject* boxes = Screen("Checkboxes")) ExtensionMethods::SetAllActive(*boxes, false);
}

void GUIRoot::Difficulty() {
    if (!initialised) return;
    int sum = 0;
    for (std::size_t i = 0; i < _difficulty.size(); ++i)
        if (_difficulty[i] && _difficulty[i]->Value()) sum += static_cast<int>(i);
    if (sum != static_cast<int>(_difficulty.size())) {
        GameManager::Instance()->SetDifficulty(sum);
        GameData::Instance()->WriteDifficulty();
    }
}

void GUIRoot::SetDifficulty(int t_val) {
    if (t_val >= 0 && t_val < static_cast<int>(_difficulty.size()) && _difficulty[static_cast<std::size_t>(t_val)])
        _difficulty[static_cast<std::size_t>(t_val)]->SetValue(true);
    Difficulty();
}

void GUIRoot::SetControler(int val) {
    controler = val;
    if (val == 0 || val == 1) {
        if (joyState) joyState->SetValue(val == 1, false);
        joyEnabled = val == 1;
    }
}

void GUIRoot::SetJoyEnabled() {
    Debug::Log("joyenabled called");
    joyEnabled = joyState && joyState->Value();
    controler = joyEnabled ? 1 : 0;
    GameData::Instance()->WriteControler();
}

void GUIRoot::AudioMute() {
    audioMute = audioState && audioState->Value();
    SoundManager::Instance()->SetMute(audioMute);
}

void GUIRoot::CalibrateAccelerometer() {
    if (calibrateInfo) calibrateInfo->SetActive(false);
    StopRoutine("HideCalibrateInfo");
    StopRoutine("CalibrateAccelerometerExecute");
    StartRoutine("CalibrateAccelerometerExecute", CalibrateAccelerometerExecute());
}

Routine GUIRoot::CalibrateAccelerometerExecute() {
    co_await WaitForSeconds(0.2);
    GameData::Instance()->CalibrateAccelerometer();
}

Routine GUIRoot::HideCalibrateInfo() {
    co_await WaitForSeconds(6);
    if (calibrateInfo) calibrateInfo->SetActive(false);
}

void GUIRoot::CloseCalibrateInfo() {
    StopRoutine("HideCalibrateInfo");
    if (calibrateInfo) calibrateInfo->SetActive(false);
}

void GUIRoot::OpenRestart() {
    ResetGuiState(false);
    GameObject* popup = Screen("RestartMethod");
    if (!popup) return;
    popup->SetActive(true);
    LevelMain* level = LevelMain::Instance();
    bool fromStart = !level || level->NeedFromStart();
    for (Transform* child : popup->transform().Children())
        if (!(fromStart && child->gameObject().Name() == "Btn_From_CheckPoint")) child->gameObject().SetActive(true);
    std::vector<UIButton*> buttons;
    popup->GetComponentsInChildren<UIButton>(buttons);
    for (UIButton* b : buttons) {
        if (b->gameObject().Name().find("CheckPoint") == std::string::npos) continue;
        b->SetState(UIButton::State::Normal, true);
        b->SetInteractable(true);
        std::vector<UISprite*> sprites;
        b->gameObject().GetComponentsInChildren<UISprite>(sprites);
        for (UISprite* s : sprites) s->color = Color::White();
    }
    ShowCoins(true);
}

void GUIRoot::ContinueLevel() {
    GameManager::Instance()->OnEvent(GameManager::Events::UnPause);
    ResetGuiState(false);
    _state = "Level_Run";
}

void GUIRoot::ShowCoins(bool show) {
    if (GameObject* coins = Screen("Coins")) ExtensionMethods::SetAllActive(*coins, show);
    if (show) UpdateCoins();
}

void GUIRoot::UpdateCoins() {
    if (_coins) _coins->SetText("\u221E");
}

void GUIRoot::ShowLevelWin() {
    GameObject* win = Screen("Level_Win");
    if (!win) return;
    win->SetActive(true);
    ScoreManager* score = ScoreManager::Instance();
    GameData* data = GameData::Instance();
    for (Transform* child : win->transform().Children()) {
        GameObject& c = child->gameObject();
        if (c.Name() == "Btn_Continue" && GameManager::CurrentLevel() + 1 == static_cast<int>(data->LevelStars().size()))
            continue;
        c.SetActive(true);
        if (c.Name() == "Starholder") {
            std::vector<UISprite*> sprites;
            c.GetComponentsInChildren<UISprite>(sprites, true);
            int i = 1;
            for (UISprite* s : sprites) {
                s->gameObject().SetActive(true);
                s->SetEnabled(score->LevelStatus() >= 1 && score->LevelStatus() >= i);
                ++i;
            }
        }
        if (c.Name() == "Golds") c.SetActive(score->LevelStatus() == 3 && score->ShowCoin);
    }
    DisplayRandomPreview();
    int t = score->CurrentScore();
    std::string text = Localization::Get("wintext");
    std::string minutes = fmt::format("{:02}:{:02}", t / 60, t % 60);
    if (auto pos = text.find("#minutes"); pos != std::string::npos) text.replace(pos, 8, minutes);
    if (auto* label = win->GetComponentInChildren<UILabel>()) label->SetText(text);
    CursorFree();
    if (GameObject* b = Screen("Blocker")) Show(b);
}

// ---------------------------------------------------------------------------------------
// Level selection and pictures

void GUIRoot::ShowLevelSelect() {
    GameObject* select = Screen("Level_Select");
    if (!select) return;
    select->SetActive(true);
    const auto& stars = GameData::Instance()->LevelStars();
    int k = -1;
    for (Transform* child : select->transform().Children()) {
        GameObject& c = child->gameObject();
        if (c.Name().find("More_Level") != std::string::npos) continue;
        c.SetActive(true);
        if (auto* button = c.GetComponent<UIButton>()) button->SetInteractable(true);
        if (c.Name().find("Btns") != std::string::npos) {
            for (Transform* bt : c.transform().Children()) {
                if (!bt->gameObject().CompareTag("Select")) continue;
                ++k;
                int s = k < static_cast<int>(stars.size()) ? stars[static_cast<std::size_t>(k)] : -1;
                for (Transform* d : bt->Children()) {
                    std::vector<UISprite*> sprites;
                    d->gameObject().GetComponentsInChildren<UISprite>(sprites, true);
                    int i = 1;
                    for (UISprite* sprite : sprites) {
                        bool lit = s >= 1 && s >= i;
                        sprite->gameObject().SetActive(lit);
                        sprite->SetEnabled(lit);
                        ++i;
                    }
                }
            }
        }
        if (c.Name() == "Txt_Stars_Needed") starsLabel = c.GetComponent<UILabel>();
        if (c.Name() == "Txt_Level_Error") {
            if (auto* label = c.GetComponent<UILabel>()) label->SetText(_levelError);
            c.SetActive(!_levelError.empty());
        }
    }
    _levelError.clear();
    int level = GameManager::LevelPreviewed() != -1 ? GameManager::LevelPreviewed() : GameManager::CurrentLevel();
    if (GameManager::LevelPreviewed() == -1 && GameManager::CurrentLevel() == -1 && GameData::LastSessionLevel() != -1)
        level = GameData::LastSessionLevel();
    int pages = static_cast<int>(levelBtnGroups.size());
    int perPage = pages > 0 ? SettingsManager::Instance()->LevelCount() / pages : 0;
    _currentBtnGroup = perPage > 0 ? level / perPage : 0;
    for (int i = 0; i < pages; ++i)
        if (auto& page = levelBtnGroups[static_cast<std::size_t>(i)]) {
            if (i != _currentBtnGroup)
                page->SetActive(false);
            else if (starsLabel)
                starsLabel->SetText("");
        }
}

void GUIRoot::GroupChange(int dir) {
    int n = static_cast<int>(levelBtnGroups.size());
    if (n == 0) return;
    int g = _currentBtnGroup + dir;
    if (g >= n) g = 0;
    if (g < 0) g = n - 1;
    _currentBtnGroup = g;
    for (int i = 0; i < n; ++i)
        if (auto& page = levelBtnGroups[static_cast<std::size_t>(i)]) page->SetActive(i == g);
    if (GameObject* label = Child(Screen("Level_Select"), "Txt_Stars_Needed")) {
        starsLabel = label->GetComponent<UILabel>();
        if (starsLabel) starsLabel->SetText("");
    }
    gameObject().BroadcastMessage("UpdateGUI");
}

void GUIRoot::InitLevelButtons() { gameObject().BroadcastMessage("InitLevelButton"); }

void GUIRoot::ContinueNextLevel(int openLv) { TriggerEvent("openLevel", openLv); }

namespace {
void ShowPreview(GameObject* screen, int level) {
    if (!screen) return;
    auto* texture = screen->GetComponentInChildren<UITexture>();
    const auto& levels = SettingsManager::Instance()->LevelData;
    if (!texture || level < 0 || level >= static_cast<int>(levels.size())) return;
    texture->texturePath = "previews/" + levels[static_cast<std::size_t>(level)].levelName;
    texture->uvRect = {texture->uvRect.x, 0.25f, texture->uvRect.width, 0.75f};
}
}  // namespace

void GUIRoot::DisplayLevelTexture() {
    const auto& levels = SettingsManager::Instance()->LevelData;
    int level = GameManager::CurrentLevel();
    if (level >= 0 && level < static_cast<int>(levels.size()))
        Debug::Log("LevelName in Preview" + levels[static_cast<std::size_t>(level)].levelName);
    ShowPreview(Screen("Level_Start"), level);
}

void GUIRoot::DisplayRandomPreview() {
    int r = Random::Range(0, static_cast<int>(SettingsManager::Instance()->LevelData.size()));
    GameObject* win = Screen("Level_Win");
    ShowPreview(win, r);
    if (GameObject* caption = Child(win, "Txt_Preview"))
        if (auto* l = caption->GetComponent<UILabel>())
            l->SetText("Level " + std::to_string(r + 1) + " " + Localization::Get("preview"));
}

// ---------------------------------------------------------------------------------------
// Age check and analytics

void GUIRoot::EnableAgeConfirmButton(bool state) {
    if (_ageConfirmButtonGO) _ageConfirmButtonGO->SetActive(state);
}

void GUIRoot::toggleAnalytics() {
    bool on = _analytics && _analytics->Value();
    Debug::Log(on ? "True" : "False");
    GameData::Instance()->SetUseAnalytics(on ? 1 : 0);
}

void GUIRoot::DisableAnalytics() {
    if (_analytics) _analytics->SetValue(false, false);
    GameData::Instance()->SetUseAnalytics(0);
    if (_analytics)
        if (auto* touch = _analytics->gameObject().GetComponentInChildren<TouchCollider>(true)) touch->SetEnabled(false);
}

}  // namespace tiltmaze
