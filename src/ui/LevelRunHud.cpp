/*
 * Drives the labels drawn over a running level. MarkOpened leaves the word "none" in the clock
 * label, and the next ShowRun reads that word to tell a fresh level from a resumed one, so the
 * label itself carries this state. On a fresh level ShowRun starts a count that CountDown steps
 * down, and its end swaps the level number for the touch hint. UpdateClock writes the time and
 * hands the same seconds to the score. FindLabels has to run first; a label it does not find stays
 * null and is skipped.
 */
#include "ui/LevelRunHud.h"

#include <cmath>

#include <fmt/format.h>

#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Widgets.h"
#include "progress/ScoreManager.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void LevelRunHud::FindLabels(GameObject* coins) {
    auto label = [](const char* name) -> UILabel* {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<UILabel>() : nullptr;
    };
    _ingameTime = label("LevelTime");
    _targetsToWin = label("TargetsToWin");
    _levelNum = label("LevelNum");
    _touch = label("Touch");
    _coins = coins ? coins->GetComponent<UILabel>() : nullptr;
}

void LevelRunHud::ShowRun(const ScreenTable& screens, const std::string& levelText, bool joyEnabled) {
    ScreenTable::Show(screens.Screen("Level_Run"));
    if (GameObject* stripes = screens.Screen("BG_Stripes")) ExtensionMethods::SetAllActive(*stripes, false);
    // Read before the clock is emptied below, which also wipes the mark: a second ShowRun without
    // MarkOpened takes the other branch.
    bool fresh = _ingameTime && _ingameTime->Text() == "none";
    if (fresh) {
        if (_levelNum) _levelNum->SetText(levelText);
        _levelNumCntDwn = _levelNumCntDwnStart;
        if (_touch) _touch->gameObject().SetActive(false);
        _showTouch = joyEnabled;
    } else {
        // The count and `_showTouch` are left as they stand, so a touch hint still pending can
        // come after the resume.
        if (_levelNum) _levelNum->gameObject().SetActive(false);
        if (_touch) _touch->gameObject().SetActive(false);
    }
    if (_ingameTime) _ingameTime->SetText("");
    storedTime.clear();  // so the clock shows again in the next frame, not at the next second
    ShowCoins(screens, true);
    if (GameObject* run = screens.Screen("Level_Run"))
        for (Transform* child : run->transform().Children()) {
            // ScreenTable::Show has just activated every direct child, the banner included, so it
            // must be put away again here.
            GameObject& c = child->gameObject();
            if (c.Name() == "LevelComplete") c.SetActive(false);
            if (c.Name() == "LevelInfo")
                if (auto* l = c.GetComponent<UILabel>()) l->SetText(levelText);
        }
}

void LevelRunHud::ShowComplete(const ScreenTable& screens) const {
    if (GameObject* run = screens.Screen("Level_Run"))
        for (Transform* child : run->transform().Children()) {
            GameObject& c = child->gameObject();
            if (c.Name() == "Btn_Pause") c.SetActive(false);
            if (c.Name() == "LevelComplete") c.SetActive(true);
        }
}

void LevelRunHud::MarkOpened() {
    if (_ingameTime) _ingameTime->SetText("none");
}

void LevelRunHud::HideTouch() {
    _showTouch = false;
    if (_touch) _touch->gameObject().SetActive(false);
}

void LevelRunHud::CountDown() {
    if (_levelNumCntDwn < 0) return;
    // The count passes through 0 and stops at -1: from 90, the 91st call finds `before` at 0 and
    // does the swap, and later calls return at once.
    int before = _levelNumCntDwn--;
    if (before != 0) return;
    if (_levelNum) _levelNum->gameObject().SetActive(false);
    if (_showTouch && _touch) _touch->gameObject().SetActive(true);
}

void LevelRunHud::UpdateClock(const std::string& state) {
    GameManager* gm = GameManager::Instance();
    if (state != "Level_Run" || gm->CurrentState() != GameManager::States::Ingame) return;
    // Rounded up, so 61.2 seconds count as 62 and read "01:02". Two digits are a minimum: 6000
    // seconds read "100:00".
    auto secs = static_cast<int>(std::ceil(Time::GameTime() - gm->GameStartTime()));
    std::string text = fmt::format("{:02}:{:02}", secs / 60, secs % 60);
    // The text changes once a second, so label and score are left alone in the frames between.
    if (text == storedTime) return;
    if (_ingameTime) _ingameTime->SetText(text);
    storedTime = text;
    ScoreManager::Instance()->SetCurrentScore(secs);
}

void LevelRunHud::UpdateTargetsToWin(const std::string& text) {
    if (!_targetsToWin) return;
    GameObject* item = ScreenTable::Child(&_targetsToWin->gameObject(), "TargetItem");
    // The word "none" means no target count. The label is disabled as a component while its object
    // stays active; the item beside it goes inactive as an object.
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

void LevelRunHud::ShowCoins(const ScreenTable& screens, bool show) {
    if (GameObject* coins = screens.Screen("Coins")) ExtensionMethods::SetAllActive(*coins, show);
    if (show) UpdateCoins();
}

void LevelRunHud::UpdateCoins() {
    // The infinity sign; no amount is read here.
    if (_coins) _coins->SetText("\u221E");
}

}  // namespace tiltmaze
