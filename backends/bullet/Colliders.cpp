// Colliders: settings, world-space bounds, and the Bullet shape built for each kind.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "BulletPhysics.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace engine {

using detail::PhysicsAccess;

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(Vector3 v) { return std::max({v.x, v.y, v.z}); }
float MinComponent(Vector3 v) { return std::min({v.x, v.y, v.z}); }

// Solid boxes and cylinders keep Bullet's usual rounding margin (inside the shape), shrunk
// for thin walls; triggers get none so they report exactly their box.
float ConvexMargin(float smallestHalfExtent, bool trigger) {
    // The margin is capped at 0.04 and shrinks once the smallest half extent drops below 0.2: a
    // half extent of 0.1 gives 0.02. The inner max keeps a negative extent from producing a
    // negative margin.
    return trigger ? 0.0f : std::min(0.04f, 0.2f * std::max(smallestHalfExtent, 0.0f));
}

// Extents of a box with these half extents after rotating it.
Vector3 RotatedExtents(Quaternion r, Vector3 half) {
    // Each half axis is rotated on its own and the absolute components are summed, which gives the
    // box's reach along each world axis. A half size of (1, 1, 1) turned 45 degrees about z
    // reaches 0.707 + 0.707 = 1.414 in x and y, and 1 in z.
    Vector3 ax = r * Vector3{half.x, 0, 0};
    Vector3 ay = r * Vector3{0, half.y, 0};
    Vector3 az = r * Vector3{0, 0, half.z};
    return Abs(ax) + Abs(ay) + Abs(az);
}

// Needs at least one full triangle and every index inside the vertex array. Bullet reads vertices
// by index without a bounds check, so one bad index rejects the whole mesh.
bool MeshIsUsable(const Mesh* mesh) {
    if (!mesh || mesh->indices.size() < 3) return false;
    for (std::uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Value types

float PhysicMaterial::CombineValues(float a, Combine ruleA, float b, Combine ruleB) {
    // The rule with the larger enumerator wins when the two materials disagree, so the declaration
    // order of Combine is the precedence and reordering it changes physics. Average of 0.2 and 0.6
    // gives 0.4.
    switch (std::max(ruleA, ruleB)) {
        case Combine::Average: return (a + b) * 0.5f;
        case Combine::Minimum: return std::min(a, b);
        case Combine::Multiply: return a * b;
        case Combine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

// Points exactly on a face count as inside, so bounds of zero size still contain their own centre.
bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// A point already inside comes back unchanged. std::clamp requires lo <= hi, so the extents must
// not be negative.
Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

// ---------------------------------------------------------------------------------------
// Collider

Collider::Collider(Shape shape) : _shape(shape), _state(std::make_unique<detail::ColliderState>()) {}

// The copy gets a fresh state, not the other's: it starts outside the world, with no slot, owner
// or shape, and its shape marked stale.
Collider::Collider(const Collider& other)
    : Component(other),
      _shape(other._shape),
      _trigger(other._trigger),
      _material(other._material),
      _state(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    // No exit notices are sent from the destructor, since handlers would receive a collider that
    // is being destroyed.
    if (_state->world) _state->world->Unregister(*this, false);
    // Ignore rules are kept by instance id and survive disabling, so they are dropped here, even
    // for a collider that is no longer in the world. The flag spares colliders that never had a
    // rule the lookup, and the engine may already be gone.
    if (_state->everIgnored && Engine::Exists()) PhysicsAccess::Of(Engine::Current().Physics()).ForgetIgnores(InstanceId());
}

void Collider::OnEnable() { PhysicsAccess::Of(gameObject().Engine().Physics()).Register(*this); }

void Collider::OnDisable() {
    // Leaving by being disabled does notify, so handlers that saw an Enter get the matching Exit.
    if (_state->world) _state->world->Unregister(*this, true);
}

void Collider::SetTrigger(bool trigger) {
    if (_trigger == trigger) return;
    _trigger = trigger;
    if (_state->world) _state->world->Rebuild(*this);
}

void Collider::SetMaterial(const PhysicMaterial& material) {
    _material = material;
    // A material change takes its own path and leaves shapeStale alone, because friction and the
    // like are not part of the Bullet shape.
    if (_state->world) _state->world->MaterialChanged(*this);
}

void Collider::SetDynamicFriction(float friction) {
    _material.dynamicFriction = friction;
    if (_state->world) _state->world->MaterialChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // While registered, the cached owner is the answer, so this agrees with the body the physics
    // uses even if the hierarchy has just changed.
    if (_state->world) return _state->owner;
    // Not in the world: the body it would join.
    for (const Transform* t = &transform(); t; t = t->Parent())
        for (auto& c : t->gameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->Enabled()) return rb;
    return nullptr;
}

void Collider::GeometryChanged() {
    // Set even outside the world, so a change made while disabled is remembered.
    _state->shapeStale = true;
    if (_state->world) _state->world->Rebuild(*this);
}

// Computed from the current transform and settings, not from Bullet, so it also works for a
// collider that is not in the world. Results are a centre and half extents.
Bounds Collider::GetBounds() const {
    const Transform& t = transform();
    Vector3 scale = t.LossyScale();
    Quaternion r = t.Rotation();
    Vector3 origin = t.Position();
    // The centre uses the signed scale, so a mirrored object mirrors its offset, while the sizes
    // below use the absolute scale.
    Vector3 center = origin + r * Vector3::Scale(scale, detail::ColliderCenter(*this));
    Vector3 s = Abs(scale);
    switch (_shape) {
        case Shape::Box: {
            Vector3 half = Abs(Vector3::Scale(static_cast<const BoxCollider&>(*this).Size(), s)) * 0.5f;
            return {center, RotatedExtents(r, half)};
        }
        case Shape::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            float radius = std::fabs(static_cast<const SphereCollider&>(*this).Radius()) * MaxComponent(s);
            return {center, {radius, radius, radius}};
        }
        case Shape::Cylinder: {
            auto& cyl = static_cast<const CylinderCollider&>(*this);
            float radius = std::fabs(cyl.Radius()) * std::max(s.x, s.z);
            float halfHeight = std::fabs(cyl.Height()) * s.y * 0.5f;
            Vector3 axis = r * Vector3::Up();
            // Reach along one world axis, where a is the cylinder axis's component on it: the cap
            // discs add radius times the sine, the length adds halfHeight times the cosine. With a
            // = 0.6, radius 1 and half height 2 it is 0.8 + 1.2 = 2. The max guards the root when
            // rounding pushes a just past 1.
            auto side = [&](float a) { return std::sqrt(std::max(0.0f, 1.0f - a * a)) * radius + std::fabs(a) * halfHeight; };
            return {center, {side(axis.x), side(axis.y), side(axis.z)}};
        }
        case Shape::Mesh: {
            const Mesh* mesh = static_cast<const MeshCollider&>(*this).GetMesh().get();
            if (!mesh || mesh->vertices.empty()) return {origin, {}};
            // Transforming every vertex gives a tighter box than rotating the local bounds would,
            // at a cost that grows with the vertex count.
            Vector3 lo = origin + r * Vector3::Scale(scale, mesh->vertices[0]), hi = lo;
            for (const Vector3& v : mesh->vertices) {
                Vector3 w = origin + r * Vector3::Scale(scale, v);
                lo = Vector3::Min(lo, w);
                hi = Vector3::Max(hi, w);
            }
            return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
    }
    return {center, {}};
}

// The geometry setters store the value first and then call GeometryChanged, because that may start
// a rebuild at once and BuildShape reads the fields. Unlike SetTrigger, they do not skip equal
// values.
void BoxCollider::SetCenter(Vector3 center) {
    _center = center;
    GeometryChanged();
}
void BoxCollider::SetSize(Vector3 size) {
    _size = size;
    GeometryChanged();
}
void SphereCollider::SetCenter(Vector3 center) {
    _center = center;
    GeometryChanged();
}
void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    GeometryChanged();
}
void CylinderCollider::SetCenter(Vector3 center) {
    _center = center;
    GeometryChanged();
}
void CylinderCollider::SetRadius(float radius) {
    _radius = radius;
    GeometryChanged();
}
void CylinderCollider::SetHeight(float height) {
    _height = height;
    GeometryChanged();
}
void MeshCollider::SetMesh(std::shared_ptr<const engine::Mesh> mesh) {
    // The previous mesh can outlive this assignment: meshData in the state holds its own reference
    // for as long as the built triangle shape reads from it.
    _mesh = std::move(mesh);
    GeometryChanged();
}
void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    GeometryChanged();
}

// ---------------------------------------------------------------------------------------
// Bullet shapes

namespace detail {

Vector3 ColliderCenter(const Collider& c) {
    switch (c.ShapeKind()) {
        case Collider::Shape::Box: return static_cast<const BoxCollider&>(c).Center();
        case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).Center();
        case Collider::Shape::Cylinder: return static_cast<const CylinderCollider&>(c).Center();
        case Collider::Shape::Mesh: return {};
    }
    return {};
}

// The centre is not baked into the shape, so the caller has to place it. The scale is used as
// given, so its components must not be negative.
std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, Vector3 scale, bool convex, ColliderState& st) {
    // An earlier triangle shape still held in st.shape points at this data, so the caller must
    // replace it with the result before Bullet uses it again.
    st.triangles.reset();
    st.meshData.reset();
    bool trigger = c.IsTrigger();
    switch (c.ShapeKind()) {
        case Collider::Shape::Box: {
            Vector3 half = Abs(Vector3::Scale(static_cast<const BoxCollider&>(c).Size(), scale)) * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(ConvexMargin(MinComponent(half), trigger));
            return box;
        }
        case Collider::Shape::Sphere: {
            float radius = std::fabs(static_cast<const SphereCollider&>(c).Radius()) * MaxComponent(scale);
            // No margin is set because Bullet treats a sphere's radius as its margin.
            return std::make_unique<btSphereShape>(radius);
        }
        case Collider::Shape::Cylinder: {
            auto& cyl = static_cast<const CylinderCollider&>(c);
            float radius = std::fabs(cyl.Radius()) * std::max(scale.x, scale.z);
            float halfHeight = std::fabs(cyl.Height()) * scale.y * 0.5f;
            auto shape = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
            shape->setMargin(ConvexMargin(std::min(radius, halfHeight), trigger));
            return shape;
        }
        case Collider::Shape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c).GetMesh();
            if (!MeshIsUsable(mesh.get())) {
                if (mesh) Debug::Warning("mesh \"" + mesh->name + "\" has no usable triangles; its collider is empty");
                // An unusable mesh still yields a shape, so callers never have to handle null.
                return std::make_unique<btEmptyShape>();
            }
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounding box update, which recalcLocalAabb then does
                // once for all points. The hull takes every vertex, including those no triangle
                // uses.
                for (const Vector3& v : mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
                hull->recalcLocalAabb();
                // A hull's margin lies outside its points, unlike that of a box or cylinder, so it
                // is kept small.
                hull->setMargin(trigger ? 0.0f : 0.01f);
                return hull;
            }
            // Bullet only reads through these pointers.
            st.meshData = mesh;
            // The array stores raw pointers into the mesh, which is why meshData shares ownership.
            // The division drops leftover indices: 7 indices make 2 triangles.
            st.triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh->indices.size() / 3),
                reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())),
                static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(mesh->vertices.size()),
                const_cast<btScalar*>(&mesh->vertices.data()->x), static_cast<int>(sizeof(Vector3)));
            // Must come before the shape is built, because the tree is made from the scaled
            // triangles.
            st.triangles->setScaling(ToBt(scale));
            return std::make_unique<btBvhTriangleMeshShape>(st.triangles.get(), true, true);
        }
    }
    return std::make_unique<btEmptyShape>();
}

float InnerRadius(const Collider& c, Vector3 scale) {
    switch (c.ShapeKind()) {
        case Collider::Shape::Box:
            // Half the shortest side: size (4, 1, 2) at scale 1 gives 0.5.
            return MinComponent(Abs(Vector3::Scale(static_cast<const BoxCollider&>(c).Size(), scale))) * 0.5f;
        case Collider::Shape::Sphere:
            return std::fabs(static_cast<const SphereCollider&>(c).Radius()) * MaxComponent(scale);
        case Collider::Shape::Cylinder: {
            auto& cyl = static_cast<const CylinderCollider&>(c);
            return std::min(std::fabs(cyl.Radius()) * std::max(scale.x, scale.z), std::fabs(cyl.Height()) * scale.y * 0.5f);
        }
        case Collider::Shape::Mesh: {
            const Mesh* mesh = static_cast<const MeshCollider&>(c).GetMesh().get();
            if (!mesh || mesh->vertices.empty()) return 0;
            // A mesh is judged by its local bounding box, so this is an estimate; a flat mesh
            // gives 0.
            Vector3 lo = mesh->vertices[0], hi = lo;
            for (const Vector3& v : mesh->vertices) {
                lo = Vector3::Min(lo, v);
                hi = Vector3::Max(hi, v);
            }
            return MinComponent(Vector3::Scale(hi - lo, scale)) * 0.5f;
        }
    }
    return 0;
}

}  // namespace detail

}  // namespace engine
