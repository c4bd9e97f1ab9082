// The age check, the privacy screen with its analytics switch, and the legal screen.
// Players of 12 or younger, and those who never gave an age, get no analytics.
#pragma once

#include "core/Game.h"

namespace tiltmaze {

class GUIRoot;
class ScreenTable;

class PrivacyScreens {
public:
    // The age field and its confirm button, found by their object names.
    static void FindAgeCheck(GUIRoot& gui);

    static void ShowPrivacy(const ScreenTable& screens, const GUIRoot& gui);
    static void ShowLegal(const ScreenTable& screens);
    // The confirm button waits for an age to be typed.
    static void ShowAgeCheck(const ScreenTable& screens, const GUIRoot& gui);

    static void EnableAgeConfirmButton(const GUIRoot& gui, bool state);
    static void toggleAnalytics(const GUIRoot& gui);
    // Off for good: the switch no longer takes a touch.
    static void DisableAnalytics(const GUIRoot& gui);
};

}  // namespace tiltmaze
