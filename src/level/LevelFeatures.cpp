#include "level/LevelFeatures.h"

#include "core/GameManager.h"
#include "level/LevelMain.h"

namespace tiltmaze {

namespace {

// The flag of `feature` on the game or on the level: both carry the same three.
template <class Flags>
bool FlagOf(const Flags& flags, LevelFeature feature) {
    switch (feature) {
        case LevelFeature::Keys:
            return flags.keys;
        case LevelFeature::Bolts:
            return flags.bolts;
        case LevelFeature::Gems:
            return flags.gems;
    }
    return false;
}

}  // namespace

bool IsLevelFeatureOn(LevelFeature feature) {
    const LevelMain* level = LevelMain::Instance();
    const GameManager* gm = GameManager::Instance();
    return (gm && FlagOf(*gm, feature)) || (level && FlagOf(*level, feature));
}

}  // namespace tiltmaze
