/*
 * Drives the whole game headless, by events sent to the game manager and by simulated key presses
 * and background trips, and checks that manager state, shown screen, level and clock agree. All
 * but the first test start from a launched game in the shared fixture and step frames by hand, 60
 * to a second. An event is judged against the state the earlier ones left, so the tests open a
 * level and set it running before they win, fail or pause it.
 */
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "core/TimeManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/ui/UISystem.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "support/RunningGame.h"
#include "ui/GUIRoot.h"

using namespace tiltmaze;
using E = GameManager::Events;
using S = GameManager::States;

namespace {

class GameFlowTest : public enginetest::RunningGame {
protected:
    void Send(E e) { gm->OnEvent(e); }
    // The application goes to the background for a second and comes back.
    void AwayAndBack() {
        // The cast is valid because the fixture's engine runs on the headless backends; with
        // another input backend it would be undefined.
        auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
        input.SendAppEvent(AppEvent::Kind::Pause);
        engine.RunFrames(60);
        input.SendAppEvent(AppEvent::Kind::Resume);
        engine.RunFrame();
    }
};

// Has its own engine instead of the fixture's because the store has to hold the values before the
// launch. The 120 frames get the game through loading, and the last check shows that starting up
// did not write back another difficulty.
TEST(GameFlowSetup, TheStoredDifficultyReachesTheGameFlow) {
    Engine engine{engine::WithHeadlessDefaults()};
    engine.Store().SetInt("Age", 20);
    engine.Store().SetInt("Difficulty", 2);
    SetUpGame();
    LaunchGame();
    engine.RunFrames(120);
    EXPECT_EQ(GameManager::Instance()->Difficulty(), 2);
    EXPECT_EQ(engine.Store().GetInt("Difficulty"), 2);
}

// Starts from Legal and not from Title, the state after launch, so a bad value that sent the game
// back to its start would show too.
TEST_F(GameFlowTest, AValueOutsideTheEventsChangesNothing) {
    Send(E::GoLegal);
    gm->OnEvent(static_cast<E>(4));
    gm->OnEvent(static_cast<E>(99));
    EXPECT_EQ(gm->CurrentState(), S::Legal);
}

// Level index 0 goes with the name level10, so the stored index and the number in the name are
// different things. The time scale is 1 on the start screen: the level waits for LevelRun, not for
// the clock.
TEST_F(GameFlowTest, OpeningALevelLoadsItPausedAndShowsItsStartScreen) {
    OpenFirstLevel();
    EXPECT_EQ(gm->CurrentState(), S::Ingame);
    EXPECT_EQ(gui->state(), "ingame");
    EXPECT_EQ(GameManager::LevelName(), "level10");
    EXPECT_NE(gm->CurrentLevelMain(), nullptr);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(GameData::LastSessionLevel(), 0);
    EXPECT_EQ(engine.Store().GetString("AllPlayedLevel").substr(0, 2), "1x");
}

TEST_F(GameFlowTest, PauseRemembersTheStateAndTheClockStandsStill) {
    OpenFirstLevel();
    Send(E::LevelRun);
    EXPECT_EQ(gui->state(), "Level_Run");
    engine.RunFrames(60);
    Send(E::Pause);
    EXPECT_EQ(gm->CurrentState(), S::Paused);
    EXPECT_TRUE(TimeManager::TimeIsPaused);
    double t = Time::GameTime();
    engine.RunFrames(60);
    // Equal without a tolerance: a single frame leaking through the pause would add about 0.017 s.
    EXPECT_EQ(Time::GameTime(), t);
    Send(E::UnPause);
    EXPECT_EQ(gm->CurrentState(), S::Ingame);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(GameFlowTest, AWinShowsTheResultFourGameSecondsLaterAndIgnoresLateFails) {
    OpenFirstLevel();
    Send(E::LevelRun);
    engine.RunFrames(30);
    Send(E::IngameWin);
    EXPECT_EQ(gm->CurrentState(), S::WaitToShowResult);
    Send(E::IngameFail);  // a ball dropping during the wait changes nothing
    Send(E::IngameWin);
    EXPECT_EQ(gm->CurrentState(), S::WaitToShowResult);
    engine.RunFrames(60 * 3);
    EXPECT_EQ(gm->CurrentState(), S::WaitToShowResult);
    // 180 frames have passed since the win and these 70 make 250, about 4.17 s, just past the 240
    // frames that four seconds take.
    engine.RunFrames(70);
    EXPECT_EQ(gm->CurrentState(), S::Result);
    EXPECT_EQ(gui->state(), "Level_Win");
    EXPECT_EQ(gm->CurrentLevelMain(), nullptr);  // released with the result
    EXPECT_GE(ScoreManager::Instance()->LevelStatus(), 1);
}

// A pause from the background and one from the player give the same Paused state, yet coming back
// may lift only the first. On the title there is nothing to pause, so the state stays as it was.
TEST_F(GameFlowTest, TheForegroundUndoesExactlyWhatTheBackgroundDid) {
    AwayAndBack();
    EXPECT_EQ(gm->CurrentState(), S::Title);

    OpenFirstLevel();
    Send(E::LevelRun);
    engine.RunFrames(30);
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    input.SendAppEvent(AppEvent::Kind::Pause);
    engine.RunFrame();
    EXPECT_EQ(gm->CurrentState(), S::Paused);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    input.SendAppEvent(AppEvent::Kind::Resume);
    engine.RunFrame();
    EXPECT_EQ(gm->CurrentState(), S::Ingame);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // The player's own pause stays a pause, with the clock standing still.
    Send(E::Pause);
    gui->TriggerEvent("ingamepause", -1);
    double t = Time::GameTime();
    AwayAndBack();
    EXPECT_EQ(gm->CurrentState(), S::Paused);
    EXPECT_EQ(Time::GameTime(), t);
    Send(E::LevelContinue);

    // A win during the result wait is still scored and shown.
    Send(E::IngameWin);
    AwayAndBack();
    EXPECT_EQ(gm->CurrentState(), S::WaitToShowResult);
    // These 240 frames and the one run on resuming cover the four seconds by themselves, so the
    // result is due whether or not the time away counted.
    engine.RunFrames(60 * 4);
    EXPECT_EQ(gm->CurrentState(), S::Result);
    EXPECT_EQ(gui->state(), "Level_Win");
    EXPECT_GE(engine.Store().GetString("Stars").front(), '1');
}

TEST_F(GameFlowTest, AFailRecordsTheTimeAndACheckpointRunGoesOnFromIt) {
    OpenFirstLevel();
    Send(E::LevelRun);
    engine.RunFrames(90);  // 1.5 s
    Send(E::IngameFail);
    EXPECT_EQ(gui->state(), "ingameFail");
    EXPECT_NEAR(gm->GameTimeSpent(), 1.5f, 0.02f);
    engine.RunFrames(30);
    Send(E::LevelRunFromCheckpoint);
    // The clock has run 2.0 s since the start: 90 frames of play and 30 on the fail screen. A
    // difference of 1.5 s means the start time was moved on by that half second, so waiting is not
    // charged to the player.
    EXPECT_NEAR(Time::GameTime() - gm->GameStartTime(), 1.5, 0.02);
    Send(E::IngameFail);
    Send(E::LevelRun);
    EXPECT_NEAR(Time::GameTime() - gm->GameStartTime(), 0.0, 1e-6);
}

TEST_F(GameFlowTest, GoSelectDuringALevelReleasesItAndKeepsThePause) {
    OpenFirstLevel();
    Send(E::LevelRun);
    Send(E::Pause);
    // A Ref turns false once its object is destroyed, so it can be tested after the release, where
    // a plain pointer would dangle.
    Ref<LevelMain> level = gm->CurrentLevelMain();
    Send(E::GoSelect);
    engine.RunFrame();
    EXPECT_FALSE(level);
    EXPECT_EQ(gui->state(), "Level_Select");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(GameFlowTest, ReloadingTheCurrentLevelSaysSoAndLoadsItAgain) {
    OpenFirstLevel();
    engine::LogCapture log;
    Send(E::ReloadLevel);
    engine.RunFrames(2);
    EXPECT_TRUE(log.Contains("GameManager trying to load the same Level again. This works"));
    EXPECT_EQ(gm->CurrentState(), S::Ingame);
}

// The cases run on from each other in one game, so each command is also tried from the screen the
// last case ended on. In a level the first press pauses and the second leaves for the level
// selection; on the title a press quits.
TEST_F(GameFlowTest, BackKeyFollowsTheScreen) {
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    struct Case {
        const char* from;
        const char* to;
    };
    // Pressing back on each screen, reached by a command first.
    for (Case c : {Case{"goSelect", "Title"}, Case{"goPrivacy", "Title"}, Case{"goLegal", "Title"},
                   Case{"goModeSelect", "Level_ModeSelect"}}) {
        gui->TriggerEvent(c.from, -1);
        input.PressBack();
        engine.RunFrames(2);
        EXPECT_EQ(gui->state(), c.to) << c.from;
    }
    OpenFirstLevel();
    Send(E::LevelRun);
    input.PressBack();
    engine.RunFrame();
    EXPECT_EQ(gui->state(), "ingamepause");
    EXPECT_EQ(gm->CurrentState(), S::Paused);
    input.PressBack();
    engine.RunFrame();
    EXPECT_EQ(gui->state(), "Level_Select");
    EXPECT_FALSE(Application::IsQuitting());
    gui->SetGUIState("Title");
    input.PressBack();
    engine.RunFrame();
    EXPECT_TRUE(Application::IsQuitting());
}

TEST_F(GameFlowTest, LockedScreensIgnoreButtonsAndTheBackKey) {
    gui->SetLocked(true);
    GameObject* privacy = GameObject::Find("Btn_Privacy");
    ASSERT_NE(privacy, nullptr);
    UISystem::Click(*privacy);
    static_cast<HeadlessInput&>(engine.GetInputBackend()).PressBack();
    engine.RunFrames(2);
    EXPECT_EQ(gui->state(), "Title");
    EXPECT_FALSE(Application::IsQuitting());
    gui->SetLocked(false);
    // The same button works once unlocked, so the silence above came from the lock and not from a
    // dead button.
    UISystem::Click(*privacy);
    EXPECT_EQ(gui->state(), "Privacy");
}

TEST_F(GameFlowTest, ScreenTableRules) {
    gui->SetGUIState("Level_Select");
    gui->SetGUIState("no such screen");  // recorded, nothing shown or hidden
    EXPECT_EQ(gui->state(), "no such screen");
    // Find stands for visibility here: it does not return a hidden screen, which the Title check
    // below relies on.
    EXPECT_TRUE(GameObject::Find("Level_Select") != nullptr);
    GameManager::SetCurrentLevel(0);
    gui->RestartLevel();
    EXPECT_EQ(gui->state(), "loading");
    EXPECT_EQ(GameObject::Find("Title"), nullptr);
    EXPECT_NE(GameObject::Find("BG_Stripes"), nullptr);
    engine.RunFrames(40);
    EXPECT_EQ(gui->state(), "ingame");
}

}  // namespace
