/*
 * Loads a small two-language TOML text and checks lookups, language switches, labels bound to a
 * key, and the errors for bad files. The texts and the chosen language are global state behind
 * static functions, so the fixture resets them around each test. The parameterized tests try to
 * load a bad file over the good one and expect the old texts to survive.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/ui/Widgets.h"

using namespace engine;

namespace {

constexpr const char* kTexts = R"([English]
title = "Tilt Maze"
menu.start = "Start"

[Deutsch]
title = "Kipp-Labyrinth"
menu.start = "Los"
)";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever an earlier test in this process left behind, so that the first language
        // in the file is the one in use.
        Localization::Reset();
        std::string error;
        ASSERT_TRUE(Localization::LoadFromToml(kTexts, "texts.toml", error)) << error;
    }
    void TearDown() override { Localization::Reset(); }
    Engine engine{engine::WithHeadlessDefaults()};
};

TEST_F(LocalizationTest, LooksUpTheLanguageInUse) {
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "Deutsch"}));  // file order
    EXPECT_EQ(Localization::Language(), "English");
    EXPECT_EQ(Localization::Get("menu.start"), "Start");
    EXPECT_TRUE(Localization::SetLanguage("Deutsch"));
    EXPECT_EQ(Localization::Get("title"), "Kipp-Labyrinth");
    // An unknown language is refused and the current one stays.
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::Language(), "Deutsch");
}

TEST_F(LocalizationTest, MissingTextShowsItsKeyAndIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Localization::Get("menu.quit"), "menu.quit");
    EXPECT_EQ(Localization::Get("menu.quit"), "menu.quit");
    // Two lookups of the same missing key leave one line, so a label that asks in every frame
    // would not flood the log.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("menu.quit"));
}

TEST_F(LocalizationTest, KeyedLabelFollowsTheLanguage) {
    auto& label = GameObject::Create("Title").AddComponent<UILabel>();
    label.SetKey("title");
    EXPECT_EQ(label.Text(), "Tilt Maze");
    Localization::SetLanguage("Deutsch");
    // The label was not touched after the switch: it keeps the key and yields the text of the
    // current language.
    EXPECT_EQ(label.Text(), "Kipp-Labyrinth");
    // Plain text takes the place of the keyed text.
    label.SetText("Paused");
    EXPECT_EQ(label.Text(), "Paused");
}

struct BadFile {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* what;
    const char* text;
    const char* expected;  // the start of the error
};

class LocalizationErrorTest : public LocalizationTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LocalizationErrorTest, NamesTheLineAndKeepsTheOldTexts) {
    std::string error;
    EXPECT_FALSE(Localization::LoadFromToml(GetParam().text, "bad.toml", error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(GetParam().expected, 0), 0u) << error;
    // The bad files use "Tilt" as title where they have one, so a load applied halfway would show
    // here.
    EXPECT_EQ(Localization::Get("title"), "Tilt Maze");
}

INSTANTIATE_TEST_SUITE_P(
    Localization, LocalizationErrorTest,
    ::testing::Values(BadFile{"syntax", "[English]\ntitle = \"Tilt\n", "bad.toml:2: syntax error"},
                      BadFile{"not_a_string", "[English]\ntitle = \"Tilt\"\nlives = 3\n",
                              "bad.toml:3: text \"lives\" must be a string"},
                      BadFile{"outside_a_language", "title = \"Tilt\"\n[English]\n",
                              "bad.toml:1: \"title\" is outside any [Language] table"},
                      BadFile{"empty", "", "bad.toml: no languages"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
