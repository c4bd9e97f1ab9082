/*
 * Fills the screen shared by pause and fail, and the popup that offers ways to restart. GUIRoot
 * hides the other screens before calling in here, and reads the result of OpenRestartMethod to
 * decide whether the coins show.
 */
#include "ui/LevelRestartScreen.h"

#include <vector>

#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void LevelRestartScreen::Show(const ScreenTable& screens, bool failed) {
    GameObject* restart = screens.Screen("Level_Restart");
    if (!failed)
        ScreenTable::Show(restart, {"Btn_Continue", "Btn_Restart", "Txt_Fail"});
    else
        ScreenTable::Show(restart, {"Btn_Pause"});
}

void LevelRestartScreen::ShowLevelText(const ScreenTable& screens, const std::string& levelText) {
    if (GameObject* info = ScreenTable::Child(screens.Screen("Level_Restart"), "LevelInfo"))
        if (auto* l = info->GetComponent<UILabel>()) l->SetText(levelText);
}

bool LevelRestartScreen::OpenRestartMethod(const ScreenTable& screens) {
    GameObject* popup = screens.Screen("RestartMethod");
    // Without the popup nothing changes, and false tells the caller to leave the coins hidden.
    if (!popup) return false;
    popup->SetActive(true);
    LevelMain* level = LevelMain::Instance();
    // With no level loaded, only a start from the beginning counts as possible.
    bool fromStart = !level || level->NeedFromStart();
    // When fromStart holds, the checkpoint button is passed over and keeps its current active
    // state; every other child is switched on.
    for (Transform* child : popup->transform().Children())
        if (!(fromStart && child->gameObject().Name() == "Btn_From_CheckPoint")) child->gameObject().SetActive(true);
    std::vector<UIButton*> buttons;
    popup->GetComponentsInChildren<UIButton>(buttons);
    for (UIButton* b : buttons) {
        // Matches by part of the name, so any button with "CheckPoint" in it gets its normal
        // state, input and white sprites back.
        if (b->gameObject().Name().find("CheckPoint") == std::string::npos) continue;
        b->SetState(UIButton::State::Normal, true);
        b->SetInteractable(true);
        std::vector<UISprite*> sprites;
        b->gameObject().GetComponentsInChildren<UISprite>(sprites);
        for (UISprite* s : sprites) s->color = Color::White();
    }
    return true;
}

}  // namespace tiltmaze
