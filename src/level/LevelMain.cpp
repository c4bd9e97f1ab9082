/*
 * Runs one open level: it spawns the balls with their rings and shadows, steers them by tilt or
 * drag, and keeps track of losses, checkpoints and wins. LevelInit sizes the per-ball vectors, in
 * which one index stands for the same ball throughout, so it must come before anything that uses
 * them. LevelRun then starts an attempt through LevelPrepare; Update samples the tilt and moves
 * the followers, while FixedUpdate pushes the balls with the last sample. Level elements report
 * through the methods that take a Collider, which find the ball with BallOf, and clearing _running
 * ends the steering.
 */
#include "level/LevelMain.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeManager.h"
#include "level/BoltRoot.h"
#include "level/DiamondRoot.h"
#include "level/Lock.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/ui/Tweens.h"
#include "progress/GameData.h"
#include "progress/SettingsManager.h"
#include "sound/SoundManager.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

LevelMain* LevelMain::Instance() { return FindInstance(_instance); }

// A negative ball leaves the field out, so an event caused by something that is no ball is traced
// without one.
void LevelMain::TraceLevel(const char* what, int ball) {
    auto line = Trace::Event("level");
    line.Str("event", what);
    if (ball >= 0) line.Int("ball", ball);
}

// These accessors do not check the index: callers first rule out the -1 that BallOf may return,
// which the cast would turn into a huge number. The result may still be null for a ball that was
// not spawned.
Rigidbody* LevelMain::Ball(int i) const { return _kugeln[static_cast<std::size_t>(i)].Get(); }
Rigidbody* LevelMain::StartRing(int i) const { return _startRings[static_cast<std::size_t>(i)].Get(); }
GameObject* LevelMain::Shadow(int i) const { return _shadows[static_cast<std::size_t>(i)].Get(); }
GameObject* LevelMain::Sparkle(int i) const { return _sparkles[static_cast<std::size_t>(i)].Get(); }

void LevelMain::Awake() {
    // The camera moves with the level's root, and goes with it when the level is released.
    if (GameObject* camera = GameObject::Find("GameCamera")) camera->transform().SetParent(&transform(), true);
}

int LevelMain::GetRB_ID(const Rigidbody* rb) const {
    // Null is ruled out first because a slot without a ball also holds null and would match it.
    if (!rb) return -1;
    for (std::size_t i = 0; i < _kugeln.size(); ++i)
        if (_kugeln[i].Get() == rb) return static_cast<int>(i);
    return -1;
}

// Only a ball's solid body counts: the trigger volume it carries for its rolling sound
// rides on the same rigid body and would otherwise count the ball twice.
int LevelMain::BallOf(const Collider& collider) const {
    return collider.IsTrigger() ? -1 : GetRB_ID(collider.AttachedRigidbody());
}

// The flag is set in WinHoleHit and cleared in LevelPrepare for balls still in play. A ball taken
// out of play keeps it through checkpoint restarts, until a fresh start brings the ball back.
bool LevelMain::CameThroughWinHole(const Collider& collider) const {
    int ball = BallOf(collider);
    return ball >= 0 && _throughWinHole[static_cast<std::size_t>(ball)];
}

Collider* LevelMain::BallCollider(int i) const {
    Rigidbody* rb = Ball(i);
    if (!rb) return nullptr;
    // The collider on the body's own object or, failing that, its nearest ancestor.
    return rb->gameObject().GetComponentInParent<Collider>();
}

// ---------------------------------------------------------------------------------------
// Initialise and run

void LevelMain::LevelInit() {
    _sparkleOffset = {-0.03f, 0.3f, -0.07f};
    _ballsInTarget = 0;
    UpdateTargetsToWin();

    _deactivators.clear();
    std::vector<GameObject*> tagged;
    GameObject::FindGameObjectsWithTag("Deactivator", tagged);
    for (GameObject* go : tagged) _deactivators.emplace_back(go);

    const std::size_t n = kugelGOs.size();
    _kugeln.assign(n, nullptr);
    _kugelnTransform.assign(n, nullptr);
    _initPos.assign(n, Vector3::Zero());
    _availableBalls.assign(n, true);
    _restingBalls.assign(n, false);
    _inRestHole.assign(n, false);
    _throughWinHole.assign(n, false);
    soundSpeeds.assign(n, 0.0f);
    _onIce.assign(n, false);
    _storedVel.assign(n, Vector3::Zero());
    // Zero stands for "no checkpoint yet"; LevelPrepare and NeedFromStart compare against it.
    _lastGoodPosition.assign(n, Vector3::Zero());
    // One also means unset. The first checkpoint copies the Zero of _lastGoodPosition in here, so
    // LevelPrepare has to accept both values as unset.
    _previousGoodPosition.assign(n, Vector3::One());
    _startRings.assign(n, nullptr);
    _shadows.assign(n, nullptr);
    _sparkles.assign(n, nullptr);
    _ringDown.assign(n, false);
    _heldByRing.assign(n, false);
    ResetOnIce();

    // Without a separate physics transform the level's own object takes its place. Its rotation is
    // kept so that LevelPrepare can restore it for each attempt.
    _myTrans = _physicsTransform ? _physicsTransform.Get() : &gameObject();
    _myBaseRotation = _myTrans->transform().EulerAngles();

    const GameObject* ring = Resources::Load("StartRing");
    const GameObject* sparkle = Resources::Load("sparkle");
    const GameObject* circle = Resources::Load("circle");
    GameObject* bottom = GameObject::Find("Bottom");
    BoxCollider* bottomBox = bottom ? bottom->GetComponent<BoxCollider>() : nullptr;
    GameManager* gm = GameManager::Instance();

    for (std::size_t j = 0; j < n; ++j) {
        GameObject* placeholder = kugelGOs[j].Get();
        // A skipped slot keeps its null entries, which is why the loops over the balls test for
        // null.
        if (!placeholder || !ballTemplate) continue;
        Transform* parent = placeholder->transform().Parent();
        Vector3 at = placeholder->transform().Position();
        GameObject& ball = Instantiate(*ballTemplate, at, Quaternion::Identity(), parent);
        _kugelnTransform[j] = &ball;
        _kugeln[j] = ball.GetComponentInChildren<Rigidbody>();
        if (ring) {
            GameObject& r = Instantiate(*ring, at, Quaternion::Identity(), parent);
            _startRings[j] = r.GetComponent<Rigidbody>();
            // Step lowers the ring to a height of -2, so its mesh must not collide with the
            // "Bottom" box on the way.
            if (bottomBox)
                if (auto* mesh = r.GetComponentInChildren<MeshCollider>()) Physics::IgnoreCollision(*bottomBox, *mesh);
        }
        // The body may sit on a child of the spawned object, away from its root. LevelPrepare sets
        // the position of the body, so the body's own position is the one to remember.
        _initPos[j] = _kugeln[j] ? _kugeln[j]->Position() : at;
        // The list must point to the spawned ball from here on, since the placeholder is destroyed
        // next.
        kugelGOs[j] = &ball;
        Destroy(*placeholder);
        if (shadowTemplate) _shadows[j] = &Instantiate(*shadowTemplate, parent);
        if (sparkle) _sparkles[j] = &Instantiate(*sparkle, parent);
        // The glow follows a single ball, so levels with several get none. Its scale tween stays
        // off until ScaleUpFlash enables it.
        if (n == 1 && circle && ((gm && gm->flashLight) || flashLight)) {
            GameObject& glow = Instantiate(*circle, {_initPos[j].x, 1.4f, _initPos[j].z}, Quaternion::Identity(), parent);
            if (auto* tween = glow.GetComponent<TweenScale>()) tween->SetEnabled(false);
            _glowTransform = &glow;
        }
    }

    Calibration();
    // Must follow the spawning loop, because it sets the friction on the balls' colliders. It also
    // picks the base gravity that LevelPrepare applies.
    UpdateDifficulty();
    _startRingMoving = false;

    if ((gm && gm->keys) || keys) {
        _keyRoot = GameObject::Find("keyRoot");
        _locks.clear();
        if (_keyRoot) {
            std::vector<Lock*> locks;
            _keyRoot->GetComponentsInChildren<Lock>(locks);
            for (Lock* l : locks) _locks.emplace_back(l);
        }
    }
    GUIRoot::Instance()->ChangeBackGroundScale(backGroundScale);
    if (bolts) _boltRoot = gameObject().GetComponentInChildren<BoltRoot>();
    if (gems) _diamondRoot = gameObject().GetComponentInChildren<DiamondRoot>();
    // Sent once the balls, locks and roots are in place, so that receivers of "Init" can look them
    // up.
    gameObject().BroadcastMessage("Init");
    // Update and FixedUpdate do nothing until this is set.
    _initialised = true;
    TraceLevel("loaded");
}

void LevelMain::LevelRun(bool fromCheckPoint) {
    _running = true;
    _startRingMoving = true;
    LevelPrepare(fromCheckPoint);
    // The first physics step may come before the next frame's sample; without this it
    // would push with the tilt held when the last attempt ended.
    _deviceGravity = UpdateGravity();
    // Has to come after LevelPrepare, which lifts the constraints of the balls in play and would
    // undo the hold.
    HoldInRings();
    // Puts shadows, sparkles and glow at the balls' new positions now instead of at the next
    // Update.
    Step();
    UpdateTargetsToWin();
    TraceLevel("run");
}

// Readies the balls for an attempt. A fresh start brings all balls back into play at their initial
// positions and clears the target count. A start from a checkpoint keeps the count, leaves resting
// balls where they are and does not bring back balls that have gone through a win hole.
void LevelMain::LevelPrepare(bool fromCheckpoint) {
    const bool fresh = !fromCheckpoint;
    Physics::SetGravity(_base_Gravity);
    if (_myTrans) _myTrans->transform().SetEulerAngles(_myBaseRotation);
    if (fresh) _ballsInTarget = 0;
    UpdateTargetsToWin();

    const std::size_t n = _kugeln.size();
    for (std::size_t i = 0; i < n; ++i) {
        Rigidbody* rb = _kugeln[i].Get();
        if (!rb) continue;
        if (fresh) _availableBalls[i] = true;
        if (_availableBalls[i]) {
            _throughWinHole[i] = false;
            Unfreeze(*rb);
            if (!_restingBalls[i] || fresh) {
                rb->SetPosition(_initPos[i]);
                // The checkpoint overrides the initial position just set. A ball whose checkpoint
                // is (2, 0, 3) starts there, and one that still holds Zero stays at _initPos.
                if (!fresh && !Same(_lastGoodPosition[i], Vector3::Zero())) rb->SetPosition(_lastGoodPosition[i]);
            }
            // Takes back what LetBallPass did, so that balls in play collide with one another
            // again.
            if (Collider* mine = BallCollider(static_cast<int>(i)))
                for (std::size_t k = 0; k < n; ++k)
                    if (k != i)
                        if (Collider* other = BallCollider(static_cast<int>(k))) Physics::IgnoreCollision(*mine, *other, false);
        }
        Stop(*rb);
    }
    for (std::size_t id = 0; id < n; ++id) {
        Rigidbody* rb = _kugeln[id].Get();
        if (!rb) continue;
        // Two balls can share a checkpoint and would then start inside each other. When another
        // ball stands less than 0.3 from the lost ball's checkpoint, it goes back to its own
        // previous one, or to its initial position if it has none. This needs a second loop, since
        // the first must have placed the balls before distances mean anything.
        if (fresh == false && static_cast<int>(id) != _lastKugelInHole && !_restingBalls[id] && _lastKugelInHole >= 0) {
            Vector3 lost = _lastGoodPosition[static_cast<std::size_t>(_lastKugelInHole)];
            Vector3 p = rb->Position();
            if (Same(p, lost) || Vector3::Distance(p, lost) < 0.3f) {
                if (Same(_previousGoodPosition[id], Vector3::Zero()) || Same(_previousGoodPosition[id], Vector3::One()))
                    _previousGoodPosition[id] = _initPos[id];
                rb->SetPosition(_previousGoodPosition[id]);
            }
        }
        // Done last for each ball, so that the ring encloses the position the ball finally got.
        ResetStartRing(static_cast<int>(id), rb->Position());
    }
    ResetOnIce();
    gameObject().BroadcastMessage("Run");
    TimeManager::TimePaused(false);
    for (std::size_t i = 0; i < n; ++i) {
        // A ball resting in a cup stays down in it when the run goes on from a checkpoint.
        if (fresh) _inRestHole[i] = false;
        if (_inRestHole[i] && _restingBalls[i]) continue;
        // Restores the floor for balls that dropped through it in a hole.
        if (Collider* ball = BallCollider(static_cast<int>(i))) SetGroundContacts(*ball, true);
    }
    if (ResetCollider) {
        ResetCollider->SetEnabled(false);
        ResetCollider = nullptr;
    }
    // Bolts start over with each attempt, while diamonds and locks are reset on a fresh start only
    // and so keep their state when the run goes on from a checkpoint.
    if (_boltRoot) _boltRoot->Reset();
    if (fresh && _diamondRoot) _diamondRoot->Reset();
    if (fresh && !_locks.empty()) ResetLocks();
    std::fill(_ringDown.begin(), _ringDown.end(), false);
}

// A ball pressed against its ring by the tilt slides along the ring's facets and would keep
// that sideways drift once released; held still, it starts from rest along the tilt.
void LevelMain::HoldInRings() {
    for (std::size_t i = 0; i < _kugeln.size(); ++i) {
        Rigidbody* rb = _kugeln[i].Get();
        // A ball without a ring is not held, as no sinking ring would mark its release.
        _heldByRing[i] = rb && _availableBalls[i] && StartRing(static_cast<int>(i));
        if (!_heldByRing[i]) continue;
        Stop(*rb);
        // Vertical movement stays free, so gravity can still settle the ball inside its ring.
        rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                           RigidbodyConstraints::FreezeRotation);
    }
}

void LevelMain::ReleaseFromRing(std::size_t i) {
    // Step calls this in each frame while rings are moving; the flag makes the release happen
    // once, so constraints set later are not lifted again.
    if (!_heldByRing[i]) return;
    _heldByRing[i] = false;
    // A ball the run lost meanwhile stays as losing it left it.
    if (Rigidbody* rb = _kugeln[i].Get(); rb && _running && _availableBalls[i]) Unfreeze(*rb);
}

void LevelMain::ResetStartRing(int id, Vector3 pos) {
    if (Rigidbody* ring = StartRing(id)) ring->SetPosition(pos);
}

void LevelMain::UpdateTargetsToWin() {
    // With ballsForWin at 3 and one ball in, the text is "1/3"; a level that needs a single ball
    // shows no count and passes "none".
    std::string text = ballsForWin == 1 ? "none" : std::to_string(_ballsInTarget) + "/" + std::to_string(ballsForWin);
    GUIRoot::Instance()->UpdateTargetsToWin(text);
}

void LevelMain::Win() {
    _running = false;
    if (flashLight && _glowTransform) ScaleUpFlash();
    AllSoundSpeedsZero();
    TraceLevel("win");
}

void LevelMain::Fail() {
    _running = false;
    TraceLevel("fail");
}

void LevelMain::ScaleUpFlash() {
    if (!_glowTransform) return;
    if (auto* tween = _glowTransform->GetComponent<TweenScale>()) tween->SetEnabled(true);
}

Routine LevelMain::IngameFailRoutine() {
    // Started by BoltHit: its sound and effect get 1.8 seconds before the game hears of the
    // failure.
    co_await WaitForSeconds(1.8);
    GameManager::Instance()->OnEvent(GameManager::Events::IngameFail);
}

// ---------------------------------------------------------------------------------------
// The frame step: followers, sinking start rings, and the tilt sample

void LevelMain::Update() {
    if (!_initialised) return;
    // The tilt is sampled only during a run, but Step goes on afterwards, so the shadows still
    // follow a ball that is dropping into a hole.
    if (_running) _deviceGravity = UpdateGravity();
    Step();
}

void LevelMain::Step() {
    const std::size_t n = _kugeln.size();
    GameManager* gm = GameManager::Instance();
    bool flash = (gm && gm->flashLight) || flashLight;
    int ringsDown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* ball = _kugelnTransform[i].Get();
        if (!ball) continue;
        Vector3 p = ball->transform().Position();
        Vector3 shadow{p.x, p.y - 0.1f, p.z};
        if (GameObject* s = _shadows[i].Get()) s->transform().SetPosition(shadow);
        if (GameObject* s = _sparkles[i].Get()) s->transform().SetPosition(shadow + _sparkleOffset);
        if (flash && _running && n == 1 && _glowTransform) _glowTransform->transform().SetPosition({p.x, 1.4f, p.z});
        if (_startRingMoving) {
            if (Rigidbody* ring = StartRing(static_cast<int>(i))) {
                Vector3 r = ring->Position();
                // The ring sinks by 0.5 per second: from a height of 0.15 it reaches -0.1 after
                // half a second and then jumps to -2, out of the way. A ring already down is put
                // back to -2 in later frames while others are still sinking.
                r.y -= 0.5f * Time::DeltaTime();
                if (r.y <= -0.1f) {
                    r.y = -2;
                    _ringDown[i] = true;
                }
                ring->SetPosition(r);
            } else {
                // Without a ring there is nothing to wait for, so the ball counts as released at
                // once.
                _ringDown[i] = true;
            }
            if (_ringDown[i]) {
                ++ringsDown;
                ReleaseFromRing(i);
            }
            if (gm) gm->DelayStartTime();
        }
    }
    // The count starts again in each frame, so sinking goes on until the rings are all down within
    // one pass.
    if (_startRingMoving && ringsDown == static_cast<int>(n)) _startRingMoving = false;
}

// ---------------------------------------------------------------------------------------
// Steering

void LevelMain::UpdateDifficulty() {
    GameManager* gm = GameManager::Instance();
    int d = gm ? gm->Difficulty() : 1;
    // Any other value would index past the three entries of the tables below, so it falls back to
    // 1, as does a level without a game around it.
    if (d < 0 || d > 2) d = 1;
    _difficulty = d;
    auto k = static_cast<std::size_t>(d);
    // Only stored here: physics takes it over at the next SetGravity call, in LevelPrepare or
    // DeactivateGround.
    _base_Gravity = _base_gravities[k];
    _maxVel = _maxVels[k];
    _acc = _accs[k];
    _clamp = _clamps[k];
    _rbFriction = _friction[k];
    for (std::size_t i = 0; i < _kugeln.size(); ++i)
        if (Collider* c = BallCollider(static_cast<int>(i))) c->SetDynamicFriction(_rbFriction);
}

void LevelMain::Calibration() {
    // Without GameData the previous calibration stays in force.
    if (GameData* data = GameData::Instance()) _calibrationQuaternion = data->calibrationQuaternion;
    // The next physics step may come before the next sample: it must see the new pose.
    if (_running) _deviceGravity = UpdateGravity();
    // Speed gained under the old pose is dropped, so the balls set off anew under the new one.
    for (auto& rb : _kugeln)
        if (rb) Stop(*rb);
    GUIRoot::Instance()->TriggerEvent("ShowCalibrationCenter", -1);
}

Vector3 LevelMain::UpdateGravity() const {
    Vector3 g = _calibrationQuaternion * Input::Acceleration();
    // A shaken device can report more than 1. The vector (0, 1.5, 2) has length 2.5 and becomes
    // (0, 0.6, 0.8), with its direction kept; shorter vectors pass unchanged, so there is no
    // division by zero.
    if (g.SqrMagnitude() > 1) g = g / g.Magnitude();
    return g;
}

void LevelMain::OnDragStart() {
    // Drops movement left over from an earlier drag, which would otherwise go into the next
    // physics step.
    _deltaXZ = {};
    GUIRoot::Instance()->TriggerEvent("HideShowTouch", -1);
}

void LevelMain::FixedUpdate() {
    if (!_initialised || !_running) return;
    Steer();
}

// Moves the balls in play for one physics step, choosing one of three ways for each: on ice the
// stored velocity is set again, under tilt a force is added, and with the joystick on the drag
// movement accelerates the ball. The last two also refresh _storedVel, so a ball rolling onto ice
// already has the velocity that ice should keep.
void LevelMain::Steer() {
    GUIRoot* gui = GUIRoot::Instance();
    const bool drag = gui && gui->joyEnabled;
    SoundManager* sound = SoundManager::Instance();
    float level = 0;
    const Vector3 g = _deviceGravity;
    for (std::size_t j = 0; j < _kugeln.size(); ++j) {
        Rigidbody* rb = _kugeln[j].Get();
        if (!rb || !_availableBalls[j]) continue;
        // A running maximum: the last PlayerMove call of the loop carries the highest speed among
        // the balls in play.
        level = std::max(level, soundSpeeds[j]);
        bool onIce = _onIce[j];
        if (onIce) {
            // Ice keeps the velocity the ball came with, but a wall or another ball that turns
            // it turns what ice keeps; a ball stopped dead on ice is steered as on wood, or a
            // ball driven into a wall would press on into it for good.
            Vector3 v = rb->Velocity(), kept = _storedVel[j];
            Vector2 now{v.x, v.z}, was{kept.x, kept.z};
            // At a kept speed of 2 the change has to exceed 0.25 * 2 + 0.05 = 0.55 to count as a
            // turn, so small disturbances leave the course alone. The constant part keeps the
            // threshold above zero for very slow balls.
            if ((now - was).Magnitude() > 0.25f * was.Magnitude() + 0.05f) _storedVel[j] = {v.x, kept.y, v.z};
            // Judged again in each step: a ball steered because it was too slow slides once more
            // as soon as its stored speed passes the limit.
            onIce = Vector2(_storedVel[j].x, _storedVel[j].z).Magnitude() > kStillOnIce;
        }
        if (onIce) {
            rb->SetVelocity(_storedVel[j]);
        } else if (!drag) {
            // The axes are crossed: the sample's y drives the board's x with its sign reversed,
            // and its x drives z. With _acc at 10 and _clamp at 0.5, a y of -0.8 is cut to -0.5
            // and gives a force of 5 along x.
            float cy = Mathf::Clamp(g.y, -_clamp, _clamp);
            float cx = Mathf::Clamp(g.x, -_clamp, _clamp);
            float fx = -(_acc * cy);
            float fz = _acc * cx;
            Vector3 v = rb->Velocity();
            // A push further along an axis already at the limit is dropped; braking always acts.
            if ((v.x >= _maxVel && g.y < 0) || (v.x <= -_maxVel && g.y > 0)) fx = 0;
            if ((v.z >= _maxVel && g.x > 0) || (v.z <= -_maxVel && g.x < 0)) fz = 0;
            _storedVel[j] = v;
            rb->AddForce({fx, 0, fz}, ForceMode::Force);
        } else {
            Vector2 d = _deltaXZ;
            if (!(d == Vector2{})) {
                rb->AddForce({-Mathf::Clamp(d.y, -20, 20), 0, Mathf::Clamp(d.x, -20, 20)}, ForceMode::Acceleration);
            } else {
                // No movement since the last step means braking: at 0.96 per step about 13 percent
                // of the speed is left after 50 steps.
                rb->SetVelocity(rb->Velocity() * 0.96f);
            }
            // A resting ball keeps a fifth of its speed per step, so that a drag meant for another
            // ball hardly moves it out of its place.
            if (_restingBalls[j]) rb->SetVelocity(rb->Velocity() * 0.2f);
            _storedVel[j] = rb->Velocity();
        }
        if (sound) sound->PlayerMove(level);
    }
    // Drag movement counts for one physics step; left in place it would be applied again in the
    // next.
    _deltaXZ = {};
}

// ---------------------------------------------------------------------------------------
// Holes, ground and checkpoints

void LevelMain::SetGroundContacts(Collider& ball, bool honour) {
    // The flag is inverted on the way: honouring the floor means not ignoring its collisions.
    for (auto& ground : _myGrounds)
        if (ground) Physics::IgnoreCollision(*ground, ball, !honour);
}

void LevelMain::Freeze(Rigidbody& rb) { rb.SetConstraints(RigidbodyConstraints::FreezeAll); }

void LevelMain::Unfreeze(Rigidbody& rb) { rb.SetConstraints(RigidbodyConstraints::None); }

// A rolling ball's spin carries it on through the floor's friction, so stopping or slowing
// one always takes its spin with it.
void LevelMain::Stop(Rigidbody& rb) {
    rb.SetVelocity(Vector3::Zero());
    rb.SetAngularVelocity(Vector3::Zero());
}

void LevelMain::SlowHorizontally(Rigidbody& rb, float factor) {
    Vector3 v = rb.Velocity();
    // The vertical speed is kept so that the ball goes on falling: with a factor of 0.1, (2, -1,
    // 3) becomes (0.2, -1, 0.3).
    rb.SetVelocity({factor * v.x, v.y, factor * v.z});
    rb.SetAngularVelocity(rb.AngularVelocity() * factor);
}

// Ends the run: the lost ball is slowed, the others stop and sleep. In a hole the lost ball
// drops through the floor, and the others freeze where they stand, which becomes their
// checkpoint unless they are near a "Deactivator" or on ice.
int LevelMain::LoseBall(Collider& collider, bool hole) {
    // Cleared first: it ends the steering, and DeactivateGround and FellDown ignore further balls
    // until the next run. The method returns the lost ball's index, or -1 if the collider belongs
    // to no ball; _lastKugelInHole then keeps its old value.
    _running = false;
    int hit = BallOf(collider);
    for (std::size_t i = 0; i < _kugeln.size(); ++i) {
        Rigidbody* rb = _kugeln[i].Get();
        if (!rb) continue;
        if (static_cast<int>(i) == hit) {
            _lastKugelInHole = hit;
            SlowHorizontally(*rb, 0.1f);
            if (hole) SetGroundContacts(collider, false);
            continue;
        }
        Stop(*rb);
        rb->Sleep();
        // After a fall the other balls only sleep: they are not frozen, and their checkpoints stay
        // as they were.
        if (!hole) continue;
        Freeze(*rb);
        Vector3 p = rb->Position();
        bool nearDeactivator = false;
        for (auto& d : _deactivators)
            if (d && Vector3::Distance(p, d->transform().Position()) < 0.5f) nearDeactivator = true;
        if (!nearDeactivator && !_onIce[i]) _lastGoodPosition[i] = p;
    }
    return hit;
}

void LevelMain::DeactivateGround(Collider& collider) {
    Debug::Log(" #### hole ");
    if (!_running) return;
    int hit = LoseBall(collider, true);
    // Must come after LoseBall, which reads the ice flags to decide which balls get a new
    // checkpoint.
    ResetOnIce();
    Physics::SetGravity(_base_Gravity);
    TraceLevel("hole", hit);
}

void LevelMain::FellDown(Collider& collider) {
    if (!_running) return;
    TraceLevel("fell", LoseBall(collider, false));
}

void LevelMain::WinHoleHit(Collider& coll, Transform& root) {
    int ball = BallOf(coll);
    // Once the count is reached, further balls no longer change it. With ballsForWin at 2, the
    // first ball drops out and play goes on, while the second ends the run through
    // DeactivateGround.
    if (ball >= 0 && _ballsInTarget < ballsForWin) {
        ++_ballsInTarget;
        _throughWinHole[static_cast<std::size_t>(ball)] = true;
        TraceLevel("win-hole", ball);
        if (_ballsInTarget == ballsForWin) {
            DeactivateGround(coll);
            if (SettingsManager* settings = SettingsManager::Instance())
                settings->SpawnEffect(settings->groundAura, root.Position());
        } else {
            LetBallPass(coll);
            // Out of play: Steer passes over the ball, and a start from a checkpoint does not
            // bring it back.
            _availableBalls[static_cast<std::size_t>(ball)] = false;
            soundSpeeds[static_cast<std::size_t>(ball)] = 0;
        }
    }
    UpdateTargetsToWin();
}

void LevelMain::LetBallPass(Collider& collider) {
    int ball = BallOf(collider);
    if (ball < 0) return;
    SlowHorizontally(*Ball(ball), 0.1f);
    if (_myGrounds.empty()) return;
    SetGroundContacts(collider, false);
    // The dropping ball must not push the others, so their mutual collisions are switched off
    // until LevelPrepare turns them on again.
    for (std::size_t k = 0; k < _kugeln.size(); ++k)
        if (static_cast<int>(k) != ball)
            if (Collider* other = BallCollider(static_cast<int>(k))) Physics::IgnoreCollision(collider, *other, true);
}

void LevelMain::DisableBall(Collider& collider) {
    int ball = BallOf(collider);
    if (ball < 0) return;
    Rigidbody* rb = Ball(ball);
    // Parks the ball ten units below the origin and freezes it there. LevelPrepare lifts this for
    // balls in play, so one that is out of play stays there until a fresh start.
    rb->SetPosition({0, -10, 0});
    Freeze(*rb);
    TraceLevel("target", ball);
}

void LevelMain::Resting(Collider& coll, bool state) {
    int ball = BallOf(coll);
    if (ball < 0) return;
    _restingBalls[static_cast<std::size_t>(ball)] = state;
    // The count is not compared with the flag, so calls for one ball have to alternate between
    // true and false; two in a row with the same state would count it twice.
    _restingCount += state ? 1 : -1;
    // The resting count replaces the target count instead of adding to it.
    _ballsInTarget = _restingCount;
    UpdateTargetsToWin();
    if (_restingCount == ballsForWin) {
        GameManager::Instance()->OnEvent(GameManager::Events::IngameWin);
        for (auto& rb : _kugeln)
            if (rb) SlowHorizontally(*rb, 0.1f);
    }
}

// Lets one ball into a resting cup: it collides with the cup and no longer with the floor. The
// other balls ignore the cup's collider and keep the floor, so they can roll across.
void LevelMain::DeactivateGroundSmallRestHole(Collider& collider, Collider& restholeCol) {
    int ball = BallOf(collider);
    for (std::size_t i = 0; i < _kugeln.size(); ++i) {
        Collider* mine = BallCollider(static_cast<int>(i));
        if (!mine) continue;
        if (static_cast<int>(i) == ball) {
            Physics::IgnoreCollision(*mine, restholeCol, false);
            SetGroundContacts(collider, false);
            _inRestHole[i] = true;
            // As in an ordinary hole, the ball drops in rather than skimming over a cup
            // shallow enough to roll out of.
            SlowHorizontally(*Ball(ball), 0.1f);
        } else {
            Physics::IgnoreCollision(*mine, restholeCol, true);
        }
    }
}

void LevelMain::ActivateGroundFromRestHole(Collider& collider) {
    int ball = BallOf(collider);
    if (ball < 0) return;
    SetGroundContacts(collider, true);
    // With the flag cleared, LevelPrepare treats the ball's floor contacts like those of any other
    // ball.
    _inRestHole[static_cast<std::size_t>(ball)] = false;
}

void LevelMain::LastGoodPosition(GameObject& posObject, Collider& collider) {
    int ball = BallOf(collider);
    if (ball < 0) return;
    auto i = static_cast<std::size_t>(ball);
    Vector3 p = posObject.transform().Position();
    // The old checkpoint moves to _previousGoodPosition before it is overwritten below. After
    // checkpoints A and then B, the last is B and the previous A; touching B again changes
    // nothing, so the two do not collapse into one.
    if (!Same(p, _lastGoodPosition[i]) && !Same(_lastGoodPosition[i], _previousGoodPosition[i])) {
        _previousGoodPosition[i] = _lastGoodPosition[i];
    }
    if (!Same(p, _lastGoodPosition[i])) {
        _lastGoodPosition[i] = p;
        TraceLevel("checkpoint", ball);
    }
}

bool LevelMain::NeedFromStart() const {
    // Without a recorded loss there is no ball whose checkpoint could be used, so the run has to
    // begin from the start.
    if (_lastKugelInHole < 0 || _lastKugelInHole >= static_cast<int>(_lastGoodPosition.size())) return true;
    return Same(_lastGoodPosition[static_cast<std::size_t>(_lastKugelInHole)], Vector3::Zero());
}

// ---------------------------------------------------------------------------------------
// Keys, bolts, teleports, ice and the rolling sound

void LevelMain::ResetLocks() {
    for (auto& lock : _locks)
        if (lock) lock->Reset();
}

// Ends the run like LoseBall, but the ball that was hit stops dead as well, and no checkpoint is
// stored. The game is told later, by IngameFailRoutine.
void LevelMain::BoltHit(Vector3 pos, Collider& collider) {
    _running = false;
    int hit = BallOf(collider);
    for (std::size_t i = 0; i < _kugeln.size(); ++i) {
        Rigidbody* rb = _kugeln[i].Get();
        if (!rb) continue;
        if (static_cast<int>(i) == hit) _lastKugelInHole = hit;
        Stop(*rb);
        rb->Sleep();
    }
    AllSoundSpeedsZero();
    if (SoundManager* sound = SoundManager::Instance()) sound->EventCall("boltBrizzle", 1.5f);
    if (SettingsManager* settings = SettingsManager::Instance()) settings->SpawnEffect(settings->electricBall, pos);
    StartRoutine("IngameFailRoutine", IngameFailRoutine());
    TraceLevel("bolt", hit);
}

void LevelMain::Teleport(Collider& coll, Transform& trans) {
    int ball = BallOf(coll);
    // Only the position changes, so the ball comes out with the velocity it went in with.
    if (ball >= 0) Ball(ball)->SetPosition(trans.Position());
}

void LevelMain::OnIce(Collider& col, bool onIce) {
    int ball = BallOf(col);
    // Setting the flag is enough, because Steer has been storing the ball's velocity in each step
    // off the ice.
    if (ball >= 0) _onIce[static_cast<std::size_t>(ball)] = onIce;
}

void LevelMain::ResetOnIce() { std::fill(_onIce.begin(), _onIce.end(), false); }

void LevelMain::UpdateSoundSpeed(int id, float speed) {
    // Ids outside the list, such as the -1 for "no ball", are ignored.
    if (id >= 0 && id < static_cast<int>(soundSpeeds.size())) soundSpeeds[static_cast<std::size_t>(id)] = speed;
}

void LevelMain::AllSoundSpeedsZero() {
    std::fill(soundSpeeds.begin(), soundSpeeds.end(), 0.0f);
    // Steer no longer runs once a run has ended, so the rolling sound has to be silenced from
    // here.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayerMove(0);
}

}  // namespace tiltmaze
