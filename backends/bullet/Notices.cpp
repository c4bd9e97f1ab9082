// Trigger and collision notices: read from Bullet's manifolds after the tick, compared with
// the previous step, and sent in the order Physics.h documents.
#include <algorithm>

#include "BulletPhysics.h"
#include "platform/GameObject.h"

namespace engine {

using detail::FromBt;
using detail::Holder;
using detail::PhysicsAccess;

namespace {

// There is no null check, so each object whose manifolds get here must carry a Holder as its user
// pointer.
const Holder& HolderOf(const btCollisionObject& o) { return *static_cast<const Holder*>(o.getUserPointer()); }

Rigidbody* OwnerOf(const Collider& c) { return PhysicsAccess::State(c).owner; }

// Uses the velocity saved before the solver changed it, so impacts report the arriving speed. A
// collider without a body counts as standing still.
Vector3 VelocityBefore(const Collider& c) {
    Rigidbody* rb = OwnerOf(c);
    return rb ? PhysicsAccess::State(*rb).velocityBefore : Vector3::Zero();
}

// Calls f on each component of the object that may receive notices, stopping as soon as the
// notice no longer holds (a handler ended the pair).
template <class Alive, class F>
void Deliver(GameObject& go, Alive&& alive, F&& f) {
    const auto& components = go.Components();
    // Indexing and rereading the size keep the loop valid when a handler adds components. Activity
    // is checked again for each one, because an earlier handler may have disabled it or the
    // object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!alive()) return;
        Component& c = *components[i];
        if (c.IsActiveAndEnabled() && go.ActiveInHierarchy()) f(c);
    }
}

}  // namespace

// Only collects: each contact point appends an entry, so a pair can appear several times until the
// Derive methods sort and merge them.
void PhysicsWorld::Impl::AfterTick() {
    for (int i = 0, n = _dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        bool trigger = HolderOf(*m->getBody0()).kind == Holder::Kind::Trigger ||
                       HolderOf(*m->getBody1()).kind == Holder::Kind::Trigger;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet's own predictive contacts carry no colliders and are skipped.
            Collider* c0 = SlotCollider(pt.m_index0);
            Collider* c1 = SlotCollider(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            float distance = pt.getDistance();
            if (trigger) {
                // A trigger needs real overlap; surfaces that merely meet at distance 0 do not
                // count.
                if (distance >= 0) continue;
                // When both are triggers, the lower id takes the trigger role, so the pair has one
                // key whichever order Bullet reports: ids 7 and 4 give trigger 4, other 7.
                bool firstIsTrigger = c0->IsTrigger() && (!c1->IsTrigger() || c0->InstanceId() < c1->InstanceId());
                Collider* t = firstIsTrigger ? c0 : c1;
                Collider* o = firstIsTrigger ? c1 : c0;
                _found.push_back({t->InstanceId(), o->InstanceId(), t, o, false});
                continue;
            }
            // Contacts are ordered by id as well. If c0 has id 9 and c1 has id 5, then a is c1,
            // the two points trade places and the normal is negated, so it still runs from b
            // towards a.
            bool swap = c1->InstanceId() < c0->InstanceId();
            Vector3 onA = FromBt(pt.m_positionWorldOnA);
            Vector3 onB = FromBt(pt.m_positionWorldOnB);
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from B towards A
            Contact c;
            c.a = swap ? c1 : c0;
            c.b = swap ? c0 : c1;
            c.lo = c.a->InstanceId();
            c.hi = c.b->InstanceId();
            // Bullet stops an arriving body a little short of the surface, so the step that
            // pushed counts too: that is the impact, with the velocities from before it.
            c.close = distance <= PhysicsWorld::kTouchDistance || pt.getAppliedImpulse() > 0;
            c.distance = distance;
            c.onA = swap ? onB : onA;
            c.onB = swap ? onA : onB;
            c.normal = swap ? -normal : normal;
            // Points that are not close are recorded too, because DeriveCollisionEnters needs them
            // to keep a touching pair alive.
            _contacts.push_back(c);
        }
    }
}

void PhysicsWorld::Impl::DeriveTriggerChanges() {
    std::sort(_found.begin(), _found.end());
    // Unique only merges neighbours, so it relies on the sort above.
    _found.erase(std::unique(_found.begin(), _found.end(), [](const TriggerPair& a, const TriggerPair& b) { return a.SameKey(b); }),
                 _found.end());
    _insideNext.clear();
    _exits.clear();
    _enters.clear();
    std::size_t i = 0, j = 0;
    // Walks both sorted lists in step. With A and B inside before and B and C found now, A exits,
    // B carries on and C enters, leaving B and C in order for the binary searches later.
    while (i < _inside.size() || j < _found.size()) {
        if (j == _found.size() || (i < _inside.size() && _inside[i] < _found[j])) {
            // An Exit is owed only if the Enter was sent.
            if (_inside[i].entered) _exits.push_back(_inside[i]);
            ++i;
        } else if (i == _inside.size() || _found[j] < _inside[i]) {
            _insideNext.push_back(_found[j]);
            _enters.push_back(_found[j]);
            ++j;
        } else {
            // Keeps the old entry rather than the found one, whose entered flag is false;
            // otherwise the Enter would be sent again each step.
            _insideNext.push_back(_inside[i]);
            if (!_inside[i].entered) _enters.push_back(_inside[i]);
            ++i;
            ++j;
        }
    }
    _inside.swap(_insideNext);
    // Includes pairs that are new this step, so they get a Stay right after their Enter.
    _stays.assign(_inside.begin(), _inside.end());
}

void PhysicsWorld::Impl::DeriveCollisionEnters() {
    // Deepest point first within each pair.
    std::sort(_contacts.begin(), _contacts.end(), [](const Contact& a, const Contact& b) {
        if (a.lo != b.lo) return a.lo < b.lo;
        if (a.hi != b.hi) return a.hi < b.hi;
        return a.distance < b.distance;
    });
    _touchingNext.clear();
    _collisionEnters.clear();
    for (std::size_t i = 0; i < _contacts.size();) {
        std::size_t j = i;
        bool close = false;
        // Finds the end of this pair's run. One close point is enough for the whole pair, and
        // after the sort _contacts[i] is its deepest point: of distances 0.01 and -0.02, the
        // latter is reported.
        for (; j < _contacts.size() && _contacts[j].lo == _contacts[i].lo && _contacts[j].hi == _contacts[i].hi; ++j)
            close = close || _contacts[j].close;
        PairKey key{_contacts[i].lo, _contacts[i].hi};
        bool was = std::binary_search(_touching.begin(), _touching.end(), key);
        // Touching from the first close contact until Bullet has dropped every point.
        if (close || was) _touchingNext.push_back(key);
        // A touching pair that drifts apart and closes again while Bullet keeps a point sends no
        // second Enter. Keys are added in sorted order, which the binary search on _touching
        // needs.
        if (close && !was) _collisionEnters.push_back(_contacts[i]);
        i = j;
    }
    _touching.swap(_touchingNext);
}

// Turns false in the middle of dispatch when a handler unregisters either collider, since
// Unregister removes its pairs from _inside.
bool PhysicsWorld::Impl::StillInside(const TriggerPair& key) const {
    auto it = std::lower_bound(_inside.begin(), _inside.end(), key);
    return it != _inside.end() && it->SameKey(key);
}

bool PhysicsWorld::Impl::StillTouching(const PairKey& key) const {
    return std::binary_search(_touching.begin(), _touching.end(), key);
}

void PhysicsWorld::Impl::DispatchNotices() {
    // Exits skip the inside check, because these pairs have already left _inside.
    for (const TriggerPair& p : _exits) SendTrigger(TriggerEvent::Exit, p, OwnerOf(*p.otherCollider), false);
    for (const TriggerPair& p : _enters) {
        auto it = std::lower_bound(_inside.begin(), _inside.end(), p);
        if (it == _inside.end() || !it->SameKey(p)) continue;  // ended by an earlier handler
        // Set before sending: if the handler disables a collider of this pair, Unregister sees the
        // flag and sends the Exit. The iterator must not be used after the call, as handlers can
        // change _inside.
        it->entered = true;
        SendTrigger(TriggerEvent::Enter, p, OwnerOf(*p.otherCollider), true);
    }
    for (const TriggerPair& p : _stays) {
        auto it = std::lower_bound(_inside.begin(), _inside.end(), p);
        // Reads the flag from the live entry, because the copy in _stays was made before the
        // Enters went out.
        if (it == _inside.end() || !it->SameKey(p) || !it->entered) continue;
        SendTrigger(TriggerEvent::Stay, p, OwnerOf(*p.otherCollider), true);
    }
    for (const Contact& c : _collisionEnters) SendCollision(c);
}

// The trigger's object hears first, then the other collider's object, then the object of the
// other's body. The owner is passed in because Unregister calls this after the collider has left
// its body.
void PhysicsWorld::Impl::SendTrigger(TriggerEvent e, const TriggerPair& p, Rigidbody* otherOwner, bool checkInside) {
    auto alive = [&] { return !checkInside || StillInside(p); };
    auto notify = [e](Component& receiver, Collider& other) {
        switch (e) {
            case TriggerEvent::Enter: receiver.OnTriggerEnter(other); break;
            case TriggerEvent::Stay: receiver.OnTriggerStay(other); break;
            case TriggerEvent::Exit: receiver.OnTriggerExit(other); break;
        }
    };
    Collider& trigger = *p.triggerCollider;
    Collider& other = *p.otherCollider;
    Deliver(trigger.gameObject(), alive, [&](Component& c) { notify(c, other); });
    GameObject& otherObject = other.gameObject();
    Deliver(otherObject, alive, [&](Component& c) { notify(c, trigger); });
    // Skipped when collider and body share an object, which would otherwise be told twice.
    if (otherOwner && &otherOwner->gameObject() != &otherObject)
        Deliver(otherOwner->gameObject(), alive, [&](Component& c) { notify(c, trigger); });
}

void PhysicsWorld::Impl::SendCollision(const Contact& contact) {
    PairKey key{contact.lo, contact.hi};
    auto alive = [&] { return StillTouching(key); };
    // Both velocities are read before any handler runs, so the two sides report the same impact.
    Vector3 va = VelocityBefore(*contact.a);
    Vector3 vb = VelocityBefore(*contact.b);
    auto side = [&](Collider& self, Collider& other, Vector3 point, Vector3 normal, Vector3 relative) {
        Collision collision{&other, OwnerOf(other), &other.gameObject(), relative, point, normal};
        Deliver(self.gameObject(), alive, [&](Component& c) { c.OnCollisionEnter(collision); });
        Rigidbody* rb = OwnerOf(self);
        if (rb && &rb->gameObject() != &self.gameObject())
            Deliver(rb->gameObject(), alive, [&](Component& c) { c.OnCollisionEnter(collision); });
    };
    // Each side gets the point on the other collider, a normal towards itself and the other's
    // velocity minus its own. If a falls at (0, -5, 0) onto a static b, a receives (0, 5, 0) and b
    // receives (0, -5, 0).
    side(*contact.a, *contact.b, contact.onB, contact.normal, vb - va);
    side(*contact.b, *contact.a, contact.onA, -contact.normal, va - vb);
}

void PhysicsWorld::Impl::Unregister(Collider& c, bool notify) {
    detail::ColliderState& st = PhysicsAccess::State(c);
    // Makes a second call harmless and guards the slot and list indices used below.
    if (st.world != this) return;
    struct Leaving {
        TriggerPair pair;
        Rigidbody* otherOwner;
    };
    std::vector<Leaving> leaving;
    std::uint64_t id = c.InstanceId();
    auto keep = _inside.begin();
    for (auto it = _inside.begin(); it != _inside.end(); ++it) {
        if (it->trigger == id || it->other == id) {
            // The owner is noted now, before Unplace takes the collider out of its body. Pairs
            // whose Enter was never sent leave silently.
            if (it->entered) leaving.push_back({*it, OwnerOf(*it->otherCollider)});
        } else {
            *keep++ = *it;
        }
    }
    // The compaction keeps the remaining pairs in order, so _inside stays sorted.
    _inside.erase(keep, _inside.end());
    std::erase_if(_touching, [id](const PairKey& k) { return k.lo == id || k.hi == id; });

    Unplace(c);
    Flush();
    // The slot is emptied, so a contact point still carrying its number finds no collider until
    // the slot is reused.
    _slots[static_cast<std::size_t>(st.slot)] = nullptr;
    _freeSlots.push_back(st.slot);
    st.slot = -1;
    if (st.shape) st.shape->setUserIndex(-1);
    // Fills the gap with the last collider, moving the transform list in the same way so both keep
    // matching indices. Removing index 1 of 4 moves entry 3 to 1.
    auto index = static_cast<std::size_t>(st.listIndex);
    Collider* last = _colliders.back();
    _colliders[index] = last;
    _colliderTransforms[index] = _colliderTransforms.back();
    PhysicsAccess::State(*last).listIndex = st.listIndex;
    _colliders.pop_back();
    _colliderTransforms.pop_back();
    // Must follow the update of the moved collider's index, because when c is itself the last
    // entry, that line writes to this same field.
    st.listIndex = -1;
    st.world = nullptr;

    // Everything about it is gone before any handler runs, so a handler may enable it again.
    if (notify)
        for (const Leaving& l : leaving) SendTrigger(TriggerEvent::Exit, l.pair, l.otherOwner, false);
}

}  // namespace engine
