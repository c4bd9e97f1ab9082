/*
 * Holds one attempt's seconds and stars and has GameData save them. LevelWin starts from one star,
 * lets Multiply raise it by the time, and saves the stars before the best time. LevelProgress
 * reads both numbers back from here, so they have to be set before UpdateStars or UpdateScore is
 * called.
 */
#include "progress/ScoreManager.h"

#include <cstddef>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "platform/Debug.h"
#include "progress/GameData.h"
#include "progress/ScreenLink.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

ScoreManager* ScoreManager::Instance() { return FindInstance(_instance); }

void ScoreManager::ResetStatics() { _instance = nullptr; }

void ScoreManager::Init() { Debug::Log("ScoreManager Init"); }

void ScoreManager::SetCoins(int coins) {
    // Set before the two calls below, because the count is read back through Coins() when it is
    // stored.
    _coins = coins;
    if (GameData* data = GameData::Instance()) data->WriteCoins();
    if (ScreenLink* screens = ScreenLink::Find()) screens->UpdateCoins();
}

void ScoreManager::Reset() {
    SetLevelStatus(0);
    ShowCoin = true;
    SetCurrentScore(0);
    // With status 0 this lifts a stored -1 to 0 and leaves any higher star count alone.
    UpdateStars();
}

void ScoreManager::LevelWin() {
    SetLevelStatus(1);
    Multiply();
    UpdateScore();
}

void ScoreManager::Multiply() {
    const SettingsManager* settings = SettingsManager::Instance();
    std::optional<SettingsManager::StarBorder> border = settings ? settings->GetStarBorder() : std::nullopt;
    if (!border) {
        // The catalogue check at load keeps this from happening; a win still counts.
        Debug::Log("ScoreManager: no star borders for \"{}\", scoring one star", GameManager::LevelName());
    } else {
        const auto [two, three] = *border;
        // Less time is better, so the tighter border is tested first. With borders 90 and 75, a
        // time of 75 earns three stars, 76 to 90 two, and 91 keeps the one star from LevelWin.
        if (CurrentScore() <= three) {
            SetLevelStatus(3);
            // Read before UpdateStars raises it: the gold mark is for the first three-star win.
            const GameData* data = GameData::Instance();
            const int level = GameManager::CurrentLevel();
            const bool hadThree = data && level >= 0 && static_cast<std::size_t>(level) < data->LevelStars().size() &&
                                  data->LevelStars()[static_cast<std::size_t>(level)] == 3;
            ShowCoin = !hadThree;
        } else if (CurrentScore() <= two) {
            SetLevelStatus(2);
        }
    }
    UpdateStars();
}

void ScoreManager::UpdateStars() {
    if (GameData* data = GameData::Instance()) data->UpdateStars();
}

void ScoreManager::UpdateScore() {
    if (GameData* data = GameData::Instance()) data->UpdateScore();
}

}  // namespace tiltmaze
