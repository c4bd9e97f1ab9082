// The Bullet side of Physics.h: what each collider and body holds in the Bullet world, and
// the world itself. Private to this backend.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/Physics.h"

namespace engine {

namespace detail {

// What a Bullet collision object stands for; its user pointer. The pair filters read only
// this, so they never chase into components.
struct Holder {
    enum class Kind : std::uint8_t { Body, Static, Trigger };
    Kind kind = Kind::Static;
    bool dynamic = false;  // a non-kinematic body
    bool solid = true;     // false for a body without solid colliders
    Rigidbody* rigidbody = nullptr;  // the body, or the body a trigger rides with
    Collider* single = nullptr;      // the object's one collider, when it has exactly one
};

struct ColliderState {
    PhysicsWorld::Impl* world = nullptr;  // set while in the world
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;  // points into `meshData`
    std::shared_ptr<const Mesh> meshData;
    // Its own collision object, used while it is a trigger or static.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    Holder holder;
    Rigidbody* owner = nullptr;
    int slot = -1;        // index in the world's slot table, stored in contact points
    int listIndex = -1;   // in the world's collider list
    int childIndex = -1;  // in the owner's compound shape
    Vector3 builtScale;
    bool builtConvex = false;
    bool builtTrigger = false;
    bool shapeStale = true;
    bool everIgnored = false;
};

struct BodyState {
    BodyState();
    btRigidBody body;
    std::unique_ptr<btCompoundShape> compound;
    Holder holder;
    std::vector<Collider*> solids;    // by instance id
    std::vector<Collider*> triggers;  // trigger colliders riding with it
    PhysicsWorld::Impl* world = nullptr;  // set while in the world
    int listIndex = -1;
    bool inBullet = false;  // added to the Bullet world (not while waiting for a rebuild)
    bool dirty = false;     // waiting for a rebuild
    bool activeBefore = false;
    bool pending = false;
    Vector3 force, acceleration, impulse, velocityChange;
    Vector3 velocityBefore;
};

struct PhysicsAccess {
    static ColliderState& State(const Collider& c) { return *c._state; }
    static BodyState& State(const Rigidbody& rb) { return *rb._state; }
    static PhysicsWorld::Impl& Of(PhysicsWorld& w) { return *w._impl; }
};

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Local centre of a collider's shape (zero for meshes).
Vector3 ColliderCenter(const Collider& c);
// Builds the collider's Bullet shape for its current geometry at this scale.
std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, Vector3 scale, bool convex, ColliderState& st);
// Radius of the largest sphere that fits the shape, for continuous collision.
float InnerRadius(const Collider& c, Vector3 scale);

}  // namespace detail

class PhysicsWorld::Impl {
public:
    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Step(float dt);

    Vector3 Gravity() const { return _gravity; }
    void SetGravity(Vector3 g);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(std::uint64_t a, std::uint64_t b) const;
    void ForgetIgnores(std::uint64_t id);
    std::size_t ColliderCount() const { return _colliders.size(); }
    std::size_t BodyCount() const { return _bodies.size(); }

    // Colliders.
    void Register(Collider& c);
    void Unregister(Collider& c, bool notify);
    // Trigger flag, geometry or scale changed.
    void Rebuild(Collider& c);
    void MaterialChanged(Collider& c);
    Collider* SlotCollider(int slot) const {
        return slot >= 0 && static_cast<std::size_t>(slot) < _slots.size() ? _slots[static_cast<std::size_t>(slot)] : nullptr;
    }

    // Bodies.
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void KinematicChanged(Rigidbody& rb);
    void ApplySettings(Rigidbody& rb);
    // The body was teleported by code: its own collision state and its triggers follow.
    void Teleported(Rigidbody& rb);

    // Pair rules shared by the broadphase filter and the dispatcher.
    static bool MayPair(const detail::Holder& a, const detail::Holder& b);
    bool NeedsCollision(const btCollisionObject& a, const btCollisionObject& b) const;

    // Bullet's tick callbacks.
    void BeforeTick();
    void AfterTick();

private:
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* config, Impl& world) : btCollisionDispatcher(config), world(world) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            return world.NeedsCollision(*a, *b);
        }
        Impl& world;
    };
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    // Sized up front so a busy step never grows its pools.
    struct Solver final : btSequentialImpulseConstraintSolver {
        Solver();
    };
    struct World final : btDiscreteDynamicsWorld {
        World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c);
        void createPredictiveContacts(btScalar dt) override;
    };
    struct TriggerPair {
        std::uint64_t trigger, other;
        Collider* triggerCollider;
        Collider* otherCollider;
        bool entered;
        bool operator<(const TriggerPair& o) const { return trigger != o.trigger ? trigger < o.trigger : other < o.other; }
        bool SameKey(const TriggerPair& o) const { return trigger == o.trigger && other == o.other; }
    };
    struct Contact {
        std::uint64_t lo, hi;  // collider ids, a = lo
        Collider* a;
        Collider* b;
        bool close;
        float distance;
        Vector3 onA, onB;
        Vector3 normal;  // from b towards a
    };
    struct PairKey {
        std::uint64_t lo, hi;
        auto operator<=>(const PairKey&) const = default;
    };
    enum class TriggerEvent : std::uint8_t { Enter, Stay, Exit };

    void PresizeBulletBuffers();

    // Placement: where a collider lives in the Bullet world.
    Rigidbody* ResolveOwner(const Collider& c) const;
    void Place(Collider& c);
    void Unplace(Collider& c);
    void Rehome(Collider& c);
    void EnsureShape(Collider& c, bool dynamicOwner);
    void AddOwnObject(Collider& c);
    void RemoveOwnObject(Collider& c);
    void MarkDirty(Rigidbody& rb);
    void Flush();
    void RebuildBody(Rigidbody& rb);
    void WakeTouching(const btCollisionObject& obj);
    void Wake(Collider& c);
    btCollisionObject* ObjectOf(Collider& c);
    void RecombineMaterials(btManifoldPoint& pt) const;

    // Poses.
    static btTransform ColliderPose(const Collider& c);
    static btTransform LocalPose(const Collider& c, const Rigidbody& rb);
    static btTransform BodyPose(const Rigidbody& rb);
    void SyncOwnObject(Collider& c);
    void SyncCollider(Collider& c);
    void SyncBody(Rigidbody& rb);
    void SyncTransforms();
    void PrepareBodies(float dt);
    void WriteBack();

    // Notices.
    void DeriveTriggerChanges();
    void DeriveCollisionEnters();
    void DispatchNotices();
    bool StillInside(const TriggerPair& key) const;
    bool StillTouching(const PairKey& key) const;
    void SendTrigger(TriggerEvent e, const TriggerPair& p, Rigidbody* otherOwner, bool checkInside);
    void SendCollision(const Contact& c);

    // Bullet's pools default to 4096 contact manifolds and pair algorithms (4 MB up front);
    // half that still covers 32 balls each touching 60 things, the levels' worst case.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 2048;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 2048;
        return info;
    }
    btDefaultCollisionConfiguration _config{PoolSizes()};
    Dispatcher _dispatcher;
    PairFilter _filter;  // outlives the broadphase that points to it
    btDbvtBroadphase _broadphase;
    Solver _solver;
    World _world;
    btEmptyShape _emptyShape;
    Vector3 _gravity{0, -9.81f, 0};

    std::vector<Collider*> _colliders;  // registered
    std::vector<Transform*> _colliderTransforms;  // theirs, same order, for the per-step scan
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _slots;
    std::vector<int> _freeSlots;
    std::vector<Rigidbody*> _dirtyBodies;
    std::vector<PairKey> _ignored;  // sorted

    // Found during the step (after-tick callback), turned into notices after it.
    std::vector<TriggerPair> _found;
    std::vector<Contact> _contacts;
    // Pairs inside triggers and touching pairs, sorted, as of the last step.
    std::vector<TriggerPair> _inside, _insideNext;
    std::vector<PairKey> _touching, _touchingNext;
    // This step's notices, taken before dispatching so handlers may change the sets.
    std::vector<TriggerPair> _exits, _enters, _stays;
    std::vector<Contact> _collisionEnters;
};

}  // namespace engine
