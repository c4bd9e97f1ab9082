// Rigidbody: settings kept on the component (so copies carry them), state kept in Bullet.
#include <algorithm>

#include "BulletPhysics.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace engine {

using detail::PhysicsAccess;
namespace RC = RigidbodyConstraints;

namespace {

// Each set bit zeroes its own axis: (1, 2, 3) with only the y bit set becomes (1, 0, 3).
Vector3 Mask(Vector3 v, std::uint32_t constraints, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {constraints & x ? 0.0f : v.x, constraints & y ? 0.0f : v.y, constraints & z ? 0.0f : v.z};
}
Vector3 MaskLinear(Vector3 v, std::uint32_t c) { return Mask(v, c, RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ); }
Vector3 MaskAngular(Vector3 v, std::uint32_t c) { return Mask(v, c, RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ); }

}  // namespace

namespace detail {

// Starts with mass 1, no shape and no motion state. RebuildBody supplies the shape and
// ApplySettings the real mass; without a motion state, poses reach the transform through
// WriteBack.
BodyState::BodyState() : body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, nullptr)) {
    // Bullet's defaults put a slowly rolling ball to sleep mid-roll.
    body.setSleepingThresholds(0.1f, 0.1f);
    body.setUserPointer(&holder);
}

}  // namespace detail

Rigidbody::Rigidbody() : _state(std::make_unique<detail::BodyState>()) {}

// The copy gets a fresh state, so velocity, collected forces and registration are not taken over.
// It joins a world through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      _mass(other._mass),
      _linearDamping(other._linearDamping),
      _angularDamping(other._angularDamping),
      _constraints(other._constraints),
      _kinematic(other._kinematic),
      _useGravity(other._useGravity),
      _continuous(other._continuous),
      _state(std::make_unique<detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
    // Unregister clears the world pointer, so after OnDisable this does nothing. For a body still
    // registered it removes the plain pointers the world holds to it.
    if (_state->world) _state->world->Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsAccess::Of(gameObject().Engine().Physics()).Register(*this); }

void Rigidbody::OnDisable() {
    if (_state->world) _state->world->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // Bullet takes a zero mass for "static".
    _mass = std::max(mass, 1e-6f);
    // ApplySettings also recomputes the inertia, which depends on the mass.
    if (_state->world) _state->world->ApplySettings(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // The change rehomes every attached collider and rebuilds the body, so setting the same value
    // again must not get that far.
    if (_kinematic == kinematic) return;
    // Stored before the call below, because KinematicChanged and what it runs read the new value
    // back from the component.
    _kinematic = kinematic;
    if (_state->world) _state->world->KinematicChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_state->world) _state->world->ApplySettings(*this);
}

Vector3 Rigidbody::Position() const {
    // While registered, Bullet's pose is the answer, so an edit made directly on the transform
    // shows here only after the next step has synced it.
    if (!_state->world) return transform().Position();
    return detail::FromBt(_state->body.getWorldTransform().getOrigin());
}

Quaternion Rigidbody::Rotation() const {
    if (!_state->world) return transform().Rotation();
    return detail::FromBt(_state->body.getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(Vector3 position) {
    Quaternion rotation = Rotation();
    btTransform pose(detail::ToBt(rotation), detail::ToBt(position));
    _state->body.setWorldTransform(pose);
    _state->body.setInterpolationWorldTransform(pose);
    transform().SetWorldPoseFromPhysics(position, rotation);
    // Comes last because Teleported places the body's triggers from the transforms, which must
    // already hold the new pose.
    if (_state->world) _state->world->Teleported(*this);
}

void Rigidbody::SetRotation(Quaternion rotation) {
    Vector3 position = Position();
    rotation = rotation.Normalized();
    btTransform pose(detail::ToBt(rotation), detail::ToBt(position));
    _state->body.setWorldTransform(pose);
    _state->body.setInterpolationWorldTransform(pose);
    transform().SetWorldPoseFromPhysics(position, rotation);
    if (_state->world) _state->world->Teleported(*this);
}

Vector3 Rigidbody::Velocity() const { return detail::FromBt(_state->body.getLinearVelocity()); }

void Rigidbody::SetVelocity(Vector3 velocity) {
    // Bullet's factors limit changes to velocity, not a velocity that is assigned, so frozen axes
    // are cleared here.
    velocity = MaskLinear(velocity, _constraints);
    _state->body.setLinearVelocity(detail::ToBt(velocity));
    // Setting zero leaves a sleeping body asleep.
    if (velocity != Vector3::Zero()) WakeUp();
}

Vector3 Rigidbody::AngularVelocity() const { return detail::FromBt(_state->body.getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    velocity = MaskAngular(velocity, _constraints);
    _state->body.setAngularVelocity(detail::ToBt(velocity));
    if (velocity != Vector3::Zero()) WakeUp();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (_kinematic) return;
    detail::BodyState& s = *_state;
    // The four sums stay apart because mass and step length enter only in PrepareBodies. Calls
    // between two steps add up, and the velocity does not change until the next step.
    switch (mode) {
        case ForceMode::Force: s.force += force; break;
        case ForceMode::Acceleration: s.acceleration += force; break;
        case ForceMode::Impulse: s.impulse += force; break;
        case ForceMode::VelocityChange: s.velocityChange += force; break;
    }
    s.pending = true;
    WakeUp();
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    _constraints = constraints;
    btRigidBody& b = _state->body;
    // Speed already present on an axis being frozen must go, or the body would keep drifting along
    // it. Lifting the constraint later does not bring that speed back.
    b.setLinearVelocity(detail::ToBt(MaskLinear(detail::FromBt(b.getLinearVelocity()), constraints)));
    b.setAngularVelocity(detail::ToBt(MaskAngular(detail::FromBt(b.getAngularVelocity()), constraints)));
    if (_state->world) _state->world->ApplySettings(*this);
}

void Rigidbody::Sleep() {
    btRigidBody& b = _state->body;
    // Forced, since the plain setter has no effect on a body whose deactivation is disabled.
    b.forceActivationState(ISLAND_SLEEPING);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::WakeUp() {
    btRigidBody& b = _state->body;
    if (_kinematic) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.getActivationState() != ACTIVE_TAG) {
        b.forceActivationState(ACTIVE_TAG);
    }
    // Restarts the count of slow time, so a body that was about to fall asleep gets the full wait
    // again.
    b.setDeactivationTime(0);
}

bool Rigidbody::IsSleeping() const { return _state->body.getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::SetLinearDamping(float damping) {
    // Bullet reads damping as a fraction from 0 to 1, so 2.5 is stored as 1 and a negative value
    // as 0.
    _linearDamping = std::clamp(damping, 0.0f, 1.0f);
    if (_state->world) _state->world->ApplySettings(*this);
}

void Rigidbody::SetAngularDamping(float damping) {
    _angularDamping = std::clamp(damping, 0.0f, 1.0f);
    if (_state->world) _state->world->ApplySettings(*this);
}

void Rigidbody::SetContinuousCollision(bool enabled) {
    _continuous = enabled;
    // The sweep radius is derived from the solids in ApplySettings, and RebuildBody calls that
    // again when the solids change.
    if (_state->world) _state->world->ApplySettings(*this);
}

}  // namespace engine
