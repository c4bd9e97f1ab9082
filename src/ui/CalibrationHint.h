// The calibration of the tilt sensor on the running level: the calibrate button, the hint
// that offers it on the first few runs in tilt mode and hides itself after 6 s, and the
// short wait before the device's pose is taken as lying flat.
#pragma once

#include "core/Game.h"
#include "platform/Routine.h"

namespace tiltmaze {

class GUIRoot;

class CalibrationHint {
public:
    // On entering the running level: the button and the hint in tilt mode, neither when
    // dragging, and the pointer that goes with the mode.
    static void ShowForRun(GUIRoot& gui);
    static void Calibrate(GUIRoot& gui);
    static void Close(GUIRoot& gui);

private:
    static Routine HideCalibrateInfo(GUIRoot& gui);
    static Routine CalibrateAccelerometerExecute();
};

}  // namespace tiltmaze
