// The score of the level attempt in progress, and the stars a won attempt earns. A level's
// score is its time in whole seconds; the star borders of the settings turn it into stars.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class ScoreManager : public Component {
public:
    // Coins are endless in this game: the count never moves from this.
    static constexpr int kCoinCount = 999;

    // Find only: the first ScoreManager in the loaded scenes, or none.
    static ScoreManager* Instance();

    void Init();
    // Clears the attempt; the level counts as reached from its first load.
    void Reset();
    // Scores a won attempt: stars from the time, then the saved stars and best time.
    void LevelWin();
    void Multiply();
    void UpdateStars();
    void UpdateScore();

    int CurrentScore() const { return _currentScore; }
    void SetCurrentScore(int seconds) { _currentScore = seconds; }
    // 0 = no result yet, 1 to 3 = won with that many stars.
    int LevelStatus() const { return _levelStatus; }
    void SetLevelStatus(int status) { _levelStatus = status; }
    int Coins() const { return _coins; }
    // Saves the count and refreshes the coin label where one is shown.
    void SetCoins(int coins);

    static void ResetStatics();

    // False when a three-star win repeats one the level already had.
    bool ShowCoin = true;

private:
    static inline Ref<ScoreManager> _instance;
    int _currentScore = 0;
    int _levelStatus = 0;
    int _coins = kCoinCount;
};

}  // namespace tiltmaze
