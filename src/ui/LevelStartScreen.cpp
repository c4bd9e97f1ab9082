/*
 * Puts the level text and the current level's picture on the start screen, in two separate calls
 * that each look the screen up.
 */
#include "ui/LevelStartScreen.h"

#include <cstddef>

#include "core/GameManager.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "progress/SettingsManager.h"
#include "ui/LevelPreview.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

void LevelStartScreen::Show(const ScreenTable& screens, const std::string& levelText) {
    GameObject* start = screens.Screen("Level_Start");
    ScreenTable::Show(start);
    if (GameObject* info = ScreenTable::Child(start, "LevelInfo"))
        if (auto* l = info->GetComponent<UILabel>()) l->SetText(levelText);
}

void LevelStartScreen::DisplayLevelTexture(const ScreenTable& screens) {
    const auto& levels = SettingsManager::Instance()->LevelData;
    int level = GameManager::CurrentLevel();
    // The range check keeps the name lookup within the list. A level outside it, such as -1, skips
    // the log line, but the preview is still asked for.
    if (level >= 0 && level < static_cast<int>(levels.size()))
        Debug::Log("LevelName in Preview" + levels[static_cast<std::size_t>(level)].levelName);
    LevelPreview::Show(screens.Screen("Level_Start"), level);
}

}  // namespace tiltmaze
