// The settings panel on the level start, pause and fail screens: the difficulty toggles,
// the steering mode (tilt or drag) and the sound switch. Difficulty and steering mode are
// stored; the mute choice is not.
#pragma once

#include "core/Game.h"

namespace tiltmaze {

class GUIRoot;
class ScreenTable;

class SettingsPanel {
public:
    // The panel shown at height `t_yPos`; its background only above the bottom.
    static void OpenCheckboxes(const ScreenTable& screens, const GUIRoot& gui, float t_yPos);
    static void CloseCheckboxes(const ScreenTable& screens);

    // The toggles' indices summed; ignored when they add up to the number of toggles.
    static void Difficulty(const GUIRoot& gui);
    // Turns toggle `t_val` on, which reports the change like a click.
    static void SelectDifficulty(const GUIRoot& gui, int t_val);
    static void SetControler(GUIRoot& gui, int val);
    static void SetJoyEnabled(GUIRoot& gui);
    static void AudioMute(GUIRoot& gui);
};

}  // namespace tiltmaze
