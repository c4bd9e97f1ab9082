// The display over a running level: the clock, the level number at the start of a fresh
// level, the touch hint of drag steering, the target count and the coins.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Object.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

namespace tiltmaze {

class ScreenTable;

class LevelRunHud {
public:
    // The labels, found by their object names.
    void FindLabels(GameObject* coins);

    // On entering the running level: the display shown, the level number on a fresh level,
    // the clock emptied, the coins shown; `joyEnabled` decides the touch hint.
    void ShowRun(const ScreenTable& screens, const std::string& levelText, bool joyEnabled);
    // A won level: the banner over the frozen display, no pause button.
    void ShowComplete(const ScreenTable& screens) const;
    // A level was opened and has not run yet.
    void MarkOpened();
    void HideTouch();

    // Once per physics step: the level number goes after its count, the touch hint comes.
    void CountDown();
    // Once per frame: the clock of a running level, and the score it makes.
    void UpdateClock(const std::string& state);

    void UpdateTargetsToWin(const std::string& text);
    void ShowCoins(const ScreenTable& screens, bool show);
    void UpdateCoins();

private:
    Ref<UILabel> _ingameTime;
    Ref<UILabel> _targetsToWin;
    Ref<UILabel> _levelNum;
    Ref<UILabel> _touch;
    Ref<UILabel> _coins;
    bool _showTouch = false;
    int _levelNumCntDwnStart = 90;
    int _levelNumCntDwn = 0;
    std::string storedTime;
};

}  // namespace tiltmaze
