/*
 * Drives a level watcher through a designer's edits on a temporary copy of level10: a good save, a
 * broken one, then the original text again. The fixture owns the copy and a headless engine, and
 * the test hands the watcher its own clock value, so no real time has to pass. The ball's x
 * position tells which version of the level is loaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/LevelWatch.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "ui/GUIRoot.h"

namespace {

namespace fs = std::filesystem;
using tiltmaze::GameManager;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of a shipped level that the test edits the way a designer saves it.
class LevelWatchTest : public ::testing::Test {
protected:
    LevelWatchTest()
        : file(fs::temp_directory_path() / ("tiltmaze-watch-" + std::to_string(::getpid()) + ".toml")),
          original(ReadAll(engine::Content::PathOf("levels/level10.toml"))) {
        std::ofstream(file, std::ios::binary) << original;
    }
    ~LevelWatchTest() override { fs::remove(file); }

    // The old time is read before the write, so each save lands exactly two seconds after the one
    // before it, even when several happen within one clock tick.
    void Save(const std::string& text) {
        auto before = fs::last_write_time(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // Saved later than the last look, however coarse the file system's clock.
        fs::last_write_time(file, before + std::chrono::seconds(2));
    }
    // With no level or no ball it gives -999, far from both expected positions, so the comparison
    // fails instead of crashing.
    float BallX() const {
        tiltmaze::LevelMain* level = tiltmaze::LevelMain::Instance();
        return level && level->BallCount() > 0 ? level->Ball(0)->Position().x : -999;
    }

    // Members initialise in this order, so the copy's path and text are ready before the engine
    // starts.
    fs::path file;
    std::string original;
    engine::Engine engine{engine::WithHeadlessDefaults()};
};

TEST_F(LevelWatchTest, OpensTheLevelAtOnceAndEverySaveRestartsItOrKeepsThePreviousVersion) {
    tiltmaze::SetUpGame();
    app::LevelWatch watch("level10", file);
    watch.Install();
    std::string error;
    ASSERT_TRUE(tiltmaze::LaunchAtLevel("level10", error)) << error;
    engine.RunFrames(5);
    GameManager* gm = GameManager::Instance();
    ASSERT_EQ(gm->CurrentState(), GameManager::States::Ingame);
    EXPECT_EQ(tiltmaze::GUIRoot::Instance()->state(), "ingame");  // the level's start screen
    EXPECT_EQ(engine.Store().GetInt("Age"), -1);  // still unknown, as the game keeps it: none was made up
    EXPECT_NEAR(BallX(), -4.5f, 0.01f);

    // Each poll moves the time on by one full interval, then runs frames so that a restart can
    // take effect.
    double now = 0;
    auto poll = [&] {
        now += app::LevelWatch::kPollSeconds;
        watch.Poll(now);
        engine.RunFrames(3);
    };
    gm->OnEvent(GameManager::Events::LevelRun);
    engine.RunFrames(2);
    std::string moved = original;
    // The count is the length of the searched text; if the level file no longer holds that text,
    // replace throws and the test fails.
    moved.replace(moved.find("at = [-4.5, -8.57]"), 18, "at = [2.5, -8.57]");
    Save(moved);
    poll();
    EXPECT_EQ(tiltmaze::GUIRoot::Instance()->state(), "ingame");
    EXPECT_NEAR(BallX(), 2.5f, 0.01f);
    EXPECT_TRUE(watch.Problem().empty()) << watch.Problem();

    // Built on the moved version, so x = 2.5 afterwards means the last good save was kept, not the
    // shipped level at -4.5.
    std::string broken = moved;
    broken.replace(broken.find("radius = 0.33"), 13, "radious = 0.33");
    Save(broken);
    poll();
    EXPECT_NE(watch.Problem().find(file.string() + ":"), std::string::npos) << watch.Problem();
    EXPECT_NE(watch.Problem().find("radious"), std::string::npos) << watch.Problem();
    // The version before plays on, and a restart still builds it.
    tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", GameManager::CurrentLevel());
    engine.RunFrames(3);
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Ingame);
    EXPECT_NEAR(BallX(), 2.5f, 0.01f);

    Save(original);
    poll();
    EXPECT_TRUE(watch.Problem().empty());
    EXPECT_NEAR(BallX(), -4.5f, 0.01f);
}

}  // namespace
