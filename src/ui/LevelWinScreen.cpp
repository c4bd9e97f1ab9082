/*
 * Builds the win screen from the result held by ScoreManager, which must be final before Show is
 * called: the status sets the stars and the gold mark, the score is the time in seconds. A random
 * level's picture follows, then the pointer is freed and the blocker shown.
 */
#include "ui/LevelWinScreen.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "ui/LevelPreview.h"
#include "ui/ScreenTable.h"
#include "ui/TiltCursor.h"

namespace tiltmaze {

void LevelWinScreen::Show(const ScreenTable& screens) {
    GameObject* win = screens.Screen("Level_Win");
    if (!win) return;
    win->SetActive(true);
    ScoreManager* score = ScoreManager::Instance();
    GameData* data = GameData::Instance();
    for (Transform* child : win->transform().Children()) {
        GameObject& c = child->gameObject();
        // On the last level there is nothing to continue to: with 45 levels, 44 + 1 equals 45 and
        // the button is left as it was, not activated.
        if (c.Name() == "Btn_Continue" && GameManager::CurrentLevel() + 1 == static_cast<int>(data->LevelStars().size()))
            continue;
        c.SetActive(true);
        if (c.Name() == "Starholder") {
            std::vector<UISprite*> sprites;
            c.GetComponentsInChildren<UISprite>(sprites, true);
            int i = 1;
            for (UISprite* s : sprites) {
                s->gameObject().SetActive(true);
                // All star objects are active and the sprite component makes the difference:
                // status 2 enables the first two and disables the third.
                s->SetEnabled(score->LevelStatus() >= 1 && score->LevelStatus() >= i);
                ++i;
            }
        }
        // Overrides the activation above, so the order matters.
        if (c.Name() == "Golds") c.SetActive(score->LevelStatus() == 3 && score->ShowCoin);
    }
    DisplayRandomPreview(screens);
    int t = score->CurrentScore();
    std::string text = Localization::Get("wintext");
    std::string minutes = fmt::format("{:02}:{:02}", t / 60, t % 60);
    // 8 is the length of "#minutes". A score of 83 puts "01:23" in its place; a text without the
    // marker is shown unchanged.
    if (auto pos = text.find("#minutes"); pos != std::string::npos) text.replace(pos, 8, minutes);
    if (auto* label = win->GetComponentInChildren<UILabel>()) label->SetText(text);
    TiltCursor::Free();
    if (GameObject* b = screens.Screen("Blocker")) ScreenTable::Show(b);
}

void LevelWinScreen::DisplayRandomPreview(const ScreenTable& screens) {
    int r = Random::Range(0, static_cast<int>(SettingsManager::Instance()->LevelData.size()));
    GameObject* win = screens.Screen("Level_Win");
    LevelPreview::Show(win, r);
    // `r` counts from 0 and players count from 1, so 4 reads "Level 5".
    if (GameObject* caption = ScreenTable::Child(win, "Txt_Preview"))
        if (auto* l = caption->GetComponent<UILabel>())
            l->SetText("Level " + std::to_string(r + 1) + " " + Localization::Get("preview"));
}

}  // namespace tiltmaze
