/*
 * Checks how player progress is loaded, changed and made durable through the key-value store. Each
 * test boots a headless engine with a small level catalogue, optionally seeds the store, then
 * calls Start() to create the progress components and read the saved values. Record() turns the
 * store's trace output into short event strings, so tests can check the order of writes and the
 * number of flushes as well as the resulting values. The store must be seeded before Start(), and
 * game statics are reset around each engine because they outlive it.
 */
#include <gtest/gtest.h>

#include "app/GameSetup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/GameManager.h"
#include "core/Main.h"
#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Trace.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "sqlite/SqliteStore.h"

using namespace engine;
using namespace tiltmaze;

namespace {


// "store Key=value", "delete Key" and "flush", from the store's trace lines.
std::string StoreEvent(const std::string& line) {
    // Key and value are optional groups, so a flush line matches on its kind alone. A store of key
    // Age with value -1 becomes "store Age=-1". The value may stand with or without quotes and
    // ends at the next quote or closing brace. Other trace lines give an empty string, which
    // Record() drops.
    static const std::regex kEvent(
        R"re("kind":"(store|delete|flush)"(?:,"key":"([^"]*)")?(?:,"value":"?([^"}]*)"?)?)re");
    std::smatch m;
    if (!std::regex_search(line, m, kEvent)) return {};
    std::string event = m[1];
    if (m[2].matched) event += " " + m[2].str();
    if (m[3].matched) event += "=" + m[3].str();
    return event;
}

class GameDataTest : public ::testing::Test {
protected:
    // The table tests also call TearDown() and SetUp() by hand, to give each case a new engine and
    // clean statics within one test.
    void SetUp() override {
        tiltmaze::ResetGameStatics();
        Boot();
    }
    void TearDown() override {
        // The sink holds a lambda that captures this fixture, so it is removed before the engine
        // and the fixture go away.
        Trace::SetSink(nullptr);
        _engine.reset();
        tiltmaze::ResetGameStatics();
    }

    // Without a store argument the backend stays null here and WithHeadlessDefaults completes the
    // set. The 12 levels make two groups of six, the size that the expected lists below are built
    // on.
    void Boot(std::unique_ptr<KeyValueStore> store = nullptr) {
        EngineBackends backends;
        backends.services = std::make_unique<HeadlessServices>("English");
        backends.store = std::move(store);
        _engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
        UseLevels(12);
    }

    // A catalogue of the first `count` levels that have star borders.
    static void UseLevels(int count) {
        // Names come from the star border table by index with no bounds check, so `count` must not
        // exceed the table's size.
        SettingsManager& settings = *SettingsManager::Instance();
        std::vector<LevelDescription> levels;
        for (int i = 0; i < count; ++i) levels.push_back({i, settings.starBorder()[static_cast<std::size_t>(i)].first});
        settings.SetLevelData(std::move(levels));
    }

    // Both components share one object, and ScoreManager is added first. Init() is called here by
    // hand, so whatever a test wants read back must be in the store before this.
    GameData& Start() {
        GameObject& go = GameObject::Create("Progress");
        go.AddComponent<ScoreManager>();
        GameData& data = go.AddComponent<GameData>();
        data.Init();
        return data;
    }

    // Starts a new recording: earlier events are dropped, so a test calls this right before the
    // step whose writes it wants to count.
    void Record() {
        _events.clear();
        Trace::SetSink([this](std::string_view line) {
            if (std::string e = StoreEvent(std::string(line)); !e.empty()) _events.push_back(e);
        });
    }
    int Flushes() const { return static_cast<int>(std::count(_events.begin(), _events.end(), "flush")); }
    // rfind with position 0 tests for a prefix only. The "=" in it keeps a key such as Scores from
    // matching Scores_beta.
    bool Wrote(const std::string& key) const {
        return std::any_of(_events.begin(), _events.end(),
                           [&](const std::string& e) { return e.rfind("store " + key + "=", 0) == 0; });
    }

    // Converts to frames at 60 a second, rounded to the nearest, so 5.1 s is 306 frames.
    void RunSeconds(double seconds) { _engine->RunFrames(static_cast<int>(std::lround(seconds * 60))); }
    KeyValueStore& Store() { return _engine->Store(); }

    // Plays a result into the saved lists the way the scoring does.
    static void Result(GameData& data, int level, int stars, int seconds) {
        // UpdateStars() and UpdateScore() take no arguments, so the level, stars and time have to
        // be in place before they are called.
        GameManager::SetCurrentLevel(level);
        ScoreManager& score = *ScoreManager::Instance();
        score.SetLevelStatus(stars);
        score.SetCurrentScore(seconds);
        data.UpdateStars();
        data.UpdateScore();
    }

    std::unique_ptr<Engine> _engine;
    std::vector<std::string> _events;
};

TEST_F(GameDataTest, FirstStartWritesEveryDefaultInReadOrder) {
    Record();
    GameData& data = Start();
    // The flush after Consent goes through at once and shuts the lock, so the later writes wait
    // for a deferred flush. In the star list 0 is an open level without stars and -1 a shut one:
    // the first group of six starts open, the second shut.
    EXPECT_EQ(_events, (std::vector<std::string>{
                           "store Consent=0",
                           "flush",
                           "store Age=-1",
                           "store Coins=999",
                           "store CalibrateInfo=0",
                           "store Coins=999",
                           "store AllPlayedLevel=0x0x0x0x0x0x0x0x0x0x0x0",
                           "store Scores=0x0x0x0x0x0x0x0x0x0x0x0",
                           "store LastSessionLevel=-1",
                           "store Stars=0x0x0x0x0x0x-1x-1x-1x-1x-1x-1",
                           "store PlayCounter=1",
                       }));
    // Analytics reads as 1 although nothing was stored: the default is used without being written.
    EXPECT_FALSE(Store().HasKey("Analytics"));
    EXPECT_EQ(data.UseAnalytics(), 1);
    EXPECT_EQ(data.Age(), -1);
    EXPECT_EQ(data.Plays(), 1);
    EXPECT_EQ(data.starsInGroups, (std::vector<int>{0, 0}));
    EXPECT_EQ(data.topOpenGroup, 0);
    EXPECT_EQ(data.GetStarsString(), "0x0x0x0x0x0x-1x-1x-1x-1x0x");

    RunSeconds(5.1);
    EXPECT_EQ(Flushes(), 2) << "the folded writes become durable 5 s later";
    EXPECT_FALSE(Store().HasPendingWrites());
}

TEST_F(GameDataTest, SecondStartCountsThePlayFromTheSavedFile) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tiltmaze-gamedata-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // SetUp() has already booted an engine. It has to go before another is made on the file store.
    _engine.reset();
    tiltmaze::ResetGameStatics();
    Boot(SqliteStore::Open(dir / "store.db"));
    Start();
    // Long enough for the deferred flush, so the first session's values are in the file before its
    // engine is destroyed.
    RunSeconds(5.1);

    _engine.reset();
    tiltmaze::ResetGameStatics();
    Boot(SqliteStore::Open(dir / "store.db"));
    GameData& data = Start();
    EXPECT_EQ(data.Plays(), 2);
    EXPECT_EQ(Store().GetInt("PlayCounter"), 2);
    EXPECT_EQ(Store().GetInt("Age"), -1);

    // The engine owns the store, so it is destroyed before the directory under the open file is
    // removed.
    _engine.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(GameDataTest, YoungOrUnknownAgeSwitchesStoredAnalyticsOff) {
    struct Case {
        int storedAge;
        int expected;
    };
    // The limit lies between 12 and 13, and -1 stands for an age not yet given. Here a stored 1 is
    // switched off for an unknown age, whereas on a first start, with nothing stored, analytics
    // still reads as 1.
    for (Case c : {Case{12, 0}, Case{13, 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.storedAge);
        TearDown();
        SetUp();
        Store().SetInt("Age", c.storedAge);
        Store().SetInt("Analytics", 1);
        GameData& data = Start();
        EXPECT_EQ(data.UseAnalytics(), c.expected);
        EXPECT_EQ(Store().GetInt("Analytics"), c.expected);
    }
}

TEST_F(GameDataTest, PrefSuffixGoesOnEveryKeyButConsent) {
    Main::PrefSuffix = "_beta";
    Record();
    GameData& data = Start();
    data.ReadDifficulty();
    data.ReadControler();
    data.WriteReleaseVersion();
    data.SetUseAnalytics(1);
    data.DeleteKeys();
    // Cleared before the ASSERT below, which would leave the test early with the suffix still set.
    Main::PrefSuffix.clear();

    // Makes sure the loop has enough events to look at; with an empty list it would pass without
    // checking anything.
    ASSERT_GT(_events.size(), 20u);
    for (const std::string& e : _events) {
        if (e == "flush") continue;
        // Takes the text between the space and the "=": "store Age_beta=-1" gives "Age_beta". A
        // delete event has no "=", so the length becomes huge and substr stops at the end of the
        // string.
        std::string key = e.substr(e.find(' ') + 1, e.find('=') - e.find(' ') - 1);
        if (key == "Consent") continue;
        EXPECT_TRUE(key.ends_with("_beta")) << e;
    }
    EXPECT_TRUE(Store().HasKey("Consent"));
    EXPECT_FALSE(Store().HasKey("Consent_beta"));
    EXPECT_TRUE(Store().HasKey("CalibrateInfo_beta")) << "DeleteKeys keeps the hint counter";
    EXPECT_FALSE(Store().HasKey("Scores_beta"));
}

TEST_F(GameDataTest, BurstOfFlushRequestsFoldsIntoOneDeferredFlush) {
    GameData& data = Start();
    RunSeconds(6);  // the start's own deferred flush has opened the lock again
    Record();
    // The first request flushes at once and the next nine, up to 0.9 s, are held back.
    for (int i = 0; i < 10; ++i) {
        data.SaveData();
        EXPECT_EQ(Flushes(), 1) << "request " << i;
        RunSeconds(0.1);
    }
    // The loop ends at 1.0 s, so this reaches 5.8 s with no second flush, and the next step
    // reaches 6.1 s with one. That fits 5 s counted from the last request at 0.9 s; counted from
    // the first held request it would have come at 5.1 s.
    RunSeconds(4.8);
    EXPECT_EQ(Flushes(), 1);
    RunSeconds(0.3);
    EXPECT_EQ(Flushes(), 2);
    data.SaveData();
    EXPECT_EQ(Flushes(), 3) << "after the deferred flush the next request goes through at once";
}

TEST_F(GameDataTest, DeferredFlushWaitsForGameTime) {
    GameData& data = Start();  // leaves the lock shut with a flush pending
    Record();
    Time::SetTimeScale(0);
    data.SaveData();
    // At time scale 0 the frames go by but the 5 s wait does not move on. It runs out only after
    // the scale is back at 1.
    RunSeconds(20);
    EXPECT_EQ(Flushes(), 0);
    Time::SetTimeScale(1);
    RunSeconds(5.1);
    EXPECT_EQ(Flushes(), 1);
}

TEST_F(GameDataTest, DeactivationFlushesWhatWasDeferred) {
    GameData& data = Start();
    Record();
    // Start() left the lock shut, so this write stays pending until the object is deactivated.
    data.CheckPlayedLevel(2);
    EXPECT_TRUE(Store().HasPendingWrites());
    data.gameObject().SetActive(false);
    EXPECT_FALSE(Store().HasPendingWrites());
    data.CheckPlayedLevel(2);  // shuts the lock again
    data.CheckPlayedLevel(2);
    EXPECT_FALSE(Store().HasPendingWrites()) << "an inactive object cannot wait, so it flushes at once";
    // Each of the three calls counted, including the two made while the object was inactive.
    EXPECT_EQ(data.PlayedLevel()[2], 3);
}

TEST_F(GameDataTest, WinsAreWrittenInTheStoredListFormat) {
    GameData& data = Start();
    Result(data, 1, 2, 37);
    // A list is stored as numbers joined by "x", and a number's place is its level index. The
    // values can be read from the store at once, without waiting for a flush.
    EXPECT_EQ(Store().GetString("Stars"), "0x2x0x0x0x0x-1x-1x-1x-1x-1x-1");
    EXPECT_EQ(Store().GetString("Scores"), "0x37x0x0x0x0x0x0x0x0x0x0");
    for (int i = 0; i < 3; ++i) data.CheckPlayedLevel(4);
    EXPECT_EQ(Store().GetString("AllPlayedLevel"), "0x0x0x0x3x0x0x0x0x0x0x0");
}

TEST_F(GameDataTest, StoredListsAreReadBack) {
    struct Case {
        const char* name;
        int levels;
        const char* key;
        const char* stored;
        std::vector<int> expected;
        bool writtenBack;
    };
    // Entries that cannot be read fall back one by one. In the damaged star list the empty second
    // entry and "+1" become 0 in the open first group, and 9999999999 becomes -1 in the shut
    // second group, while 999999 in the next case can be read and is cut to 3. A short star or
    // score list is written back once completed; the played list is not. In the last case levels 6
    // to 11 hold 3+3+3+3+1+0 = 13 stars, just enough to open levels 12 to 17.
    const std::vector<Case> cases = {
        {"short score list is completed", 12, "Scores", "0x7x12", {0, 7, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"damaged scores keep the good entries", 12, "Scores", "0x7xbanana x3",
         {0, 7, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"damaged played list keeps the good entries", 12, "AllPlayedLevel", "0x7xbanana x3",
         {0, 7, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"longer score list drops the extra", 6, "Scores", "1x2x3x4x5x6x7x8", {1, 2, 3, 4, 5, 6}, false},
        {"damaged stars take a fresh list's value", 12, "Stars", "3xx2x+1x0x0x1x2x9999999999x1x0x0",
         {3, 0, 2, 0, 0, 0, 1, 2, -1, 1, 0, 0}, false},
        {"stars out of range count as the nearest end", 12, "Stars", "999999x-5x2x0x0x0x4x-2x-1x1x0x0",
         {3, -1, 2, 0, 0, 0, 3, -1, -1, 1, 0, 0}, false},
        // A longer catalogue than the one the list was written for: the levels were appended.
        {"a short star list keeps its places and the new levels start shut", 20, "Stars", "3x3x2x1x0x0x-1x-1",
         {3, 3, 2, 1, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, true},
        {"stars enough in the old levels open the first new group", 20, "Stars", "3x3x2x1x3x1x3x3x3x3x1x0x2x2",
         {3, 3, 2, 1, 3, 1, 3, 3, 3, 3, 1, 0, 2, 2, 0, 0, 0, 0, -1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseLevels(c.levels);
        Store().SetString(c.key, c.stored);
        // Recording starts after the store is seeded, so the seed itself does not count as a
        // write-back.
        Record();
        GameData& data = Start();
        const std::string key = c.key;
        const std::vector<int>& list = key == "Stars"    ? data.LevelStars()
                                       : key == "Scores" ? data.LevelScores()
                                                         : data.PlayedLevel();
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(Wrote(c.key), c.writtenBack);
    }
}

TEST_F(GameDataTest, ALastSessionLevelOutsideTheCatalogueReadsAsNone) {
    // With 12 levels the valid indices are 0 to 11, so 11 is kept and 12 is the first to read as
    // -1.
    for (auto [stored, read] : {std::pair{5, 5}, std::pair{11, 11}, std::pair{12, -1}, std::pair{1000, -1},
                                std::pair{-1, -1}, std::pair{-7, -1}}) {
        TearDown();
        SetUp();
        Store().SetInt("LastSessionLevel", stored);
        Start();
        EXPECT_EQ(GameData::LastSessionLevel(), read) << stored;
    }
}

TEST_F(GameDataTest, GroupStarsOpenOnlyTheNextGroup) {
    struct Case {
        const char* name;
        int levels;
        std::vector<int> threeStarLevels;
        const char* stars;
        std::vector<int> groupTotals;
        int topOpenGroup;
    };
    // Five levels with three stars make 15, above the 13 needed; four make 12, one short. With 14
    // levels there are two full groups, so levels 12 and 13 belong to none: they stay at -1 and
    // add no third total.
    const std::vector<Case> cases = {
        {"fifteen stars open group 1", 12, {0, 1, 2, 3, 4}, "3x3x3x3x3x0x0x0x0x0x0x0", {15, 0}, 1},
        {"twelve stars are not enough", 12, {0, 1, 2, 3}, "3x3x3x3x0x0x-1x-1x-1x-1x-1x-1", {12, 0}, 0},
        {"the last group opens nothing", 12, {6, 7, 8, 9, 10}, "0x0x0x0x0x0x3x3x3x3x3x-1", {0, 15}, 0},
        {"levels past the last group are never opened", 14, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10},
         "3x3x3x3x3x0x3x3x3x3x3x0x-1x-1", {15, 15}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseLevels(c.levels);
        GameData& data = Start();
        // The totals in the table are chosen around 13, so the test stops here if the setting
        // changes.
        ASSERT_EQ(SettingsManager::Instance()->groupStarsNeeded, 13);
        for (int level : c.threeStarLevels) Result(data, level, 3, 10);
        EXPECT_EQ(Store().GetString("Stars"), c.stars);
        EXPECT_EQ(data.starsInGroups, c.groupTotals);
        EXPECT_EQ(data.topOpenGroup, c.topOpenGroup);
    }
}

TEST_F(GameDataTest, BestTimeAndStarsOnlyImprove) {
    struct Case {
        const char* name;
        int firstStars, firstTime, nextStars, nextTime;
        int stars, time;
    };
    // A lower time is better, but a stored 0 means no time yet, so a first time of 37 replaces it.
    // Level 7 starts shut at -1, and the last case shows a result without stars raising it to 0.
    const std::vector<Case> cases = {
        {"slower keeps the best", 2, 37, 2, 40, 2, 37},
        {"faster replaces the best", 2, 37, 3, 30, 3, 30},
        {"fewer stars keep three", 3, 20, 1, 90, 3, 20},
        {"a level load only marks it reached", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GameData& data = Start();
        Result(data, 7, c.firstStars, c.firstTime);
        // Set after the first result, so only the second attempt's writes are looked at.
        Record();
        Result(data, 7, c.nextStars, c.nextTime);
        EXPECT_EQ(data.LevelStars()[7], c.stars);
        EXPECT_EQ(data.LevelScores()[7], c.time);
        EXPECT_TRUE(Wrote("Stars") && Wrote("Scores")) << "both lists are written even when nothing changed";
    }
}

TEST_F(GameDataTest, OpenNextLevelAndOverrideStars) {
    GameData& data = Start();
    data.OpenNextLevel(6);
    EXPECT_EQ(data.LevelStars()[7], 0);
    data.OpenNextLevel(11);  // the last level has no next one
    // Twelve entries are used and the two 5s past the catalogue are dropped. "oops" stands at
    // level 3, in the open first group, so it becomes 0.
    data.OverrideStars("1x2x3xoopsx0x0x0x0x0x0x0x1x5x5");
    EXPECT_EQ(Store().GetString("Stars"), "1x2x3x0x0x0x0x0x0x0x0x1");
    data.OverrideStars(data.GetStarsString());
    EXPECT_EQ(Store().GetString("Stars"), "1x2x3x0x0x0x0x0x0x0x0x1") << "the trailing x names no level";
}

TEST_F(GameDataTest, CheckAgeParsesAWholeNumber) {
    struct Case {
        const char* input;
        bool valid;
        int age;  // afterwards; the stored age starts as -1
        bool logged;
    };
    // Three outcomes are told apart. A positive number is valid. Zero or a negative number is
    // refused but still becomes the current age, without a log line. Text that is no whole number,
    // or too large a one, is logged and leaves the age alone. Spaces around the number are
    // accepted, spaces inside are not.
    const std::vector<Case> cases = {
        {" 14 ", true, 14, false},  {"+7", true, 7, false},        {"0", false, 0, false},
        {"-3", false, -3, false},   {"abc", false, -1, true},      {"", false, -1, true},
        {"1 4", false, -1, true},   {"99999999999", false, -1, true}, {"+-5", false, -1, true},
    };
    GameData& data = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Puts the age back to -1 for each case, before Record(), so that it cannot show up as a
        // write by CheckAge().
        data.SetAge(-1);
        LogCapture log;
        Record();
        EXPECT_EQ(data.CheckAge(c.input), c.valid);
        EXPECT_EQ(data.Age(), c.age);
        EXPECT_EQ(log.Contains("String not Convertable to an Integer"), c.logged);
        EXPECT_FALSE(Wrote("Age"));
    }
}

TEST_F(GameDataTest, CalibrationMakesTheCurrentPoseReadFlat) {
    GameData& data = Start();
    // Normalised, so that once turned flat it must come out as exactly one unit along -z.
    const Vector3 tilted = Vector3(0.3f, -0.4f, -0.8f).Normalized();
    static_cast<HeadlessInput&>(_engine->GetInputBackend()).SetAcceleration(tilted);
    // The frame lets the engine take in the new acceleration before calibration uses it.
    _engine->RunFrame();
    data.CalibrateAccelerometer();
    Vector3 flat = data.calibrationQuaternion * tilted;
    EXPECT_NEAR(flat.x, 0, 1e-5f);
    EXPECT_NEAR(flat.y, 0, 1e-5f);
    EXPECT_NEAR(flat.z, -1, 1e-5f);
}

TEST_F(GameDataTest, ClearScoresStartsOverButKeepsTheHintCounter) {
    GameData& data = Start();
    data.SetCalibrateInfo(3);
    Result(data, 2, 3, 15);
    data.ClearScores();
    // Level 2 lies in the first group, so starting over gives 0 and not -1.
    EXPECT_EQ(data.LevelStars()[2], 0);
    EXPECT_EQ(data.LevelScores()[2], 0);
    EXPECT_EQ(data.CalibrateInfo(), 3);
    EXPECT_EQ(data.Plays(), 1);
}

}  // namespace
