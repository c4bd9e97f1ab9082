/*
 * Shows the age, privacy and legal screens and ties the analytics switch to the stored choice:
 * ShowPrivacy sets the switch from it, toggleAnalytics stores what the switch says. The widgets
 * are held by GUIRoot, and FindAgeCheck must have run before the confirm button can be hidden or
 * shown.
 */
#include "ui/PrivacyScreens.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "progress/GameData.h"
#include "ui/GUIRoot.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void PrivacyScreens::FindAgeCheck(GUIRoot& gui) {
    if (GameObject* age = GameObject::Find("Age_Check")) gui.ageInput = age->GetComponentInChildren<UIInput>();
    // Assigned even when nothing is found, whereas `ageInput` keeps its old value if the age
    // screen is missing.
    gui._ageConfirmButtonGO = GameObject::Find("Btn_Age_Check_Ok");
}

void PrivacyScreens::ShowPrivacy(const ScreenTable& screens, const GUIRoot& gui) {
    ScreenTable::Show(screens.Screen("Privacy"));
    if (gui._analytics) gui._analytics->SetValue(GameData::Instance()->UseAnalytics() != 0, false);
}

void PrivacyScreens::ShowLegal(const ScreenTable& screens) { ScreenTable::Show(screens.Screen("Legal")); }

void PrivacyScreens::ShowAgeCheck(const ScreenTable& screens, const GUIRoot& gui) {
    ScreenTable::Show(screens.Screen("Age_Check"));
    // Has to follow Show, which activates the screen's direct children.
    if (gui._ageConfirmButtonGO) gui._ageConfirmButtonGO->SetActive(false);
}

void PrivacyScreens::EnableAgeConfirmButton(const GUIRoot& gui, bool state) {
    if (gui._ageConfirmButtonGO) gui._ageConfirmButtonGO->SetActive(state);
}

void PrivacyScreens::toggleAnalytics(const GUIRoot& gui) {
    // A missing switch counts as off, and 0 is stored.
    bool on = gui._analytics && gui._analytics->Value();
    Debug::Log(on ? "True" : "False");
    GameData::Instance()->SetUseAnalytics(on ? 1 : 0);
}

void PrivacyScreens::DisableAnalytics(const GUIRoot& gui) {
    if (gui._analytics) gui._analytics->SetValue(false, false);
    // Stored whether or not there is a switch to turn.
    GameData::Instance()->SetUseAnalytics(0);
    if (gui._analytics)
        if (auto* touch = gui._analytics->gameObject().GetComponentInChildren<TouchCollider>(true)) touch->SetEnabled(false);
}

}  // namespace tiltmaze
