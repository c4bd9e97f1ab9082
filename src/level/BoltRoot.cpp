#include "level/BoltRoot.h"

#include "level/Bolt.h"
#include "level/LevelFeatures.h"
#include "platform/GameObject.h"

namespace tiltmaze {

void BoltRoot::Start() {
    if (!IsLevelFeatureOn(LevelFeature::Bolts)) {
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
