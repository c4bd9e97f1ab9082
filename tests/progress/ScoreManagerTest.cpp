/*
 * Checks how a finish time becomes one to three stars and how the result reaches the saved lists.
 * The fixture puts the score and progress components on one object with a three-level catalogue,
 * and Win() replays the game's sequence of load, time and win. ScoreManager works on the current
 * level and level name held as statics in GameManager, so a test sets these before it scores.
 */
#include <gtest/gtest.h>

#include "app/GameSetup.h"

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Main.h"
#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"

using namespace engine;
using namespace tiltmaze;

namespace {

class ScoreManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiltmaze::ResetGameStatics();
        EngineBackends backends;
        backends.services = std::make_unique<HeadlessServices>("English");
        _engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
        // Replaces the catalogue before Init(), so the saved lists are made for three levels.
        // Their places here are the indices the tests pass to Win().
        SettingsManager::Instance()->SetLevelData({{0, "level10"}, {1, "level150"}, {2, "level12"}});
        GameObject& go = GameObject::Create("Progress");
        _score = &go.AddComponent<ScoreManager>();
        _data = &go.AddComponent<GameData>();
        _data->Init();
    }
    void TearDown() override {
        _engine.reset();
        tiltmaze::ResetGameStatics();
    }

    // A level load followed by a win in `seconds`, as the game flow drives it.
    void Win(int level, int seconds) {
        GameManager::SetCurrentLevel(level);
        GameManager::SetLevelName(SettingsManager::Instance()->LevelData[static_cast<std::size_t>(level)].levelName);
        // Reset() sets the time back to 0, so it has to come before SetCurrentScore().
        _score->Reset();
        _score->SetCurrentScore(seconds);
        _score->LevelWin();
    }

    std::unique_ptr<Engine> _engine;
    ScoreManager* _score = nullptr;
    GameData* _data = nullptr;
};

TEST_F(ScoreManagerTest, BordersIncludeTheBorderItself) {
    struct Case {
        int level;
        int seconds;
        int stars;
    };
    // level10 has borders (90, 75); level150 (15, 25) has no time that earns two stars.
    const std::vector<Case> cases = {
        {0, 75, 3}, {0, 76, 2}, {0, 90, 2}, {0, 91, 1}, {1, 20, 3}, {1, 25, 3}, {1, 26, 1}, {1, 15, 3},
    };
    // The second border is the one for three stars, and it decides first: on level150, 20 s is
    // over 15 but within 25 and earns three, while 26 s is over both and earns one.
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " in " << c.seconds << " s");
        Win(c.level, c.seconds);
        EXPECT_EQ(_score->LevelStatus(), c.stars);
    }
}

TEST_F(ScoreManagerTest, GoldMarkOnlyForTheFirstThreeStarWin) {
    Win(2, 60);
    EXPECT_EQ(_score->LevelStatus(), 3);
    EXPECT_TRUE(_score->ShowCoin);
    // A weaker win in between does not bring the mark back: the saved three stars still count when
    // the level is won with three again.
    Win(2, 70);
    EXPECT_EQ(_score->LevelStatus(), 2);
    Win(2, 50);
    EXPECT_EQ(_score->LevelStatus(), 3);
    EXPECT_FALSE(_score->ShowCoin);
    EXPECT_EQ(_data->LevelScores()[2], 50);
    EXPECT_EQ(_data->LevelStars()[2], 3);
    EXPECT_EQ(_score->Coins(), ScoreManager::kCoinCount) << "wins never touch the endless coins";
}

TEST_F(ScoreManagerTest, ResetClearsTheAttemptAndMarksTheLevelReached) {
    // Three levels all fall in the first group, which starts open, so level 2 is shut by hand to
    // show Reset() raising it from -1 to 0.
    _data->OverrideStars("0x0x-1");
    GameManager::SetCurrentLevel(2);
    _score->SetLevelStatus(3);
    _score->SetCurrentScore(44);
    _score->ShowCoin = false;
    _score->Reset();
    EXPECT_EQ(_score->LevelStatus(), 0);
    EXPECT_EQ(_score->CurrentScore(), 0);
    EXPECT_TRUE(_score->ShowCoin);
    EXPECT_EQ(_data->LevelStars()[2], 0);
}

TEST_F(ScoreManagerTest, LevelWithoutBordersStillCountsAsWon) {
    GameManager::SetCurrentLevel(0);
    GameManager::SetLevelName("level-nobody-made");
    LogCapture log;
    _score->SetCurrentScore(5);
    _score->LevelWin();
    // With no borders to compare against, a win is still worth one star, and the log tells that
    // the borders were not found.
    EXPECT_EQ(_score->LevelStatus(), 1);
    EXPECT_EQ(_data->LevelStars()[0], 1);
    EXPECT_TRUE(log.Contains("no star borders"));
}

TEST_F(ScoreManagerTest, ScoringWithoutACurrentLevelChangesNothing) {
    // A copy, not a reference, so it keeps the values from before the scoring calls.
    const std::vector<int> stars = _data->LevelStars();
    GameManager::SetCurrentLevel(-1);
    _score->Reset();
    _score->LevelWin();
    EXPECT_EQ(_data->LevelStars(), stars);
}

}  // namespace
