/*
 * Carries the settings between the toggles, GUIRoot and the managers. Difficulty, SetJoyEnabled
 * and AudioMute read the toggles and pass the choice on; SelectDifficulty and SetControler go the
 * other way and set a toggle from a value. GUIRoot holds the steering mode twice, `controler` 1
 * going with `joyEnabled` true, and the methods here that change one keep the other in step for 0
 * and 1.
 */
#include "ui/SettingsPanel.h"

#include <cstddef>

#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "platform/Debug.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweens.h"
#include "progress/GameData.h"
#include "sound/SoundManager.h"
#include "ui/GUIRoot.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void SettingsPanel::OpenCheckboxes(const ScreenTable& screens, const GUIRoot& gui, float t_yPos) {
    GameObject* boxes = screens.Screen("Checkboxes");
    if (!boxes) return;
    boxes->SetActive(true);
    ExtensionMethods::SetLocaly(boxes->transform(), t_yPos);
    for (Transform* child : boxes->transform().Children()) {
        child->gameObject().SetActive(true);
        if (child->gameObject().Name() == "BG" && t_yPos == 0) child->gameObject().SetActive(false);
    }
    // Tested after the panel is activated, so a toggle inside it already counts as active.
    if (gui.joyState && gui.joyState->gameObject().ActiveInHierarchy())
        if (auto* tween = gui.joyState->gameObject().GetComponentInChildren<TweenColor>()) tween->SetEnabled(false);
}

void SettingsPanel::CloseCheckboxes(const ScreenTable& screens) {
    if (GameObject* boxes = screens.Screen("Checkboxes")) ExtensionMethods::SetAllActive(*boxes, false);
}

void SettingsPanel::Difficulty(const GUIRoot& gui) {
    const auto& toggles = gui._difficulty;
    int sum = 0;
    for (std::size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i] && toggles[i]->Value()) sum += static_cast<int>(i);
    // With three toggles, number 2 alone gives 2, which is stored. Numbers 1 and 2 on together
    // give 3, the count of toggles, and nothing is changed.
    if (sum != static_cast<int>(toggles.size())) {
        GameManager::Instance()->SetDifficulty(sum);
        GameData::Instance()->WriteDifficulty();
    }
}

void SettingsPanel::SelectDifficulty(const GUIRoot& gui, int t_val) {
    const auto& toggles = gui._difficulty;
    // A value outside the toggles, or one whose toggle is missing, is dropped.
    if (t_val >= 0 && t_val < static_cast<int>(toggles.size()) && toggles[static_cast<std::size_t>(t_val)])
        toggles[static_cast<std::size_t>(t_val)]->SetValue(true);
}

void SettingsPanel::SetControler(GUIRoot& gui, int val) {
    gui.controler = val;
    // Another value is kept in `controler` but leaves the toggle and `joyEnabled` alone. Nothing
    // is stored here; SetJoyEnabled does that.
    if (val == 0 || val == 1) {
        if (gui.joyState) gui.joyState->SetValue(val == 1, false);
        gui.joyEnabled = val == 1;
    }
}

void SettingsPanel::SetJoyEnabled(GUIRoot& gui) {
    Debug::Log("joyenabled called");
    // Without a toggle the mode falls to tilt, 0. Both fields are set before the write, which is
    // passed no value.
    gui.joyEnabled = gui.joyState && gui.joyState->Value();
    gui.controler = gui.joyEnabled ? 1 : 0;
    GameData::Instance()->WriteControler();
}

void SettingsPanel::AudioMute(GUIRoot& gui) {
    gui.audioMute = gui.audioState && gui.audioState->Value();
    SoundManager::Instance()->SetMute(gui.audioMute);
}

}  // namespace tiltmaze
