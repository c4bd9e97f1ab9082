#include "ui/BackKey.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "ui/ControlsScreen.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

void BackKey::Handle(GUIRoot& gui) {
    GameManager* gm = GameManager::Instance();
    // The controls window, when open, answers the back key itself.
    bool back = Input::BackPressed() && !ControlsScreen::TakesBackKey();
    // On a desktop the keyboard's back key toggles the pause: the pause screen's Escape
    // resumes, where a gamepad's or a phone's back key leaves for the level selection.
    bool keyboardBack = back && Input::KeyboardBackPressed();
    const std::string stateBefore = gui.state();
    const std::string& state = gui.state();
    if (!gui.Locked() && back) {
        if (state == "Title") {
            Trace::Event("quit");
            Application::Quit();
        } else if (state == "Age_Check") {
            gm->OnEvent(GameManager::Events::AgeCheckSkip);
        } else if (state == "Level_Select") {
            gui.TriggerEvent("goTitle", -1);
        } else if (state == "Privacy" || state == "Legal") {
            gui.TriggerEvent("goTitleDirect", -1);
        } else if (state == "ingamepause" && keyboardBack) {
            gm->OnEvent(GameManager::Events::LevelContinue);
        } else if (state == "ingame" || state == "ingamepause" || state == "ingameFail" || state == "Level_Win") {
            gui.TriggerEvent("goSelect", -1);
        }
    }
    // Not subject to the lock. The table above has no row for the running level, and a
    // press that just resumed from the pause screen must not pause again.
    if (back && stateBefore == "Level_Run" && state == "Level_Run" &&
        gm->CurrentState() != GameManager::States::WaitToShowResult) {
        gm->OnEvent(GameManager::Events::Pause);
        gui.TriggerEvent("ingamepause", -1);
    }
}

}  // namespace tiltmaze
