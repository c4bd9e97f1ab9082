#include "level/LevelMain.h"

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "sound/SoundManager.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

LevelMain* LevelMain::Instance() { return FindInstance(_instance); }

void LevelMain::LevelInit() {
    _ballsInTarget = 0;
    UpdateTargetsToWin();
    _lastGoodPosition.assign(_kugeln.size(), Vector3::Zero());
    soundSpeeds.assign(_kugeln.size(), 0.0f);
    GUIRoot::Instance()->ChangeBackGroundScale(backGroundScale);
    gameObject().BroadcastMessage("Init");
    _initialised = true;
}

void LevelMain::LevelRun(bool fromCheckPoint) {
    (void)fromCheckPoint;
    _running = true;
    gameObject().BroadcastMessage("Run");
    UpdateTargetsToWin();
}

void LevelMain::UpdateTargetsToWin() {
    std::string text = ballsForWin == 1 ? "none" : std::to_string(_ballsInTarget) + "/" + std::to_string(ballsForWin);
    GUIRoot::Instance()->UpdateTargetsToWin(text);
}

int LevelMain::GetRB_ID(const Rigidbody* rb) const {
    for (std::size_t i = 0; i < _kugeln.size(); ++i)
        if (rb && _kugeln[i].Get() == rb) return static_cast<int>(i);
    return -1;
}

void LevelMain::Win() {
    _running = false;
    AllSoundSpeedsZero();
}

bool LevelMain::NeedFromStart() const {
    if (_lastKugelInHole < 0 || _lastKugelInHole >= static_cast<int>(_lastGoodPosition.size())) return true;
    return (_lastGoodPosition[static_cast<std::size_t>(_lastKugelInHole)] - Vector3::Zero()).SqrMagnitude() < 9.99999944e-11f;
}

void LevelMain::AllSoundSpeedsZero() {
    for (float& s : soundSpeeds) s = 0;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayerMove(0);
}

// Steering, holes, targets and bolts act on the balls, which level scenes bring along
// with their elements; a level without balls has nothing for them to do.
void LevelMain::UpdateDifficulty() {}
void LevelMain::Calibration() { GUIRoot::Instance()->TriggerEvent("ShowCalibrationCenter", -1); }
void LevelMain::DeactivateGround(Collider& collider) { (void)collider; _running = false; }
void LevelMain::FellDown(Collider& collider) { (void)collider; _running = false; }
void LevelMain::WinHoleHit(Collider& collider, Transform& root) {
    (void)collider;
    (void)root;
    UpdateTargetsToWin();
}
void LevelMain::DisableBall(Collider& collider) { (void)collider; }
void LevelMain::BoltHit(Vector3 pos, Collider& collider) {
    (void)pos;
    (void)collider;
    _running = false;
}

}  // namespace tiltmaze
