/*
 * Fills the level selection on entry and pages through it. Show activates the children of the
 * screen, lights the stars with one index running over all the button pages, then opens the page
 * that holds the level given by LevelToShow. GroupChange turns on from the page Show left in
 * `_currentBtnGroup`. Both take the pages as a list, whose order is the page order.
 */
#include "ui/LevelSelectScreen.h"

#include <algorithm>
#include <cstddef>

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/SettingsManager.h"
#include "ui/ScreenTable.h"

namespace tiltmaze {

namespace {

// The star sprites under each level button, lit up to the stars its level has.
void ShowStars(GameObject& page, const std::vector<int>& stars, int& k) {
    for (Transform* bt : page.transform().Children()) {
        if (!bt->gameObject().CompareTag("Select")) continue;
        // `k` is the caller's and starts at -1, so the first tagged button is level 0 and the
        // count carries on from page to page. The buttons must therefore stand in level order; an
        // untagged child takes no number.
        ++k;
        // A button past the end of the list gets -1 and lights nothing.
        int s = k < static_cast<int>(stars.size()) ? stars[static_cast<std::size_t>(k)] : -1;
        for (Transform* d : bt->Children()) {
            std::vector<UISprite*> sprites;
            d->gameObject().GetComponentsInChildren<UISprite>(sprites, true);
            int i = 1;
            for (UISprite* sprite : sprites) {
                // `i` counts the sprites from 1: with 2 stars the first two are lit and the third
                // is dark.
                bool lit = s >= 1 && s >= i;
                sprite->gameObject().SetActive(lit);
                sprite->SetEnabled(lit);
                ++i;
            }
        }
    }
}

// The level whose page opens: the one previewed, else the current one, else the one of
// the last session.
int LevelToShow() {
    int level = GameManager::LevelPreviewed() != -1 ? GameManager::LevelPreviewed() : GameManager::CurrentLevel();
    // The last session counts only when neither other level is set. If it is -1 too, -1 is
    // returned and Show clamps it to the first page.
    if (GameManager::LevelPreviewed() == -1 && GameManager::CurrentLevel() == -1 && GameData::LastSessionLevel() != -1)
        level = GameData::LastSessionLevel();
    return level;
}

}  // namespace

void LevelSelectScreen::Show(const ScreenTable& screens, const std::vector<Ref<GameObject>>& levelBtnGroups) {
    GameObject* select = screens.Screen("Level_Select");
    if (!select) return;
    select->SetActive(true);
    const auto& stars = GameData::Instance()->LevelStars();
    int k = -1;
    for (Transform* child : select->transform().Children()) {
        GameObject& c = child->gameObject();
        if (c.Name().find("More_Level") != std::string::npos) continue;
        c.SetActive(true);
        if (auto* button = c.GetComponent<UIButton>()) button->SetInteractable(true);
        if (c.Name().find("Btns") != std::string::npos) ShowStars(c, stars, k);
        if (c.Name() == "Txt_Stars_Needed") starsLabel = c.GetComponent<UILabel>();
        if (c.Name() == "Txt_Level_Error") {
            if (auto* label = c.GetComponent<UILabel>()) label->SetText(_levelError);
            // Must follow the general activation above, which would otherwise leave an empty error
            // label active.
            c.SetActive(!_levelError.empty());
        }
    }
    // Cleared once shown, so the message does not return at the next entry. When the screen is
    // missing, the early return keeps it.
    _levelError.clear();
    int level = LevelToShow();
    int pages = static_cast<int>(levelBtnGroups.size());
    // A page holds one group of levels, however many pages the catalogue fills.
    const int perPage = GameData::groupSize;
    // With 15 levels to a page, level 32 gives page 2; if there are only two pages, the clamp
    // makes it page 1.
    _currentBtnGroup = perPage > 0 && pages > 0 ? std::clamp(level / perPage, 0, pages - 1) : 0;
    for (int i = 0; i < pages; ++i)
        if (auto& page = levelBtnGroups[static_cast<std::size_t>(i)]) {
            // The open page is not activated here; it relies on the loop over the children having
            // done so.
            if (i != _currentBtnGroup)
                page->SetActive(false);
            else if (starsLabel)
                starsLabel->SetText("");
        }
}

bool LevelSelectScreen::GroupChange(const ScreenTable& screens, const std::vector<Ref<GameObject>>& levelBtnGroups,
                                    int dir) {
    int n = static_cast<int>(levelBtnGroups.size());
    if (n == 0) return false;
    int g = _currentBtnGroup + dir;
    // Of four pages, 3 + 1 wraps to 0 and 0 - 1 wraps to 3. A longer step past an end also lands
    // on the first or last page, not further round.
    if (g >= n) g = 0;
    if (g < 0) g = n - 1;
    _currentBtnGroup = g;
    for (int i = 0; i < n; ++i)
        if (auto& page = levelBtnGroups[static_cast<std::size_t>(i)]) page->SetActive(i == g);
    if (GameObject* label = ScreenTable::Child(screens.Screen("Level_Select"), "Txt_Stars_Needed")) {
        starsLabel = label->GetComponent<UILabel>();
        if (starsLabel) starsLabel->SetText("");
    }
    return true;
}

}  // namespace tiltmaze
