#include "level/BoltRoot.h"

#include "core/GameManager.h"
#include "level/Bolt.h"
#include "level/LevelMain.h"
#include "platform/GameObject.h"

namespace tiltmaze {

void BoltRoot::Start() {
    LevelMain* level = LevelMain::Instance();
    // A level loaded on its own (previews, tools) has no game around it.
    GameManager* gm = GameManager::Instance();
    if (!(gm && gm->bolts) && !(level && level->bolts)) {
        // Bolts are off for this level: none of them may ever strike.
        Destroy(gameObject());
        return;
    }
    std::vector<Bolt*> found;
    gameObject().GetComponentsInChildren(found);
    _bolts.assign(found.begin(), found.end());
}

void BoltRoot::FixedUpdate() {
    for (auto& bolt : _bolts)
        if (bolt) bolt->ExternalUpdate();
}

void BoltRoot::Reset() {
    for (auto& bolt : _bolts)
        if (bolt) bolt->Reset();
}

}  // namespace tiltmaze
