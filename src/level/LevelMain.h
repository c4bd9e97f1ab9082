// The running level: its balls, their per-ball state, and the level's lifecycle under the
// game flow (initialise, run, win, fail). Level scenes carry one on their root object.
#pragma once

#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace tiltmaze {

class LevelMain : public Component {
public:
    // The live level runtime of the loaded level scene, or none; never creates one.
    static LevelMain* Instance();

    void LevelInit();
    void LevelRun(bool fromCheckPoint);
    void UpdateTargetsToWin();
    bool WinCondition() const { return ballsForWin == _ballsInTarget; }
    int GetRB_ID(const Rigidbody* rb) const;
    void Win();
    void Fail() { _running = false; }
    void Continue() {}
    void Kill() {}

    void UpdateDifficulty();
    void Calibration();
    bool NeedFromStart() const;
    void AllSoundSpeedsZero();

    void DeactivateGround(Collider& collider);
    void FellDown(Collider& collider);
    void WinHoleHit(Collider& collider, Transform& root);
    void DisableBall(Collider& collider);
    void BoltHit(Vector3 pos, Collider& collider);

    bool IsRunning() const { return _running; }

    int ballsForWin = 1;
    bool flashLight = false;
    bool keys = false;
    bool bolts = false;
    bool gems = false;
    float backGroundScale = 1;

private:
    int _ballsInTarget = 0;
    int _lastKugelInHole = -1;
    bool _initialised = false;
    bool _running = false;
    std::vector<Ref<Rigidbody>> _kugeln;
    std::vector<Vector3> _lastGoodPosition;
    std::vector<float> soundSpeeds;
    static inline Ref<LevelMain> _instance;
};

}  // namespace tiltmaze
