#include "level/TeleportCollision.h"

#include "level/LevelMain.h"
#include "level/TeleportRoot.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace tiltmaze {

namespace {
void TurnAboutY(GameObject& object, float degrees) {
    Transform& t = object.transform();
    t.SetLocalRotation(t.LocalRotation() * Quaternion::AngleAxis(degrees, Vector3::Up()));
}
}  // namespace

TeleportRoot* TeleportCollision::Parent() const { return _parent.Get(); }
Collider* TeleportCollision::OwnCollider() const { return _coll.Get(); }

void TeleportCollision::Initialise(TeleportRoot* parent) {
    _parent = parent;
    if (randomTarget && parent) _myTarget = parent->GetRandomTarget(this);
}

void TeleportCollision::Start() {
    _coll = gameObject().GetComponentInChildren<Collider>();
    if (!_myTarget) couldTrigger = false;
    if (startOffset && sprite) TurnAboutY(*sprite, Random::Range(0.1f, 270.0f));
}

void TeleportCollision::FixedUpdate() {
    if (sprite) TurnAboutY(*sprite, rotateSpeed);
}

void TeleportCollision::OnTriggerEnter(Collider& other) {
    if (!couldTrigger || !_myTarget) return;
    if (!_myTarget->mount) {
        _myTarget->couldTrigger = false;
        return;
    }
    // A ball set down on or against the arrival teleporter would be sent straight back: that
    // one stays quiet until the ball has rolled out of it. One set down clear of it finds it
    // working.
    if (_myTarget->Touches(_myTarget->mount->transform().Position(), other.GetBounds().extents.x))
        _myTarget->couldTrigger = false;
    if (LevelMain* level = LevelMain::Instance()) level->Teleport(other, _myTarget->mount->transform());
}

bool TeleportCollision::Touches(Vector3 centre, float radius) const {
    Collider* pad = _coll.Get();
    if (!pad) return true;
    // Seen from above: the landing's height is the ball's, not the volume's.
    Vector3 level{centre.x, pad->GetBounds().center.y, centre.z};
    return Vector3::Distance(pad->ClosestPointOnBounds(level), level) < radius;
}

void TeleportCollision::OnTriggerExit(Collider& other) {
    (void)other;
    if (_myTarget) couldTrigger = true;
}

}  // namespace tiltmaze
