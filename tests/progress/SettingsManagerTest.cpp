/*
 * Checks the game settings loaded from settings.toml: the level catalogue, colours, languages,
 * star borders and effects. Tests boot an engine through Boot() and inspect the settings instance
 * it returns; some change the system language or the content root first, because both matter while
 * the settings load. Damaged copies of the file must give one precise warning and a complete
 * built-in replacement. The last test covers the effect pools and their life across a level load.
 */
#include <gtest/gtest.h>

#include "app/GameSetup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "progress/EffectLifetime.h"
#include "progress/SettingsManager.h"

using namespace engine;
using namespace tiltmaze;

namespace {

// The order counts as well as the names, since a level's place is its index. Both the shipped file
// and the built-in fallback are compared with this list.
const std::vector<std::string> kLevels = {
    "level10", "level12", "level24", "level36", "level64", "level114", "level115", "level116", "level117",
    "level118", "level119", "level120", "level121", "level122", "level123", "level124", "level125", "level126",
    "level127", "level128", "level129", "level130", "level131", "level132", "level133", "level134", "level135",
    "level136", "level137", "level138", "level139", "level140", "level141", "level142", "level143", "level144",
    "level145", "level146", "level147", "level148", "level149", "level150", "level151", "level152", "level153",
    "level154", "level155", "level156", "level157", "level158", "level159", "level160", "level161", "level162",
    "level163", "level164", "level165", "level166", "level167", "level168",
};

class SettingsManagerTest : public ::testing::Test {
protected:
    // Boots no engine, so a test can prepare the log capture, language or content root before it
    // calls Boot().
    void SetUp() override { tiltmaze::ResetGameStatics(); }
    void TearDown() override {
        _engine.reset();
        tiltmaze::ResetGameStatics();
    }

    // The settings template is registered before the first call of Instance(), and the returned
    // reference is good until the engine is reset.
    SettingsManager& Boot(std::string systemLanguage = "English") {
        EngineBackends backends;
        backends.services = std::make_unique<HeadlessServices>(std::move(systemLanguage));
        _engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
        RegisterSettingsTemplate();
        return *SettingsManager::Instance();
    }

    static std::vector<std::string> Names(const SettingsManager& settings) {
        std::vector<std::string> names;
        for (const LevelDescription& level : settings.LevelData) names.push_back(level.levelName);
        return names;
    }

    std::unique_ptr<Engine> _engine;
};

TEST_F(SettingsManagerTest, CatalogueAndValuesComeFromTheSettingsFile) {
    // Created before Boot() so that it catches warnings logged while the settings load.
    LogCapture log;
    SettingsManager& settings = Boot();
    EXPECT_FALSE(log.Contains("settings.toml")) << "the shipped file must load cleanly";
    EXPECT_EQ(Names(settings), kLevels);
    EXPECT_EQ(settings.LevelCount(), 60);
    for (const LevelDescription& level : settings.LevelData)
        EXPECT_TRUE(settings.FindStarBorder(level.levelName)) << level.levelName;
    // The flags mirror what the levels hold: the first level has none, level116 has bolts.
    const LevelDescription& first = settings.LevelData.front();
    EXPECT_FALSE(first.flashLight || first.keys || first.bolts || first.gems);
    // Index 7 is level116 in the list above.
    EXPECT_TRUE(settings.LevelData[7].bolts);
    EXPECT_EQ(settings.groupStarsNeeded, 13);
    EXPECT_EQ(settings.languages, (std::vector<std::string>{"English", "German"}));
    EXPECT_EQ(settings.neutralColor, (Color{0.7f, 0.7f, 0.7f, 1}));
    // Counts different colours, not entries, so a palette with repeats cannot pass. Tuples are
    // used because a std::set needs an ordering.
    std::set<std::tuple<float, float, float, float>> distinct;
    for (const Color& c : settings.colors) distinct.insert({c.r, c.g, c.b, c.a});
    EXPECT_GE(distinct.size(), 6u);
    EXPECT_GT(settings.releaseVersion, 0);
    EXPECT_TRUE(settings.gameObject().IsPersistent());
    EXPECT_EQ(SettingsManager::Instance(), &settings) << "a second access finds the same instance";
}

TEST_F(SettingsManagerTest, LanguageFallsBackToEnglish) {
    struct Case {
        const char* system;
        const char* language;
        const char* policyStart;
    };
    // A language that the game has no texts for, or an unknown one, gives English for the setting,
    // the localization and the policy text alike.
    for (Case c : {Case{"German", "German", "Datenschutz"}, Case{"English", "English", "Privacy"},
                   Case{"Unknown", "English", "Privacy"}, Case{"French", "English", "Privacy"}}) {
        SCOPED_TRACE(c.system);
        // The language is picked up while the settings load, so each case needs a new engine.
        TearDown();
        SetUp();
        SettingsManager& settings = Boot(c.system);
        EXPECT_EQ(settings.Language, c.language);
        EXPECT_EQ(Localization::Language(), c.language);
        EXPECT_TRUE(settings.PolicyText.starts_with(c.policyStart)) << settings.PolicyText.substr(0, 40);
        EXPECT_GT(settings.LegalText.size(), 200u);
        EXPECT_NE(settings.LegalText.find("Marrowdeck"), std::string::npos);
    }
}

TEST_F(SettingsManagerTest, TextsTheScreensNeedExistInEveryLanguage) {
    Boot();
    for (const std::string& language : Localization::Languages()) {
        SCOPED_TRACE(language);
        // An ASSERT, because after a failed switch the checks below would look at the wrong
        // language.
        ASSERT_TRUE(Localization::SetLanguage(language));
        for (const char* key : {"policytext", "legaltext", "wintext", "preview", "age_input", "play", "levels",
                                "privacy", "legal", "back", "start", "continue", "restart", "from_checkpoint",
                                "pause", "calibrate", "difficulty_easy", "difficulty_normal", "difficulty_hard",
                                "steering_drag", "sound", "analytics", "ok"})
            EXPECT_TRUE(Localization::Has(key)) << key;
        // The placeholder has to stay as it is in each translation; a text without it would have
        // no place for the minutes.
        EXPECT_NE(Localization::Get("wintext").find("#minutes"), std::string::npos);
    }
}

TEST_F(SettingsManagerTest, StarBorderTableHoldsEveryLevelInOrder) {
    SettingsManager& settings = Boot();
    const SettingsManager::StarBorderTable& table = settings.starBorder();
    // The table is longer than the 60-level catalogue. The samples up to index 59 sit at the same
    // index as in the catalogue, and later ones have borders but no level there.
    ASSERT_EQ(table.size(), 102u);
    using Entry = std::tuple<std::size_t, const char*, int, int>;
    // The first number is the limit in seconds for two stars, the second for three. It is normally
    // the smaller one; level150 is the exception and must stay as it is.
    for (auto [index, level, two, three] : {Entry{0, "level10", 90, 75}, Entry{4, "level64", 32, 9},
                                            Entry{33, "level142", 50, 35}, Entry{34, "level143", 60, 45},
                                            Entry{41, "level150", 15, 25}, Entry{59, "level168", 260, 220},
                                            Entry{68, "level177", 45, 30}, Entry{101, "level210", 20, 10}}) {
        EXPECT_EQ(table[index].first, level);
        EXPECT_EQ(table[index].second, (SettingsManager::StarBorder{two, three})) << level;
    }
    std::set<std::string> names;
    for (const auto& entry : table) names.insert(entry.first);
    // The set drops repeats, so a size equal to the table's shows that no level is listed twice.
    EXPECT_EQ(names.size(), 102u);

    GameManager::SetLevelName("level150");
    EXPECT_EQ(settings.GetStarBorder(), (SettingsManager::StarBorder{15, 25}));
    GameManager::SetLevelName("level999");
    // A level name not in the table gives an empty result, which callers have to check for.
    EXPECT_FALSE(settings.GetStarBorder());
}

TEST_F(SettingsManagerTest, BrokenSettingsFileNamesTheProblemAndFallsBack) {
    // Each case breaks one line of the shipped file.
    struct Case {
        const char* line;
        const char* broken;
        const char* problem;
        bool located = true;  // a missing key has no line
    };
    // The cases go from broken syntax through wrong types, unknown keys and values that break a
    // rule to a missing key. Renaming level126 to level10 makes a duplicate, while level11 has no
    // star borders at all.
    const std::vector<Case> cases = {
        {"groupStarsNeeded = 13", "groupStarsNeeded = = 13", "syntax error"},
        {"groupStarsNeeded = 13", "groupStarsNeeded = \"many\"",
         "\"groupStarsNeeded\" must be an integer, not a string"},
        {"groupStarsNeeded = 13", "groupStarNeeded = 13", "unknown key \"groupStarNeeded\""},
        {"languages = [\"English\", \"German\"]", "languages = [\"German\"]", "\"languages\" must include \"English\""},
        {"name = \"level126\"", "name = \"level11\"", "level \"level11\" has no star borders"},
        {"name = \"level126\"", "name = \"level10\"", "level \"level10\" is listed twice"},
        {"lifetime = 0.8 }", "lifetime = 0 }", "the lifetime of effect \"electricBall\" must be"},
        {"neutralColor = [0.7, 0.7, 0.7, 1.0]", "", "missing \"neutralColor\"", false},
    };
    std::string error;
    const std::string shipped = Content::ReadText("settings.toml", error).value_or("");
    ASSERT_FALSE(shipped.empty()) << error;
    // Remembered so that each case can put the real content root back.
    const std::filesystem::path root = Content::Root();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tiltmaze-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        TearDown();
        SetUp();
        // The text must match the shipped file to the letter. If that file is reworded, the ASSERT
        // below stops the test and the table here has to follow.
        const std::size_t at = shipped.find(c.line);
        ASSERT_NE(at, std::string::npos);
        const auto line = std::count(shipped.begin(), shipped.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before Boot() reads it.
        std::ofstream(dir / "settings.toml")
            << shipped.substr(0, at) + c.broken + shipped.substr(at + std::string(c.line).size());
        Content::SetRoot(dir);
        LogCapture log;
        SettingsManager& settings = Boot();
        // Put back right after loading, ahead of the ASSERT below, so that a failed case does not
        // leave later tests with the broken file.
        Content::SetRoot(root);

        std::vector<std::string> warnings;
        for (const std::string& l : log.Lines())
            if (l.find("settings.toml") != std::string::npos) warnings.push_back(l);
        // One fault must give one warning, not a chain of follow-up messages.
        ASSERT_EQ(warnings.size(), 1u);
        // With a line the warning starts like "settings.toml:4: "; for a missing key the number is
        // left out and it starts "settings.toml: ".
        const std::string where = c.located ? ":" + std::to_string(line) : "";
        EXPECT_NE(warnings[0].find("settings.toml" + where + ": " + c.problem), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("built-in level catalogue"), std::string::npos);
        EXPECT_EQ(Names(settings), kLevels);
        EXPECT_GE(settings.colors.size(), 6u);
        // The fallback has to bring the four effects too, not just the levels and colours.
        EXPECT_TRUE(settings.electricBall && settings.groundAura && settings.magicPoof && settings.softStar);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SettingsManagerTest, EffectsComeFromASmallPoolAndSwitchThemselvesOff) {
    SettingsManager& settings = Boot();
    ASSERT_TRUE(settings.magicPoof);
    // The template itself stays inactive; what SpawnEffect() returns is switched on.
    EXPECT_FALSE(settings.magicPoof->ActiveSelf());
    std::vector<GameObject*> spawned;
    // Each spawn gets its own x, so x = 4 on the last one shows that a reused instance is moved to
    // the new place. The fifth spawn gets the first instance back, so the pool holds no more than
    // four.
    for (int i = 0; i < 5; ++i) spawned.push_back(&settings.SpawnEffect(settings.magicPoof, Vector3(float(i), 0, 2)));
    EXPECT_EQ(spawned[4], spawned[0]) << "the pool hands out its instances in turn";
    EXPECT_NE(spawned[1], spawned[0]);
    EXPECT_TRUE(spawned[4]->ActiveInHierarchy());
    EXPECT_EQ(spawned[4]->transform().Position(), Vector3(4, 0, 2));
    EXPECT_EQ(spawned[4]->Name(), settings.magicPoof->Name());
    EXPECT_NE(&settings.SpawnEffect(settings.softStar, Vector3()), spawned[1]) << "one pool per effect";

    const float lifetime = settings.magicPoof->GetComponent<EffectLifetime>()->lifetime;
    // The cast cuts off part of a frame, and the 10 extra frames leave room for that and for the
    // switch-off itself.
    _engine->RunFrames(static_cast<int>(lifetime * 60) + 10);
    EXPECT_FALSE(spawned[4]->ActiveSelf());

    // A Ref and not a plain pointer, because it can be tested after the level load to see whether
    // the object still exists.
    Ref<GameObject> pooled = spawned[4];
    // The scene builds nothing and reports success; only the change of scene matters here.
    Scenes::Register("Level", [](std::string&) { return true; });
    Scenes::Load("Level");
    _engine->RunFrames(2);
    EXPECT_TRUE(pooled) << "pooled effects survive level loads with the settings";
    // The pool's turn survives the load as well: five spawns ended on the first instance, so the
    // second is next.
    EXPECT_EQ(&settings.SpawnEffect(settings.magicPoof, Vector3()), spawned[1]);
}

}  // namespace
