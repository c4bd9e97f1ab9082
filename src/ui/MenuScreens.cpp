/*
 * Opens the title, whose tween is replayed, and the mode selection, both through
 * ScreenTable::Show.
 */
#include "ui/MenuScreens.h"

#include "platform/GameObject.h"
#include "platform/ui/Tweens.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void MenuScreens::ShowTitle(const ScreenTable& screens, const Ref<TweenPosition>& cta_title) {
    ScreenTable::Show(screens.Screen("Title"));
    if (cta_title) {
        cta_title->SetEnabled(true);
        // Rewound before it plays, so a tween already at its end runs again.
        cta_title->ResetToBeginning();
        cta_title->PlayForward();
    }
}

void MenuScreens::ShowModeSelect(const ScreenTable& screens) {
    GameObject* mode = screens.Screen("Level_ModeSelect");
    ScreenTable::Show(mode);
    // Show reaches direct children only, so the panel's own children need a second call.
    if (GameObject* boxes = ScreenTable::Child(mode, "Checkboxes")) ScreenTable::Show(boxes);
}

}  // namespace tiltmaze
