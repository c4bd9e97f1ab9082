// Rigid-body physics on Bullet: rigid bodies, colliders (solid or trigger), world gravity,
// ignored collider pairs, and the trigger and collision notices derived from each step.
//
// Structure
//   A collider belongs to the Rigidbody on its own object or its nearest ancestor (a disabled
//   Rigidbody counts as absent); without one it is static. A Rigidbody simulates as one body
//   made of its solid colliders, excluding those under a nearer Rigidbody. A trigger collider
//   is always a volume of its own that follows its transform, riding with its Rigidbody if it
//   has one. Enabling, disabling, switching solid <-> trigger, or changing a collider's
//   geometry all take effect for the next step.
//
// Each step (PhysicsWorld::Step, once per fixed step)
//   1. every transform changed by game code since the last step is taken over (a teleport);
//   2. forces added since the last step are applied, then the world is simulated;
//   3. dynamic bodies write their new poses back to their transforms;
//   4. notices are sent (below).
//
// Which pairs interact
//   - Solid contacts need at least one dynamic (non-kinematic) body: dynamic-dynamic,
//     dynamic-kinematic and dynamic-static collide; kinematic-kinematic and kinematic-static
//     pass through each other.
//   - A trigger notice needs one side to be a trigger and at least one side to belong to a
//     Rigidbody, dynamic or kinematic (a kinematic body moved by code through a static trigger
//     reports). Two triggers never pair: volumes sense bodies, not each other.
//   - Two colliders of the same Rigidbody never interact; two static colliders never do.
//   - An ignored pair (Physics::IgnoreCollision) neither collides nor sends notices, from the
//     next step on; honouring it again also takes effect in the next step. An ignored pair that
//     was inside a trigger gets its exit in the next step.
//
// Notices, in this order after each step
//   1. Trigger exits, 2. trigger enters, 3. trigger stays, each sorted by (trigger collider id,
//      other collider id). A pair is inside while the two shapes overlap; stay goes out every
//      step a pair is inside, including the step of its enter (after all enters).
//      For a pair: the trigger's object gets OnTriggerX(other collider), then the other
//      collider's object, then, if different, the object of the other's Rigidbody, get
//      OnTriggerX(trigger collider).
//   4. Collision enters, sorted by the pair's (lower, higher) collider id. A solid pair starts
//      touching in the first step the solver pushes the two apart or a contact comes within
//      kTouchDistance, and stays touching until Bullet drops its last contact point (about
//      2 cm of separation), so a ball rolling on a floor enters once. The lower-id
//      side's objects get OnCollisionEnter first (its own object, then its Rigidbody's object
//      if different), each with a Collision describing the other side.
//   Only components that are active and enabled receive a notice, checked before every call:
//   a handler may deactivate or destroy things (destruction waits for the end of the phase).
//   A collider that stops being active and enabled (disabled, deactivated, destroyed) sends
//   the exits of its trigger pairs at once, from its OnDisable, and the pairs are forgotten: it
//   re-enters later if it still overlaps. Its touching pairs are forgotten too.
//
// Units: metres, seconds, kilograms. Sizes scale with the transform's LossyScale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace detail {
struct ColliderState;
struct BodyState;
struct PhysicsAccess;
}  // namespace detail

// Surface properties of one collider; a contact combines the two sides' values.
struct PhysicMaterial {
    // Which rule combines two values; when the two sides differ, the higher rule wins:
    // Maximum > Multiply > Minimum > Average.
    enum class Combine : std::uint8_t { Average, Minimum, Multiply, Maximum };

    float dynamicFriction = 0.6f;
    float bounciness = 0;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;

    static float CombineValues(float a, Combine ruleA, float b, Combine ruleB);
};

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    // The point of the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
};

// How AddForce reads its vector; the velocity changes in the coming step by
// F·dt/m (Force), a·dt (Acceleration), J/m (Impulse) or Δv (VelocityChange).
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Axes a Rigidbody may not move along or turn about (world axes), as bit flags.
namespace RigidbodyConstraints {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t FreezePositionX = 1u << 1;
inline constexpr std::uint32_t FreezePositionY = 1u << 2;
inline constexpr std::uint32_t FreezePositionZ = 1u << 3;
inline constexpr std::uint32_t FreezeRotationX = 1u << 4;
inline constexpr std::uint32_t FreezeRotationY = 1u << 5;
inline constexpr std::uint32_t FreezeRotationZ = 1u << 6;
inline constexpr std::uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr std::uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr std::uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// Triangle geometry for a MeshCollider: three indices per triangle.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
};

// The other side of a contact, as OnCollisionEnter sees it.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // the other collider's Rigidbody, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity;          // other side's velocity minus this side's, before the step
    Vector3 point;                     // deepest contact point, on the other collider's surface
    Vector3 normal;                    // unit normal pointing from the other side towards this one
};

// Makes its object (and the colliders under it) a simulated body.
class Rigidbody final : public Component {
public:
    Rigidbody();
    // Copies the settings only; a clone starts at rest.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // A kinematic body is moved by code only (through its transform or SetPosition), pushes
    // dynamic bodies and is never pushed.
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);

    // Teleports: the body and its transform move at once, velocities are kept.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);

    Vector3 Velocity() const;
    // Frozen axes stay at zero; a non-zero velocity wakes the body.
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 velocity);
    // Applied in the coming step (see ForceMode); wakes the body. Ignored while kinematic.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    std::uint32_t Constraints() const { return _constraints; }
    void SetConstraints(std::uint32_t constraints);

    // A body that stays below 0.1 m/s and 0.1 rad/s for 2 s falls asleep by itself; contacts
    // with awake bodies, forces, velocity changes and teleports wake it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Fraction of the velocity lost per second, 0..1.
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float damping);

    // Sweeps the body between steps so a fast ball cannot pass through a thin wall.
    bool ContinuousCollision() const { return _continuous; }
    void SetContinuousCollision(bool enabled);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend struct detail::PhysicsAccess;

    float _mass = 1;
    float _linearDamping = 0;
    float _angularDamping = 0;
    std::uint32_t _constraints = RigidbodyConstraints::None;
    bool _kinematic = false;
    bool _useGravity = true;
    bool _continuous = false;
    std::unique_ptr<detail::BodyState> _state;
};

// A shape that collides or, as a trigger, reports what enters it. See the top of this file.
class Collider : public Component {
public:
    enum class Shape : std::uint8_t { Box, Sphere, Cylinder, Mesh };

    ~Collider() override;

    Shape ShapeKind() const { return _shape; }

    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);

    const PhysicMaterial& Material() const { return _material; }
    void SetMaterial(const PhysicMaterial& material);
    void SetDynamicFriction(float friction);

    // The Rigidbody this collider belongs to (its own object's or the nearest ancestor's).
    Rigidbody* AttachedRigidbody() const;

    // World-space box around the shape at the transform's current pose and scale.
    Bounds GetBounds() const;
    Vector3 ClosestPointOnBounds(Vector3 p) const { return GetBounds().ClosestPoint(p); }

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Collider(Shape shape);
    // Copies the settings only.
    Collider(const Collider& other);
    // Geometry changed: the shape is rebuilt before the next step.
    void GeometryChanged();

private:
    friend struct detail::PhysicsAccess;

    Shape _shape;
    bool _trigger = false;
    PhysicMaterial _material;
    std::unique_ptr<detail::ColliderState> _state;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    explicit BoxCollider(Vector3 size, Vector3 center = {}) : Collider(Shape::Box), _center(center), _size(size) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);

private:
    Vector3 _center;
    Vector3 _size = Vector3::One();
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    explicit SphereCollider(float radius, Vector3 center = {}) : Collider(Shape::Sphere), _center(center), _radius(radius) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    Vector3 _center;
    float _radius = 0.5f;
};

// Upright along the local Y axis.
class CylinderCollider final : public Collider {
public:
    CylinderCollider() : Collider(Shape::Cylinder) {}
    CylinderCollider(float radius, float height, Vector3 center = {})
        : Collider(Shape::Cylinder), _center(center), _radius(radius), _height(height) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);

private:
    Vector3 _center;
    float _radius = 0.5f;
    float _height = 1;
};

// Exact triangles on static and kinematic objects; on a dynamic body, and whenever convex is
// set, the convex hull of the vertices.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}
    explicit MeshCollider(std::shared_ptr<const engine::Mesh> mesh, bool convex = false)
        : Collider(Shape::Mesh), _mesh(std::move(mesh)), _convex(convex) {}

    const std::shared_ptr<const engine::Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const engine::Mesh> mesh);
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

private:
    std::shared_ptr<const engine::Mesh> _mesh;
    bool _convex = false;
};

// World-wide settings and queries; a facade over the running engine's PhysicsWorld.
class Physics {
public:
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    // Kept while either collider is disabled; dropped when one of them is destroyed.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
};

// The simulated world, owned by the Engine.
class PhysicsWorld {
public:
    // A solid pair starts touching when a contact point comes this close (metres).
    static constexpr float kTouchDistance = 0.001f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step; see the top of this file.
    void Step(float dt);

    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // Colliders and Rigidbodies currently in the world, for tools and tests.
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;

    class Impl;

private:
    friend struct detail::PhysicsAccess;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
