/*
 * Answers both questions from the settings singleton on every call, falling back to 0 levels and
 * 13 stars when there is none.
 */
#include "progress/LevelCatalogue.h"

#include <algorithm>

#include "progress/SettingsManager.h"

namespace tiltmaze {

int LevelCatalogue::Size() {
    const SettingsManager* settings = SettingsManager::Instance();
    return settings ? std::max(settings->LevelCount(), 0) : 0;
}

int LevelCatalogue::GroupStarsNeeded() {
    const SettingsManager* settings = SettingsManager::Instance();
    return settings ? settings->groupStarsNeeded : 13;
}

}  // namespace tiltmaze
