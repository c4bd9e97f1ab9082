// The level selection: pages of level buttons with the stars earned, turned to the page
// of the current level on entry and paged round by the arrow buttons; and the word on a
// level that could not be opened.
#pragma once

#include <string>
#include <vector>

#include "core/Game.h"
#include "platform/Object.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

namespace tiltmaze {

class ScreenTable;

class LevelSelectScreen {
public:
    void Show(const ScreenTable& screens, const std::vector<Ref<GameObject>>& levelBtnGroups);
    // Turns `dir` pages on, round past either end; false when there are no pages.
    bool GroupChange(const ScreenTable& screens, const std::vector<Ref<GameObject>>& levelBtnGroups, int dir);

    int CurrentPage() const { return _currentBtnGroup; }
    // Shown once, at the next entry.
    void ShowLevelError(std::string message) { _levelError = std::move(message); }

private:
    int _currentBtnGroup = 0;
    Ref<UILabel> starsLabel;
    std::string _levelError;
};

}  // namespace tiltmaze
