// The Bullet world: setup, pair rules, where each collider lives, and the step.
#include <algorithm>
#include <cmath>

#include "BulletPhysics.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::Holder;
using detail::PhysicsAccess;
using detail::ToBt;

namespace {

// Bullet's material and shape-pair callbacks are process-wide; they reach the one running
// world through this.
PhysicsWorld::Impl* g_world = nullptr;

ColliderState& St(const Collider& c) { return PhysicsAccess::State(c); }
BodyState& St(const Rigidbody& rb) { return PhysicsAccess::State(rb); }
// Dereferences without a check, so an object's user pointer must be set before the pair filter can
// see it. AddOwnObject and RebuildBody both set it ahead of adding the object to the world.
const Holder& HolderOf(const btCollisionObject& o) { return *static_cast<const Holder*>(o.getUserPointer()); }

// Callbacks see leaf shapes (a compound's child, a mesh's triangle); the collider's own shape
// is the nearest one up the wrapper chain that carries a collider.
const btCollisionShape* ColliderShape(const btCollisionObjectWrapper* w) {
    // The walk starts at the leaf itself and goes outward. The compound made in RebuildBody
    // carries no user pointer, so for a compound body the search ends at the child that was hit,
    // not at the whole body.
    for (; w; w = w->m_parent)
        if (w->getCollisionShape()->getUserPointer()) return w->getCollisionShape();
    return nullptr;
}

const Collider* ShapeCollider(const btCollisionShape* s) {
    return s ? static_cast<const Collider*>(s->getUserPointer()) : nullptr;
}

void CombineMaterials(btManifoldPoint& pt, const Collider& a, const Collider& b) {
    const PhysicMaterial& ma = a.Material();
    const PhysicMaterial& mb = b.Material();
    pt.m_combinedFriction = PhysicMaterial::CombineValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine);
    pt.m_combinedRestitution = PhysicMaterial::CombineValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

// Every new or refreshed contact point: combine the two colliders' materials and record which
// colliders touch (by slot), since one body's manifold may hold points of several colliders.
bool OnContactAdded(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
    const btCollisionShape* s0 = ColliderShape(w0);
    const btCollisionShape* s1 = ColliderShape(w1);
    // These fields hold slots from here on, not Bullet's triangle or child indices. -1 marks a
    // side without a collider; RecombineMaterials and MaterialChanged look points up by these
    // numbers.
    pt.m_index0 = s0 ? s0->getUserIndex() : -1;
    pt.m_index1 = s1 ? s1->getUserIndex() : -1;
    if (s0 && s1) CombineMaterials(pt, *ShapeCollider(s0), *ShapeCollider(s1));
    return true;
}

// Ignored pairs inside compound bodies are filtered child by child.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const Collider* ca = ShapeCollider(a);
    const Collider* cb = ShapeCollider(b);
    // A pair goes ahead unless both shapes name a collider and the two are on the ignore list.
    // Shapes without a collider, or a call with no running world, are let through.
    return !(g_world && ca && cb && g_world->IsIgnored(ca->InstanceId(), cb->InstanceId()));
}

void PreTick(btDynamicsWorld* w, btScalar) { static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->BeforeTick(); }
void PostTick(btDynamicsWorld* w, btScalar) { static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo())->AfterTick(); }

// Shapes are built from sizes, so the sign is dropped: (-2, 1, 1) gives (2, 1, 1). Since
// SyncCollider compares this value with builtScale, mirroring a transform does not by itself
// rebuild the shape.
Vector3 AbsScale(const Transform& t) {
    Vector3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Only dynamic bodies sleep and wake; static objects and triggers stay asleep for good.
void Activate(const btCollisionObject* o) {
    // Manifolds hand out const bodies, hence the cast. Kinematic bodies are skipped as well; they
    // run with deactivation disabled.
    if (!o->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(o)->activate(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Setup

PhysicsWorld::Impl::Solver::Solver() {
    // Room for a few dozen balls in contact with everything around them (~250 KB); rolling
    // friction stays 0, so its pool is never used.
    constexpr int kConstraints = 512;
    // Reserving changes capacity only. A scene that needs more rows than this still works, because
    // the arrays grow, at the price of an allocation during that step.
    m_tmpSolverBodyPool.reserve(256);
    m_tmpSolverContactConstraintPool.reserve(kConstraints);
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * kConstraints);
    m_tmpSolverNonContactConstraintPool.reserve(64);
    m_orderTmpConstraintPool.reserve(kConstraints);
    m_orderFrictionConstraintPool.reserve(2 * kConstraints);
    m_orderNonContactConstraintPool.reserve(64);
    m_tmpConstraintSizesPool.reserve(64);
}

PhysicsWorld::Impl::World::World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
    : btDiscreteDynamicsWorld(d, b, s, c) {
    m_predictiveManifolds.reserve(64);
}

void PhysicsWorld::Impl::World::createPredictiveContacts(btScalar dt) {
    // As Bullet's own, except that the list keeps its buffer instead of freeing it each step.
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    // The manifolds belong to the dispatcher and are handed back first. Then resize(0) forgets the
    // pointers but leaves the capacity reserved in the constructor.
    m_predictiveManifolds.resize(0);
    // Taking the address of element 0 is only valid when the list has one, so a world without
    // moving bodies skips the pass.
    if (m_nonStaticRigidBodies.size() > 0)
        createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), dt);
}

PhysicsWorld::Impl::Impl() : _dispatcher(&_config, *this), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
    // The continuous-collision sweeps would otherwise size this on their first use.
    for (int i = 0; i < _broadphase.m_rayTestStacks.size(); ++i) _broadphase.m_rayTestStacks[i].reserve(256);
    // Bullet copies the world's gravity into each non-static body as it is added, unless that body
    // has BT_DISABLE_WORLD_GRAVITY set, so the two values must agree from the start.
    _world.setGravity(ToBt(_gravity));
    // Static objects sleep; only what moves gets its bounds refreshed.
    _world.setForceUpdateAllAabbs(false);
    // The last argument picks the moment: true runs before a tick, false after it. Passing this as
    // the user info is what lets PreTick and PostTick find their way back here.
    _world.setInternalTickCallback(&PreTick, this, true);
    _world.setInternalTickCallback(&PostTick, this, false);
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    g_world = this;
    PresizeBulletBuffers();
    // Installed only after the presizing. The filter reads a Holder through each proxy's client
    // object, and the temporary proxies used there have none.
    _broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
    _colliders.reserve(1024);
    _colliderTransforms.reserve(1024);
    _bodies.reserve(64);
    _slots.reserve(1024);
    _found.reserve(256);
    _contacts.reserve(256);
    for (auto* v : {&_inside, &_insideNext, &_exits, &_enters, &_stays}) v->reserve(128);
    _touching.reserve(128);
    _touchingNext.reserve(128);
    _collisionEnters.reserve(64);
}

void PhysicsWorld::Impl::PresizeBulletBuffers() {
    // Grow the pair cache (with its hash table) and the manifold list to a level's working
    // size through their own insert paths, so no step of play ever has to grow them.
    btOverlappingPairCache* cache = _broadphase.getOverlappingPairCache();
    constexpr int kProxies = 48;  // 1128 pairs
    std::vector<btBroadphaseProxy> proxies(kProxies);
    for (int i = 0; i < kProxies; ++i) {
        // The pair cache hashes and compares pairs by these ids, so each proxy needs its own; with
        // equal ids the pairs would collapse into one and the cache would not grow.
        proxies[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
        // All bits set in group and mask pass Bullet's default filter, which is the one in force
        // while this runs.
        proxies[static_cast<std::size_t>(i)].m_collisionFilterGroup = -1;
        proxies[static_cast<std::size_t>(i)].m_collisionFilterMask = -1;
    }
    for (std::size_t i = 0; i < proxies.size(); ++i)
        for (std::size_t j = i + 1; j < proxies.size(); ++j) cache->addOverlappingPair(&proxies[i], &proxies[j]);
    // The cache stores plain pointers to the proxies, so every pair must be gone before the local
    // vector is destroyed. Removing them empties the cache but leaves its buffers at the size they
    // reached.
    for (std::size_t i = 0; i < proxies.size(); ++i)
        for (std::size_t j = i + 1; j < proxies.size(); ++j) cache->removeOverlappingPair(&proxies[i], &proxies[j], &_dispatcher);

    btCollisionObject placeholder;
    // A new manifold takes its contact breaking distance from the shapes of both objects, so even
    // the placeholder needs one.
    placeholder.setCollisionShape(&_emptyShape);
    // All 512 are held at once before the first is released. Taking and releasing them one at a
    // time would never bring the dispatcher's list beyond a single entry.
    std::vector<btPersistentManifold*> manifolds(512);
    for (auto& m : manifolds) m = _dispatcher.getNewManifold(&placeholder, &placeholder);
    for (auto* m : manifolds) _dispatcher.releaseManifold(m);
}

// Colliders go first: unregistering a body rehomes the colliders still attached to it, which would
// be wasted work here. Both loops end because unregistering takes the entry out of its list.
PhysicsWorld::Impl::~Impl() {
    // The engine disables everything before it goes; this only guards against leftovers.
    while (!_colliders.empty()) Unregister(*_colliders.back(), false);
    while (!_bodies.empty()) Unregister(*_bodies.back());
    // If another world has been constructed since, the process-wide pointers are its own and must
    // stay; only the world that still holds g_world clears them.
    if (g_world == this) {
        g_world = nullptr;
        gContactAddedCallback = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

// Bodies that use gravity get the new value even while asleep, but setting it does not wake them.
// A sleeping body starts to follow the new gravity once something else activates it.
void PhysicsWorld::Impl::SetGravity(Vector3 g) {
    _gravity = g;
    _world.setGravity(ToBt(g));
    // Bullet only updates awake bodies.
    for (Rigidbody* rb : _bodies)
        if (rb->UseGravity() && !rb->IsKinematic()) St(*rb).body.setGravity(ToBt(g));
}

// ---------------------------------------------------------------------------------------
// Pair rules

bool PhysicsWorld::Impl::MayPair(const Holder& a, const Holder& b) {
    // A body with no solid colliders sits in the world with the empty shape and solid set to
    // false, so it moves but pairs with nothing.
    if (!a.solid || !b.solid) return false;
    // A trigger carried by a body has that body as its rigidbody, so it does not report the solids
    // of its own carrier.
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    // Volumes sense bodies, not each other: a ball's sensing volume must not count as the
    // ball where a trigger asks what entered it.
    if (a.kind == Holder::Kind::Trigger && b.kind == Holder::Kind::Trigger) return false;
    // One side must belong to a body. A level trigger against a ball passes, and so does a ball's
    // own trigger against the floor, because the trigger carries the ball's rigidbody. A level
    // trigger against the floor fails.
    if (a.kind == Holder::Kind::Trigger || b.kind == Holder::Kind::Trigger) return a.rigidbody || b.rigidbody;
    // Solid pairs need a dynamic side: a ball against a kinematic platform collides, while
    // platform against platform or platform against floor does not.
    return a.dynamic || b.dynamic;
}

// Asked when two bounds begin to overlap, and the answer lasts as long as that overlap. A change
// to anything MayPair reads therefore needs the object taken out and added again, as
// KinematicChanged does by rehoming.
bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return MayPair(HolderOf(*static_cast<btCollisionObject*>(a->m_clientObject)),
                   HolderOf(*static_cast<btCollisionObject*>(b->m_clientObject)));
}

// The per-step test for a pair the broadphase already holds. Unlike PairFilter it may depend on
// state that changes from step to step, namely sleep and the ignore list.
bool PhysicsWorld::Impl::NeedsCollision(const btCollisionObject& oa, const btCollisionObject& ob) const {
    const Holder& a = HolderOf(oa);
    const Holder& b = HolderOf(ob);
    if (!MayPair(a, b)) return false;
    bool trigger = a.kind == Holder::Kind::Trigger || b.kind == Holder::Kind::Trigger;
    // Triggers are re-read every step (their manifolds are cleared), so a sleeping body
    // inside one must still be tested.
    if (!trigger && !oa.isActive() && !ob.isActive()) return false;
    // Only when each side stands for exactly one collider can the whole pair be dropped. If either
    // is a compound, single is null and ChildPairAllowed decides for each child.
    if (!_ignored.empty() && a.single && b.single && IsIgnored(a.single->InstanceId(), b.single->InstanceId())) return false;
    return true;
}

bool PhysicsWorld::Impl::IsIgnored(std::uint64_t a, std::uint64_t b) const {
    if (_ignored.empty()) return false;
    // Keys hold the smaller id first, so asking about (7, 3) or (3, 7) looks up the same entry {3,
    // 7}. The search relies on _ignored being sorted.
    return std::binary_search(_ignored.begin(), _ignored.end(), PairKey{std::min(a, b), std::max(a, b)});
}

void PhysicsWorld::Impl::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    PairKey key{std::min(a.InstanceId(), b.InstanceId()), std::max(a.InstanceId(), b.InstanceId())};
    // The lower bound serves both purposes: it shows whether the key is present and is the place
    // where inserting keeps the list sorted for IsIgnored.
    auto it = std::lower_bound(_ignored.begin(), _ignored.end(), key);
    bool present = it != _ignored.end() && *it == key;
    if (ignore == present) return;
    if (ignore) {
        _ignored.insert(it, key);
        // Set when a pair is added and not cleared when the pair is allowed again, so it means
        // "has been ignored at some time", not "is ignored now".
        St(a).everIgnored = St(b).everIgnored = true;
    } else {
        _ignored.erase(it);
    }
    // Bullet keeps an existing manifold's points until they break on their own; drop it so
    // the change shows in the very next step.
    btCollisionObject* oa = ObjectOf(a);
    btCollisionObject* ob = ObjectOf(b);
    // Two solids of one body share an object and have no pair to clean. An object without a
    // broadphase handle is not in the world, so it has no pair either.
    if (oa && ob && oa != ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
        btOverlappingPairCache* cache = _broadphase.getOverlappingPairCache();
        if (btBroadphasePair* pair = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
            cache->cleanOverlappingPair(*pair, &_dispatcher);
    }
    // NeedsCollision skips a pair in which both sides sleep. Without the wake, a ball asleep on a
    // platform it now ignores would stay hanging there.
    Wake(a);
    Wake(b);
}

void PhysicsWorld::Impl::ForgetIgnores(std::uint64_t id) {
    std::erase_if(_ignored, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
}

// ---------------------------------------------------------------------------------------
// Where colliders live

Rigidbody* PhysicsWorld::Impl::ResolveOwner(const Collider& c) const {
    // Starts at the collider's own object and goes up, so the nearest body wins. Bodies not
    // registered with this world are passed over, which lets a collider under a disabled body
    // belong to one further up.
    for (const Transform* t = &c.transform(); t; t = t->Parent())
        for (auto& comp : t->gameObject().Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && St(*rb).world == this) return rb;
    return nullptr;
}

void PhysicsWorld::Impl::Register(Collider& c) {
    ColliderState& st = St(c);
    // A second registration does nothing, so a collider cannot take two slots.
    if (st.world == this) return;
    st.world = this;
    // Two indices with different lives: the slot is what contact points record, and freed ones are
    // reused before the table grows; listIndex is the place in the dense list that SyncTransforms
    // walks.
    if (_freeSlots.empty()) {
        st.slot = static_cast<int>(_slots.size());
        _slots.push_back(&c);
    } else {
        st.slot = _freeSlots.back();
        _freeSlots.pop_back();
        _slots[static_cast<std::size_t>(st.slot)] = &c;
    }
    st.listIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    // Runs parallel to _colliders: entry i of both lists belongs to the same collider, and
    // SyncTransforms depends on that.
    _colliderTransforms.push_back(&c.transform());
    Place(c);
    Flush();
}

void PhysicsWorld::Impl::Rebuild(Collider& c) {
    // Forces EnsureShape to build anew even if scale, convexity and trigger state are the same,
    // for changes those three do not show.
    St(c).shapeStale = true;
    Rehome(c);
    Flush();
}

void PhysicsWorld::Impl::EnsureShape(Collider& c, bool dynamicOwner) {
    ColliderState& st = St(c);
    Vector3 scale = AbsScale(c.transform());
    // A mesh on a dynamic body is built convex even if Convex() says no, since Bullet's triangle
    // meshes are meant for things that do not move dynamically. A kinematic owner keeps the exact
    // triangles.
    bool convex = c.ShapeKind() == Collider::Shape::Mesh &&
                  (static_cast<const MeshCollider&>(c).Convex() || dynamicOwner);
    if (!st.shape || st.shapeStale || st.builtScale != scale || st.builtConvex != convex || st.builtTrigger != c.IsTrigger()) {
        // The old shape may go only when nothing in the world uses it. Rehome sees to that by
        // calling Unplace first, which removes the own object or, through MarkDirty, the owning
        // body.
        st.shape.reset();
        st.shape = detail::BuildShape(c, scale, convex, st);
        st.builtScale = scale;
        st.builtConvex = convex;
        st.builtTrigger = c.IsTrigger();
        st.shapeStale = false;
    }
    // Done even when the shape is reused, because the slot can differ after the collider was
    // unregistered and registered again.
    st.shape->setUserPointer(&c);
    st.shape->setUserIndex(st.slot);
}

void PhysicsWorld::Impl::Place(Collider& c) {
    ColliderState& st = St(c);
    Rigidbody* owner = ResolveOwner(c);
    EnsureShape(c, owner && !owner->IsKinematic());
    // Must precede AddOwnObject, which copies the owner into a trigger's holder.
    st.owner = owner;
    // Triggers keep an object of their own even under a body, since they must not add to its solid
    // shape. Listing them in triggers lets WriteBack and Teleported carry them along with the
    // body.
    if (c.IsTrigger() || !owner) {
        AddOwnObject(c);
        if (owner) St(*owner).triggers.push_back(&c);
        return;
    }
    // Kept in order of instance id, so the child order of the compound, and the solid whose
    // material stands for the body, do not depend on who registered first.
    auto& solids = St(*owner).solids;
    auto at = std::lower_bound(solids.begin(), solids.end(), &c,
                               [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    solids.insert(at, &c);
    MarkDirty(*owner);
}

void PhysicsWorld::Impl::Unplace(Collider& c) {
    ColliderState& st = St(c);
    RemoveOwnObject(c);
    if (st.owner) {
        BodyState& bs = St(*st.owner);
        // Only losing a solid changes the body's shape. Taking away a trigger leaves the body in
        // the world untouched.
        if (auto it = std::find(bs.solids.begin(), bs.solids.end(), &c); it != bs.solids.end()) {
            bs.solids.erase(it);
            MarkDirty(*st.owner);
        }
        std::erase(bs.triggers, &c);
    }
    st.owner = nullptr;
    st.childIndex = -1;
}

void PhysicsWorld::Impl::Rehome(Collider& c) {
    Unplace(c);
    Place(c);
}

void PhysicsWorld::Impl::AddOwnObject(Collider& c) {
    ColliderState& st = St(c);
    if (!st.object) st.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *st.object;
    bool trigger = c.IsTrigger();
    o.setCollisionShape(st.shape.get());
    // The custom material flag makes Bullet call OnContactAdded. A trigger also gets no contact
    // response, so it reports overlaps without pushing; BeforeTick recognises triggers by that
    // same flag.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                        (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Filled in before the object is added, as the broadphase may ask PairFilter about it during
    // the add. A static collider names no rigidbody, while a trigger names its owner.
    st.holder = Holder{trigger ? Holder::Kind::Trigger : Holder::Kind::Static, false, true, trigger ? st.owner : nullptr, &c};
    o.setUserPointer(&st.holder);
    o.setFriction(c.Material().dynamicFriction);
    o.setRestitution(c.Material().bounciness);
    btTransform pose = ColliderPose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    // Group and mask have all bits set, which leaves the choice of pairs to PairFilter.
    _world.addCollisionObject(&o, -1, -1);
    o.forceActivationState(ISLAND_SLEEPING);
    st.objectInWorld = true;
}

void PhysicsWorld::Impl::RemoveOwnObject(Collider& c) {
    ColliderState& st = St(c);
    if (!st.objectInWorld) return;
    // Bodies resting on a vanishing floor must notice it.
    if (st.holder.kind == Holder::Kind::Static) WakeTouching(*st.object);
    // Removal also drops the object's manifolds, which is why WakeTouching, which finds the
    // neighbours through them, had to run first. The object itself is kept for AddOwnObject to use
    // again.
    _world.removeCollisionObject(st.object.get());
    st.objectInWorld = false;
}

void PhysicsWorld::Impl::MarkDirty(Rigidbody& rb) {
    BodyState& bs = St(rb);
    // Out of the Bullet world until rebuilt, so it never runs with a shape being replaced.
    if (bs.inBullet) {
        _world.removeRigidBody(&bs.body);
        bs.inBullet = false;
    }
    // The flag keeps a body from being listed twice. A body with five solids being rehomed comes
    // through here many times but is rebuilt once, in Flush.
    if (!bs.dirty) {
        bs.dirty = true;
        _dirtyBodies.push_back(&rb);
    }
}

void PhysicsWorld::Impl::Flush() {
    for (std::size_t i = 0; i < _dirtyBodies.size(); ++i) RebuildBody(*_dirtyBodies[i]);
    _dirtyBodies.clear();
}

// Picks one of three shapes: the empty one without solids, the collider's own shape when it lies
// exactly on the body, or a compound. The direct case also allows ignored pairs to be dropped
// whole instead of child by child.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    BodyState& bs = St(rb);
    bs.dirty = false;
    // Held until the body points at its new shape; freeing the old compound right away would leave
    // the body with a dangling shape pointer in between.
    std::unique_ptr<btCompoundShape> previous = std::move(bs.compound);
    btCollisionShape* shape = &_emptyShape;
    Collider* single = nullptr;
    // The shape can be used directly only if its frame equals the body's: same game object and no
    // centre offset. One collider on a child object, or with an offset, still needs a compound to
    // hold its local pose.
    if (bs.solids.size() == 1 && &bs.solids[0]->gameObject() == &rb.gameObject() &&
        detail::ColliderCenter(*bs.solids[0]) == Vector3::Zero()) {
        single = bs.solids[0];
        shape = St(*single).shape.get();
        St(*single).childIndex = -1;
    } else if (!bs.solids.empty()) {
        bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs.solids.size()));
        for (std::size_t i = 0; i < bs.solids.size(); ++i) {
            Collider& c = *bs.solids[i];
            bs.compound->addChildShape(LocalPose(c, rb), St(c).shape.get());
            // SyncCollider uses this index to move a child in place. It is valid until the next
            // rebuild, and Unplace resets it to -1.
            St(c).childIndex = static_cast<int>(i);
        }
        shape = bs.compound.get();
    }
    bs.body.setCollisionShape(shape);
    // Must be set before ApplySettings, which reads solid to decide whether to compute inertia.
    bs.holder = Holder{Holder::Kind::Body, !rb.IsKinematic(), !bs.solids.empty(), &rb, single};
    bs.body.setUserPointer(&bs.holder);
    ApplySettings(rb);
    previous.reset();
    // A body that was just unregistered comes this far to let go of its old compound, but is not
    // put back into the world.
    if (bs.world != this) return;
    _world.addRigidBody(&bs.body, -1, -1);
    bs.inBullet = true;
    // Forced states, because the plain setter will not leave DISABLE_DEACTIVATION. As a result,
    // any rebuild leaves a dynamic body awake.
    if (rb.IsKinematic())
        bs.body.forceActivationState(DISABLE_DEACTIVATION);
    else
        bs.body.forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::Impl::ApplySettings(Rigidbody& rb) {
    BodyState& bs = St(rb);
    btRigidBody& b = bs.body;
    bool kinematic = rb.IsKinematic();
    int flags = (b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        // Without solids the inertia stays zero, which Bullet treats as infinite, so torques do
        // not turn such a body.
        if (bs.holder.solid && b.getCollisionShape()) b.getCollisionShape()->calculateLocalInertia(rb.Mass(), inertia);
        b.setMassProps(rb.Mass(), inertia);
    }
    // Written after setMassProps on purpose: a mass of 0 makes Bullet set the static flag, and
    // this puts back the flags worked out above, with only the kinematic bit for a kinematic body.
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();

    namespace RC = RigidbodyConstraints;
    std::uint32_t c = rb.Constraints();
    // Bullet multiplies velocity changes by these factors, so a frozen axis gets 0: with only
    // FreezePositionZ set the linear factor is (1, 1, 0).
    auto factor = [c](std::uint32_t bit) { return (c & bit) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(factor(RC::FreezePositionX), factor(RC::FreezePositionY), factor(RC::FreezePositionZ)));
    b.setAngularFactor(btVector3(factor(RC::FreezeRotationX), factor(RC::FreezeRotationY), factor(RC::FreezeRotationZ)));
    b.setDamping(rb.LinearDamping(), rb.AngularDamping());

    // The flag stops Bullet from giving this body the world's gravity, both when it is added and
    // when gravity changes.
    int bodyFlags = b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.UseGravity()) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.setFlags(bodyFlags);
    // Bullet turns the acceleration into a force using the current mass, so this has to follow
    // setMassProps.
    b.setGravity(rb.UseGravity() && !kinematic ? ToBt(_gravity) : btVector3(0, 0, 0));

    // Zero leaves the sweep off. Otherwise the smallest inner radius among the solids counts: with
    // 0.5 the threshold is 0.25 and the swept sphere 0.45, so at a step of 0.02 s sweeping begins
    // above 12.5 units per second.
    float radius = 0;
    if (rb.ContinuousCollision() && !kinematic && !bs.solids.empty()) {
        radius = detail::InnerRadius(*bs.solids[0], AbsScale(bs.solids[0]->transform()));
        for (Collider* s : bs.solids) radius = std::min(radius, detail::InnerRadius(*s, AbsScale(s->transform())));
    }
    // Sweep only when a step moves the body by more than half its inner radius; the swept
    // sphere stays inside the shape so it does not snag on the floor it rolls on.
    b.setCcdMotionThreshold(radius * 0.5f);
    b.setCcdSweptSphereRadius(radius * 0.9f);

    // Bullet's own predictive contacts use these.
    if (!bs.solids.empty()) {
        b.setFriction(bs.solids[0]->Material().dynamicFriction);
        b.setRestitution(bs.solids[0]->Material().bounciness);
    }
}

void PhysicsWorld::Impl::KinematicChanged(Rigidbody& rb) {
    BodyState& bs = St(rb);
    MarkDirty(rb);
    // Meshes switch between exact triangles and hulls, and every pair is filtered afresh.
    std::vector<Collider*> attached(bs.solids);
    // A copy is needed since Rehome removes from and inserts into the very lists being walked.
    attached.insert(attached.end(), bs.triggers.begin(), bs.triggers.end());
    for (Collider* c : attached) Rehome(*c);
    Flush();
}

void PhysicsWorld::Impl::Register(Rigidbody& rb) {
    BodyState& bs = St(rb);
    if (bs.world == this) return;
    // Set before the colliders are looked at, because ResolveOwner accepts only bodies whose world
    // is this one.
    bs.world = this;
    bs.listIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&rb);
    btTransform pose = BodyPose(rb);
    // The pose has to be in place before Flush adds the body, or it would enter the broadphase at
    // the wrong spot.
    bs.body.setWorldTransform(pose);
    bs.body.setInterpolationWorldTransform(pose);
    MarkDirty(rb);
    // Colliders already in the world under it now belong to it.
    std::vector<Collider*> found;
    // The search also finds colliders under a nearer body; for those ResolveOwner still returns
    // that body, so they stay where they are.
    rb.gameObject().GetComponentsInChildren<Collider>(found);
    for (Collider* c : found)
        if (St(*c).world == this && ResolveOwner(*c) != St(*c).owner) Rehome(*c);
    Flush();
}

void PhysicsWorld::Impl::Unregister(Rigidbody& rb) {
    BodyState& bs = St(rb);
    if (bs.world != this) return;
    if (bs.inBullet) {
        _world.removeRigidBody(&bs.body);
        bs.inBullet = false;
    }
    // Cleared before the rehoming below, so ResolveOwner no longer finds this body. Its colliders
    // move to a body further up or become static.
    bs.world = nullptr;
    // Removes by moving the last entry into the gap: taking index 1 out of four puts entry 3 at
    // index 1. If this body is itself the last, it gets its own index back for a moment, so -1 is
    // written only afterwards.
    Rigidbody* last = _bodies.back();
    _bodies[static_cast<std::size_t>(bs.listIndex)] = last;
    St(*last).listIndex = bs.listIndex;
    _bodies.pop_back();
    bs.listIndex = -1;
    std::vector<Collider*> attached(bs.solids);
    attached.insert(attached.end(), bs.triggers.begin(), bs.triggers.end());
    for (Collider* c : attached) Rehome(*c);
    // The rebuild frees the compound that still refers to shapes now in use elsewhere. Flushing
    // before returning also leaves no pointer to this body in _dirtyBodies, which matters when its
    // destructor is the caller.
    MarkDirty(rb);
    Flush();
}

void PhysicsWorld::Impl::Teleported(Rigidbody& rb) {
    BodyState& bs = St(rb);
    // The step refreshes bounds only for awake objects, so a pose written from outside needs its
    // bounds updated by hand.
    if (bs.inBullet) _world.updateSingleAabb(&bs.body);
    for (Collider* t : bs.triggers) SyncOwnObject(*t);
    if (!rb.IsKinematic()) bs.body.activate(true);
}

void PhysicsWorld::Impl::MaterialChanged(Collider& c) {
    ColliderState& st = St(c);
    if (st.objectInWorld) {
        st.object->setFriction(c.Material().dynamicFriction);
        st.object->setRestitution(c.Material().bounciness);
    }
    // The body as a whole carries only the material of its first solid, so a change to another one
    // does not need new body settings.
    if (st.owner && !St(*st.owner).solids.empty() && St(*st.owner).solids[0] == &c) ApplySettings(*st.owner);
    // Points that Bullet only refreshes keep the value combined when they were found.
    int slot = st.slot;
    for (int i = 0, n = _dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            // One manifold can hold points of several colliders, so each point is matched by slot
            // rather than the manifold by object.
            if (pt.m_index0 == slot || pt.m_index1 == slot) RecombineMaterials(pt);
        }
    }
}

void PhysicsWorld::Impl::RecombineMaterials(btManifoldPoint& pt) const {
    Collider* a = SlotCollider(pt.m_index0);
    Collider* b = SlotCollider(pt.m_index1);
    if (a && b) CombineMaterials(pt, *a, *b);
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject& obj) {
    // A manifold can exist while bounds overlap without touching, and the number of points is not
    // checked, so close neighbours may be woken too.
    for (int i = 0, n = _dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == &obj) Activate(m->getBody1());
        if (m->getBody1() == &obj) Activate(m->getBody0());
    }
}

void PhysicsWorld::Impl::Wake(Collider& c) {
    if (Rigidbody* rb = St(c).owner; rb && !rb->IsKinematic()) St(*rb).body.activate(true);
}

// Gives the object that stands for this collider in Bullet: its own if it has one, else its
// owner's body. It is null while the body is out of the world, between MarkDirty and Flush.
btCollisionObject* PhysicsWorld::Impl::ObjectOf(Collider& c) {
    ColliderState& st = St(c);
    if (st.world != this) return nullptr;
    if (st.objectInWorld) return st.object.get();
    if (st.owner && St(*st.owner).inBullet) return &St(*st.owner).body;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Poses

btTransform PhysicsWorld::Impl::ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    Quaternion r = t.Rotation();
    // The centre is scaled with its sign, then rotated: centre (0, 1, 0) at scale 2 and position
    // (5, 0, 0) without rotation gives (5, 2, 0). The pose itself holds no scale, as the shape was
    // built with it.
    Vector3 p = t.Position() + r * Vector3::Scale(t.LossyScale(), detail::ColliderCenter(c));
    return btTransform(ToBt(r), ToBt(p));
}

btTransform PhysicsWorld::Impl::BodyPose(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    return btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
}

btTransform PhysicsWorld::Impl::LocalPose(const Collider& c, const Rigidbody& rb) {
    // Composed from local poses, so it comes out bit-identical while nothing under the body
    // changes, however the body itself moves.
    const Transform* bodyTransform = &rb.transform();
    Vector3 p = detail::ColliderCenter(c);
    Quaternion q;
    for (const Transform* t = &c.transform(); t != bodyTransform; t = t->Parent()) {
        // The walk ran past the root, so the body is not above this collider. The world poses give
        // the answer then, without the exact repeatability of the path below.
        if (!t) {
            btTransform world = ColliderPose(c);
            return BodyPose(rb).inverse() * world;
        }
        p = t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), p);
        q = t->LocalRotation() * q;
    }
    // The body's own scale is applied last, since a Bullet transform has none: a child at local
    // (0, 1, 0) under a body scaled by 2 ends up at (0, 2, 0).
    p = Vector3::Scale(bodyTransform->LossyScale(), p);
    return btTransform(ToBt(q.Normalized()), ToBt(p));
}

void PhysicsWorld::Impl::SyncOwnObject(Collider& c) {
    ColliderState& st = St(c);
    if (!st.objectInWorld) return;
    btTransform pose = ColliderPose(c);
    st.object->setWorldTransform(pose);
    st.object->setInterpolationWorldTransform(pose);
    // Objects of this kind are asleep and the step skips their bounds, so without this call the
    // broadphase would go on looking for them at the old place.
    _world.updateSingleAabb(st.object.get());
}

void PhysicsWorld::Impl::SyncBody(Rigidbody& rb) {
    BodyState& bs = St(rb);
    btTransform pose = BodyPose(rb);
    // The transform wins over Bullet's pose here. Velocities are not touched, so a moving body
    // goes on with its speed from the new place.
    bs.body.setWorldTransform(pose);
    bs.body.setInterpolationWorldTransform(pose);
    if (bs.inBullet) _world.updateSingleAabb(&bs.body);
    if (!rb.IsKinematic()) bs.body.activate(true);
}

void PhysicsWorld::Impl::SyncCollider(Collider& c) {
    ColliderState& st = St(c);
    // Re-parenting and scaling show up here as a changed transform.
    if (ResolveOwner(c) != st.owner || AbsScale(c.transform()) != st.builtScale) {
        // Rehoming also rebuilds the shape at the new scale. An owner marked dirty on the way is
        // rebuilt by the Flush in SyncTransforms.
        Rehome(c);
        return;
    }
    if (st.objectInWorld) {
        // A set flag does not mean the pose differs. Leaving early avoids waking everything that
        // rests on a static collider that has not really moved.
        if (st.object->getWorldTransform() == ColliderPose(c)) return;
        SyncOwnObject(c);
        if (st.holder.kind == Holder::Kind::Static) WakeTouching(*st.object);
        return;
    }
    // childIndex is -1 when the body uses this shape directly; the collider then moves with the
    // body, and SyncBody has already dealt with it.
    if (!st.owner || st.childIndex < 0) return;
    BodyState& bs = St(*st.owner);
    // A dirty body gets fresh local poses for all its children in RebuildBody, so changing the old
    // compound would be pointless.
    if (bs.dirty || !bs.compound) return;
    btTransform local = LocalPose(c, *st.owner);
    // An exact comparison works only because LocalPose repeats bit for bit. Any rounding noise
    // would wake the body whenever it moved.
    if (bs.compound->getChildTransform(st.childIndex) == local) return;
    bs.compound->updateChildTransform(st.childIndex, local, true);
    if (bs.inBullet) {
        _world.updateSingleAabb(&bs.body);
        if (!st.owner->IsKinematic()) bs.body.activate(true);
    }
}

void PhysicsWorld::Impl::SyncTransforms() {
    for (Rigidbody* rb : _bodies)
        if (rb->transform().HasChangedForPhysics()) SyncBody(*rb);
    // A collider on a body's own object shares its transform: clear flags only after both loops.
    for (std::size_t i = 0; i < _colliderTransforms.size(); ++i) {
        if (!_colliderTransforms[i]->HasChangedForPhysics()) continue;
        SyncCollider(*_colliders[i]);
        _colliderTransforms[i]->ClearChangedForPhysics();
    }
    Flush();
    // Covers bodies without any collider, whose flags the loop above does not reach.
    for (Rigidbody* rb : _bodies) rb->transform().ClearChangedForPhysics();
}

void PhysicsWorld::Impl::PrepareBodies(float dt) {
    for (Rigidbody* rb : _bodies) {
        BodyState& bs = St(*rb);
        btRigidBody& b = bs.body;
        if (bs.pending) {
            if (!rb->IsKinematic()) {
                // SetMass raises smaller values to 1e-6, which keeps this division away from zero.
                float inverseMass = 1.0f / rb->Mass();
                // Force and acceleration act over the step, impulse and velocity change at once;
                // only force and impulse are divided by mass. With mass 2, dt 0.02, force 10 and
                // impulse 4 this gives 10 * 0.5 * 0.02 + 4 * 0.5 = 2.1.
                Vector3 dv = (bs.force * inverseMass + bs.acceleration) * dt + bs.impulse * inverseMass + bs.velocityChange;
                // The product works per axis, so a frozen axis gains no speed.
                b.setLinearVelocity(b.getLinearVelocity() + ToBt(dv) * b.getLinearFactor());
            }
            // Cleared for kinematic bodies too: forces collected before the switch to kinematic
            // are dropped, not saved for later.
            bs.force = bs.acceleration = bs.impulse = bs.velocityChange = Vector3::Zero();
            bs.pending = false;
        }
        // Taken before the solver runs. WriteBack needs the old activity, and the velocity is the
        // one from before any contact of this step changed it.
        bs.activeBefore = b.isActive();
        bs.velocityBefore = FromBt(b.getLinearVelocity());
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (Rigidbody* rb : _bodies) {
        BodyState& bs = St(*rb);
        // A body that falls asleep during this step was active before it, so its last pose is
        // still written. Kinematic bodies are left out because there the transform leads and
        // Bullet follows.
        if (!bs.inBullet || rb->IsKinematic() || (!bs.activeBefore && !bs.body.isActive())) continue;
        const btTransform& pose = bs.body.getWorldTransform();
        rb->transform().SetWorldPoseFromPhysics(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Must come after the body's transform is written, since a trigger's pose is computed from
        // the transforms.
        for (Collider* t : bs.triggers) SyncOwnObject(*t);
        // Nothing but this write-back has moved them since the step began.
        for (Collider* c : bs.solids) c->transform().ClearChangedForPhysics();
        for (Collider* t : bs.triggers) t->transform().ClearChangedForPhysics();
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    SyncTransforms();
    // With no time to pass, moved transforms are still brought into Bullet, but there is no tick
    // and no notice goes out.
    if (dt <= 0) return;
    PrepareBodies(dt);
    _found.clear();
    _contacts.clear();
    // With 0 substeps Bullet takes one step of exactly dt instead of dividing time into fixed
    // ticks, so the tick callbacks do not run several times per call.
    _world.stepSimulation(dt, 0);
    WriteBack();
    DeriveTriggerChanges();
    DeriveCollisionEnters();
    DispatchNotices();
}

void PhysicsWorld::Impl::BeforeTick() {
    // A trigger's manifold would keep stale points near its surface; start from nothing so
    // "inside" means overlapping in this step.
    for (int i = 0, n = _dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
        // Only pairs with a side that has no contact response are emptied. Solid pairs keep their
        // points, from which the solver starts its next solution.
        if (m->getNumContacts() > 0 && (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()))
            m->clearManifold();
    }
}

// ---------------------------------------------------------------------------------------
// Public faces

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
// Defaulted here rather than in the class, because destroying the unique_ptr needs the complete
// Impl type.
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
Vector3 PhysicsWorld::Gravity() const { return _impl->Gravity(); }
void PhysicsWorld::SetGravity(Vector3 gravity) { _impl->SetGravity(gravity); }
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) { _impl->IgnoreCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // A collider is never reported as ignoring itself, matching IgnoreCollision, which does
    // nothing for such a pair.
    return &a != &b && _impl->IsIgnored(a.InstanceId(), b.InstanceId());
}
std::size_t PhysicsWorld::ColliderCount() const { return _impl->ColliderCount(); }
std::size_t PhysicsWorld::BodyCount() const { return _impl->BodyCount(); }

// The static calls go to the world of whichever engine is current at the time of the call.
Vector3 Physics::Gravity() { return Engine::Current().Physics().Gravity(); }
void Physics::SetGravity(Vector3 gravity) { Engine::Current().Physics().SetGravity(gravity); }
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { Engine::Current().Physics().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return Engine::Current().Physics().GetIgnoreCollision(a, b);
}

}  // namespace engine
