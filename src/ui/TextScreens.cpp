/*
 * Fills the policy and legal text lists from the settings, clearing each list first so that
 * repeated fills do not pile up, and destroys an object outside Germany.
 */
#include "ui/TextScreens.h"

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

void PolicyText::Fill() {
    if (!textList) return;
    textList->Clear();
    textList->Add(SettingsManager::Instance()->PolicyText);
}

void PolicyText::Start() { Fill(); }

void PolicyText::OnEnable() { StartRoutine("FillAtEndOfFrame", FillAtEndOfFrame()); }

Routine PolicyText::FillAtEndOfFrame() {
    // Start fills as well, so a first activation fills twice and still leaves one copy.
    co_await EndOfFrame();
    Fill();
}

void LegalText::Fill() {
    if (!textList) return;
    textList->Clear();
    textList->Add(SettingsManager::Instance()->LegalText);
}

void ShowWhenGerman::Start() {
    if (GameData::Instance()->country != "DE") Destroy(gameObject());
}

}  // namespace tiltmaze
