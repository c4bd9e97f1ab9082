/*
 * Points a screen's first texture at the picture named after the level's catalogue entry.
 */
#include "ui/LevelPreview.h"

#include <cstddef>

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

void LevelPreview::Show(GameObject* screen, int level) {
    if (!screen) return;
    auto* texture = screen->GetComponentInChildren<UITexture>();
    const auto& levels = SettingsManager::Instance()->LevelData;
    // The range check must precede the indexing below; a bad level leaves the old picture.
    if (!texture || level < 0 || level >= static_cast<int>(levels.size())) return;
    texture->texturePath = "previews/" + levels[static_cast<std::size_t>(level)].levelName;
    // Uses three quarters of the picture's height, starting a quarter in; the horizontal part is
    // kept.
    texture->uvRect = {texture->uvRect.x, 0.25f, texture->uvRect.width, 0.75f};
}

}  // namespace tiltmaze
