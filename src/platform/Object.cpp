/*
 * Keeps Refs correct through destruction and cloning. Each object has a Lifeline that its Refs
 * count, freed by whichever goes last, the object or the last Ref. During cloning, the thread's
 * active CloneMap pairs original Lifelines with reserved ones, so a copied Ref can be redirected
 * before its target's clone exists; the constructors then claim the reserved ones.
 */
#include "platform/Object.h"

#include "platform/CloneMap.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
thread_local detail::CloneMap* g_cloneMap = nullptr;
}  // namespace

namespace detail {

CloneMap* ActiveCloneMap() { return g_cloneMap; }

Lifeline* RemapForClone(Lifeline* original) {
    if (!g_cloneMap || !original) return original;
    for (auto& [from, to] : g_cloneMap->pairs)
        if (from == original) return to;
    return original;
}

void ReleaseLifeline(Lifeline* l) {
    if (!l) return;
    if (--l->refs == 0 && !l->object) delete l;
}

// Maps nest: each one puts back its predecessor when destroyed, so they must end in reverse order
// of creation.
CloneMap::CloneMap() : _previous(g_cloneMap) { g_cloneMap = this; }

CloneMap::~CloneMap() {
    g_cloneMap = _previous;
    // Lifelines reserved for clones that were never created (a component that cannot be
    // copied) must not leak.
    for (auto& [from, to] : pairs)
        if (!to->object && to->refs == 0) delete to;
}

Lifeline* CloneMap::Reserve(const Object& original) {
    auto* l = new Lifeline;
    pairs.emplace_back(original._lifeline, l);
    return l;
}

Lifeline* CloneMap::Take(const Object& original) {
    for (auto& [from, to] : pairs)
        if (from == original._lifeline) return to;
    return nullptr;
}

}  // namespace detail

Object::Object() : _lifeline(nullptr), _instanceId(g_nextInstanceId++) {
    if (g_cloneMap) _lifeline = g_cloneMap->pendingForNext;
    if (_lifeline) {
        // Cleared so that the next default-constructed object does not claim the same Lifeline.
        g_cloneMap->pendingForNext = nullptr;
    } else {
        _lifeline = new detail::Lifeline;
    }
    _lifeline->object = this;
}

Object::Object(const Object& other) : _lifeline(nullptr), _instanceId(g_nextInstanceId++) {
    if (g_cloneMap) _lifeline = g_cloneMap->Take(other);
    if (!_lifeline) _lifeline = new detail::Lifeline;
    _lifeline->object = this;
}

Object::~Object() {
    _lifeline->object = nullptr;
    if (_lifeline->refs == 0) delete _lifeline;
}

}  // namespace engine
