// The running level: its balls ("kugeln"), everything that belongs to one ball by index,
// and the level's lifecycle under the game flow (initialise, run, win, fail). Level scenes
// carry exactly one on their root object; the level elements report to it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace engine {
class Collider;
class Rigidbody;
class TweenScale;
}  // namespace engine

namespace tiltmaze {

class BoltRoot;
class DiamondRoot;
class Lock;

class LevelMain : public Component {
public:
    // The live level runtime of the loaded level scene, or none; never creates one.
    static LevelMain* Instance();

    // Positions count as equal below this squared distance; (0, 0, 0) marks "no checkpoint".
    static constexpr float kSamePosition = 9.99999944e-11f;
    static constexpr float kStillOnIce = 0.15f;  // m/s: slower than this on ice, the tilt steers again
    static bool Same(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < kSamePosition; }

    // Lifecycle (driven by the game flow).
    void Awake() override;
    void LevelInit();
    void LevelRun(bool fromCheckPoint);
    void LevelPrepare(bool fromCheckpoint);
    void ResetStartRing(int id, Vector3 pos);
    void UpdateTargetsToWin();
    bool WinCondition() const { return ballsForWin == _ballsInTarget; }
    // Only a ball that dropped through a win hole belongs in its target volume; one lost in
    // a hole beside it may fall through that volume on its way to "Bottom".
    bool CameThroughWinHole(const Collider& collider) const;
    int GetRB_ID(const Rigidbody* rb) const;
    int BallOf(const Collider& collider) const;
    void Win();
    void Fail();
    void Continue() {}
    void Kill() {}
    void ScaleUpFlash();
    Routine IngameFailRoutine();

    // Steering.
    void UpdateDifficulty();
    void Calibration();
    Vector3 UpdateGravity() const;
    void OnDragStart();
    void OnDrag(Vector2 delta) { _deltaXZ = delta; }
    void OnDragEnd() { _deltaXZ = {}; }

    // Holes, ground and checkpoints.
    void DeactivateGround(Collider& collider);
    void FellDown(Collider& collider);
    void WinHoleHit(Collider& coll, Transform& root);
    void LetBallPass(Collider& collider);
    void DisableBall(Collider& collider);
    void Resting(Collider& coll, bool state);
    void DeactivateGroundSmallRestHole(Collider& collider, Collider& restholeCol);
    void ActivateGroundFromRestHole(Collider& collider);
    void LastGoodPosition(GameObject& posObject, Collider& collider);
    bool NeedFromStart() const;

    // Keys, bolts, teleports, ice, rolling sound.
    void ResetLocks();
    void BoltHit(Vector3 pos, Collider& collider);
    void Teleport(Collider& coll, Transform& trans);
    void OnIce(Collider& col, bool onIce);
    void ResetOnIce();
    void UpdateSoundSpeed(int id, float speed);
    void AllSoundSpeedsZero();

    void Update() override;
    void FixedUpdate() override;

    // What a session reports about the level ("loaded", "hole", ...); ball -1 for none.
    static void TraceLevel(const char* what, int ball = -1);

    bool IsRunning() const { return _running; }
    bool IsInitialised() const { return _initialised; }
    int BallCount() const { return static_cast<int>(_kugeln.size()); }
    Rigidbody* Ball(int i) const;
    int BallsInTarget() const { return _ballsInTarget; }
    int LastKugelInHole() const { return _lastKugelInHole; }
    Vector3 LastGoodPositionOf(int i) const { return _lastGoodPosition[static_cast<std::size_t>(i)]; }
    Vector3 PreviousGoodPositionOf(int i) const { return _previousGoodPosition[static_cast<std::size_t>(i)]; }
    bool Available(int i) const { return _availableBalls[static_cast<std::size_t>(i)]; }
    bool IsResting(int i) const { return _restingBalls[static_cast<std::size_t>(i)]; }
    bool IsOnIce(int i) const { return _onIce[static_cast<std::size_t>(i)]; }
    Vector3 DeviceGravity() const { return _deviceGravity; }
    Vector2 DragDelta() const { return _deltaXZ; }
    float MaxVelocity() const { return _maxVel; }
    float Acceleration() const { return _acc; }
    float Clamp() const { return _clamp; }
    float BallFriction() const { return _rbFriction; }
    Vector3 BaseGravity() const { return _base_Gravity; }
    bool StartRingsMoving() const { return _startRingMoving; }
    Rigidbody* StartRing(int i) const;
    GameObject* Shadow(int i) const;
    GameObject* Sparkle(int i) const;
    Transform* Glow() const { return _glowTransform ? &_glowTransform->transform() : nullptr; }

    // Level data, set by the level's scene.
    std::vector<Ref<GameObject>> kugelGOs;
    int ballsForWin = 1;
    std::vector<Ref<Collider>> _myGrounds;
    Ref<GameObject> ballTemplate;
    Ref<GameObject> shadowTemplate;
    Ref<GameObject> _physicsTransform;
    float backGroundScale = 1;
    bool flashLight = false;
    bool keys = false;
    bool bolts = false;
    bool gems = false;

    // Per-ball rolling-sound levels (read by the physics step, written by the balls).
    std::vector<float> soundSpeeds;
    // The catch collider of the hole hit last; disabled by the next run.
    Ref<Collider> ResetCollider;

    static constexpr std::array<Vector3, 3> _base_gravities{{{0, -18, 0}, {0, -18, 0}, {0, -18, 0}}};
    static constexpr std::array<float, 3> _maxVels{2.8f, 3.6f, 4.5f};
    static constexpr std::array<float, 3> _accs{200, 260, 320};
    static constexpr std::array<float, 3> _clamps{0.6f, 0.4f, 0.4f};
    static constexpr std::array<float, 3> _friction{0.5f, 0.3f, 0.1f};

private:
    void Step();  // the frame step's followers and rings
    void Steer();
    Collider* BallCollider(int i) const;
    void SetGroundContacts(Collider& ball, bool honour);
    void Stop(Rigidbody& rb);
    void HoldInRings();
    void ReleaseFromRing(std::size_t i);
    void Freeze(Rigidbody& rb);
    void Unfreeze(Rigidbody& rb);
    void SlowHorizontally(Rigidbody& rb, float factor);
    int LoseBall(Collider& collider, bool hole);

    std::vector<Ref<Rigidbody>> _kugeln;
    std::vector<Ref<GameObject>> _kugelnTransform;  // the ball objects, whose transforms the followers read
    std::vector<Vector3> _initPos;
    std::vector<bool> _availableBalls;
    std::vector<bool> _restingBalls;
    std::vector<bool> _inRestHole;  // sunk into a resting hole's cup, clear of the floor
    std::vector<bool> _throughWinHole;
    std::vector<bool> _onIce;
    std::vector<Vector3> _storedVel;
    std::vector<Vector3> _lastGoodPosition;
    std::vector<Vector3> _previousGoodPosition;
    std::vector<Ref<Rigidbody>> _startRings;
    std::vector<Ref<GameObject>> _shadows;
    std::vector<Ref<GameObject>> _sparkles;
    std::vector<bool> _ringDown;
    std::vector<bool> _heldByRing;
    std::vector<Ref<GameObject>> _deactivators;

    int _ballsInTarget = 0;
    int _lastKugelInHole = -1;
    int _restingCount = 0;
    bool _initialised = false;
    bool _running = false;
    bool _startRingMoving = false;
    Vector3 _sparkleOffset{-0.03f, 0.3f, -0.07f};
    Ref<GameObject> _glowTransform;
    Ref<GameObject> _keyRoot;
    std::vector<Ref<Lock>> _locks;
    Ref<BoltRoot> _boltRoot;
    Ref<DiamondRoot> _diamondRoot;
    Ref<GameObject> _myTrans;
    Vector3 _myBaseRotation;

    Quaternion _calibrationQuaternion;
    Vector3 _deviceGravity{0, 0, -1};
    Vector2 _deltaXZ;
    int _difficulty = 1;
    Vector3 _base_Gravity{0, -18, 0};
    float _maxVel = 3.6f;
    float _acc = 260;
    float _clamp = 0.4f;
    float _rbFriction = 0.3f;

    static inline Ref<LevelMain> _instance;
};

}  // namespace tiltmaze
