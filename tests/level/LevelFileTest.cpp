#include <gtest/gtest.h>

#include "level/LevelFile.h"

using namespace tiltmaze;

namespace {

constexpr const char* kMinimal = R"(name = "tiny"
[board]
width = 4
depth = 6
[[ball]]
at = [0, -2]
[[win_hole]]
at = [0, 2]
)";

std::string ErrorOf(const std::string& text, int palette = 6) {
    std::string error;
    auto level = LevelFile::Parse(text, "tiny.toml", palette, error);
    return level ? std::string("ok") : error;
}

TEST(LevelFile, ReadsTheBoardBallsAndElements) {
    std::string error;
    auto level = LevelFile::Parse(std::string(kMinimal) + R"(
[[teleporter]]
id = "A"
at = [1, 0]
mount = [1, 1]
target = "B"
[[teleporter]]
id = "B"
at = [-1, 0]
mount = [-1, 1]
random_target = true
[[bolt]]
from = [-2, 1]
to = [2, 1]
interval = 50
start_zero = true
[[route]]
to = [0, 2]
[[route]]
wait = 1.5
)",
                                  "tiny.toml", 6, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->name, "tiny");
    EXPECT_EQ(level->width, 4);
    ASSERT_EQ(level->balls.size(), 1u);
    EXPECT_EQ(level->balls[0].z, -2);
    EXPECT_EQ(level->teleporters[0].target, "B");
    EXPECT_TRUE(level->teleporters[1].randomTarget);
    EXPECT_EQ(level->boltList[0].interval, 50);
    EXPECT_TRUE(level->boltList[0].startZero);
    ASSERT_EQ(level->route.size(), 2u);
    EXPECT_EQ(level->route[1].kind, "wait");
    EXPECT_FLOAT_EQ(level->route[1].seconds, 1.5f);
}

TEST(LevelFile, BrokenLevelsGetOneClearError) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string base = kMinimal;
    const Case cases[] = {
        {"name = \"tiny\"\n[board\n", "tiny.toml:2: syntax error"},
        {base + "[[spring]]\nat = [0, 0]\n", "tiny.toml:9: unknown element \"spring\""},
        {base + "[[hole]]\nat = [1, 1]\nradious = 2\n", "tiny.toml:11: a hole has no setting \"radious\""},
        {base + "[[wall]]\nfrom = [0, 0]\n", "tiny.toml:9: a wall needs \"to\" = [x, z]"},
        {base + "[[hole]]\nat = [1, \"x\"]\n", "tiny.toml:10: a hole.at must be a list of 2 numbers"},
        {"name = \"tiny\"\n[board]\nwidth = 4\ndepth = 6\n[[ball]]\nat = [0, 0]\n", "tiny.toml: the level needs a way to win"},
        {"name = \"tiny\"\n[[ball]]\nat = [0, 0]\n[[win_hole]]\nat = [0, 1]\n", "tiny.toml: the level needs a [board]"},
        {base + "[[ball]]\nat = [5, 0]\n", "tiny.toml: line 10: a ball at (5, 0) lies outside the board"},
        {base + "[[teleporter]]\nid = \"A\"\nat = [1, 0]\nmount = [1, 1]\ntarget = \"Z\"\n",
         "tiny.toml: line 11: teleporter \"A\" sends to \"Z\", which does not exist"},
        {base + "[[diamond]]\nat = [1, 0]\n[diamond_lock]\nfrom = [0, 0]\nto = [1, 0]\n",
         "tiny.toml: 1 diamonds cannot make pairs"},
        {"balls_for_win = 3\n" + base, "tiny.toml: balls_for_win is 3, but the level has 1 ball(s)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, c.error.size()), c.error) << c.text;
    std::string diamonds = base + "[diamond_lock]\nfrom = [0, 0]\nto = [1, 0]\n";
    for (int i = 0; i < 4; ++i) diamonds += "[[diamond]]\nat = [" + std::to_string(i * 0.5 - 1) + ", 0]\n";
    EXPECT_EQ(ErrorOf(diamonds, 1), "tiny.toml: 2 diamond pairs, but only 1 pair colours");
    EXPECT_EQ(ErrorOf(diamonds, 2), "ok");
}

}  // namespace
