// The saved data's and the score's line to the screen controller, which sits above them:
// the stored choices go onto its toggles, the coins onto its display, the age comes from
// its field, and a new calibration goes on to a loaded level. The controller puts up the
// lookup when it is made; before any controller exists there are no screens to tell.
#pragma once

#include <string>

namespace tiltmaze {

class ScreenLink {
public:
    // The screen controller, or none.
    static ScreenLink* Find() { return _find ? _find() : nullptr; }
    static void SetFinder(ScreenLink* (*find)()) { _find = find; }

    virtual void DisableAnalytics() = 0;
    virtual void SetControler(int val) = 0;
    virtual void SetDifficulty(int t_val) = 0;
    virtual void UpdateCoins() = 0;
    // The steering choice the screens show: 0 = tilt, 1 = drag.
    virtual int Controler() const = 0;
    // What the player typed into the age field; empty without one.
    virtual std::string AgeText() const = 0;
    // The level on show, if any, takes up the new rest pose.
    virtual void RecalibrateLevel() = 0;

protected:
    ~ScreenLink() = default;

private:
    static inline ScreenLink* (*_find)() = nullptr;
};

}  // namespace tiltmaze
