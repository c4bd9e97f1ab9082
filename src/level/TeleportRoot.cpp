/*
 * Gathers the teleporters below its object into a group and draws random partners from it.
 */
#include "level/TeleportRoot.h"

#include "level/TeleportCollision.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace tiltmaze {

void TeleportRoot::Start() {
    std::vector<TeleportCollision*> found;
    gameObject().GetComponentsInChildren(found);
    _teleporter.assign(found.begin(), found.end());
    // The list must be filled before this loop, since Initialise may draw a target from it at
    // once.
    for (TeleportCollision* t : found) t->Initialise(this);
}

TeleportCollision* TeleportRoot::GetRandomTarget(const TeleportCollision* starter) const {
    // Redrawing until another one comes up would never end in a group of one.
    bool another = false;
    for (const auto& t : _teleporter)
        if (t && t.Get() != starter) another = true;
    if (!another) return nullptr;
    const int n = static_cast<int>(_teleporter.size());
    // Empty entries and the starter are drawn again; the check above found an entry that can be
    // returned.
    for (;;) {
        TeleportCollision* drawn = _teleporter[static_cast<std::size_t>(Random::Range(0, n))].Get();
        if (drawn && drawn != starter) return drawn;
    }
}

}  // namespace tiltmaze
