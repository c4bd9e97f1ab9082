/*
 * Shows or hides the calibration button and its hint, and runs the two delayed steps behind them.
 * The waits are named routines on GUIRoot, so a later call can cancel one that an earlier call
 * started.
 */
#include "ui/CalibrationHint.h"

#include "platform/GameObject.h"
#include "progress/GameData.h"
#include "ui/GUIRoot.h"
#include "ui/TiltCursor.h"

namespace tiltmaze {

void CalibrationHint::ShowForRun(GUIRoot& gui) {
    if (gui.joyEnabled) {
        TiltCursor::Hide();
        if (gui.calibrateGO) gui.calibrateGO->SetActive(false);
        if (gui.calibrateInfo) gui.calibrateInfo->SetActive(false);
        return;
    }
    GameData* data = GameData::Instance();
    // The count is stored as the hint appears: with a maximum of 3, a stored 2 shows it once more
    // and becomes 3, and the next run hides it.
    if (data->CalibrateInfo() < data->CalibrateInfoMax()) {
        if (gui.calibrateInfo) gui.calibrateInfo->SetActive(true);
        data->SetCalibrateInfo(data->CalibrateInfo() + 1);
        gui.StartRoutine("HideCalibrateInfo", HideCalibrateInfo(gui));
    } else if (gui.calibrateInfo) {
        gui.calibrateInfo->SetActive(false);
    }
    if (gui.calibrateGO) gui.calibrateGO->SetActive(true);
    TiltCursor::CaptureForTilt(gui.joyEnabled);
}

void CalibrationHint::Calibrate(GUIRoot& gui) {
    if (gui.calibrateInfo) gui.calibrateInfo->SetActive(false);
    // The hint is already gone, so its timer is dropped. Stopping a pending calibration as well
    // means that a second press restarts the 0.2 s wait instead of calibrating twice.
    gui.StopRoutine("HideCalibrateInfo");
    gui.StopRoutine("CalibrateAccelerometerExecute");
    gui.StartRoutine("CalibrateAccelerometerExecute", CalibrateAccelerometerExecute());
}

void CalibrationHint::Close(GUIRoot& gui) {
    gui.StopRoutine("HideCalibrateInfo");
    if (gui.calibrateInfo) gui.calibrateInfo->SetActive(false);
}

Routine CalibrationHint::HideCalibrateInfo(GUIRoot& gui) {
    co_await WaitForSeconds(6);
    if (gui.calibrateInfo) gui.calibrateInfo->SetActive(false);
}

Routine CalibrationHint::CalibrateAccelerometerExecute() {
    co_await WaitForSeconds(0.2);
    GameData::Instance()->CalibrateAccelerometer();
}

}  // namespace tiltmaze
