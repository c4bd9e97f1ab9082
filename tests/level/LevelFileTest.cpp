/*
 * Feeds level files to the parser as strings and compares either the fields it read or the single
 * error it returned. Most cases extend a small valid level with a snippet holding one mistake, so
 * the expected line follows from where the snippet starts. Mistakes found while reading a setting
 * appear as file:line, those found by checking elements against the board or each other as "line
 * N" after the file name, and those about the whole level without a line. No engine is needed.
 */
#include <gtest/gtest.h>

#include "level/LevelFile.h"
#include "level/LevelLimits.h"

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

// Folds both outcomes into one string, so a case needs a single comparison and an unexpected
// success shows up as "ok". The palette is the number of colours available for diamond pairs.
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
    // Stops here on failure, since the checks below dereference the level.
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
    // The second step names no kind; giving it only a wait is what makes it one.
    EXPECT_EQ(level->route[1].kind, "wait");
    EXPECT_FLOAT_EQ(level->route[1].seconds, 1.5f);
}

TEST(LevelFile, BrokenLevelsGetOneClearError) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string base = kMinimal;
    // A misspelt setting is reported on its own line: the hole opens at 9, so "radious" is at 11.
    // A missing setting has no line, so the wall without "to" is reported at its header. Checks on
    // placement and targets point at the element's "at": 10 for the ball, 11 for the teleporter,
    // whose id comes first.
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
    // Only the beginning has to match, which leaves room for further detail after the expected
    // text.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, c.error.size()), c.error) << c.text;
    std::string diamonds = base + "[diamond_lock]\nfrom = [0, 0]\nto = [1, 0]\n";
    // Four diamonds at x = -1, -0.5, 0 and 0.5 make two pairs, so one colour is too few and two
    // are just enough.
    for (int i = 0; i < 4; ++i) diamonds += "[[diamond]]\nat = [" + std::to_string(i * 0.5 - 1) + ", 0]\n";
    EXPECT_EQ(ErrorOf(diamonds, 1), "tiny.toml: 2 diamond pairs, but only 1 pair colours");
    EXPECT_EQ(ErrorOf(diamonds, 2), "ok");
}

// A board of the given size with the minimal level's ball and goal.
std::string Board(const std::string& width, const std::string& depth, const std::string& extra = "") {
    return "name = \"tiny\"\n[board]\nwidth = " + width + "\ndepth = " + depth + "\n" + extra +
           "[[ball]]\nat = [0, -2]\n[[win_hole]]\nat = [0, 2]\n";
}

// Numbers that are not finite, too large for a float or outside the level's limits, and
// whole numbers too large for their setting, are refused where they stand.
TEST(LevelFile, RefusesNonFiniteAndOverflowingNumbers) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string base = kMinimal;
    // The large whole numbers are chosen to look valid if cut to 32 bits: 4294967297 and
    // -4294967295 would both become 1, 4294967296 would become 0 and 4294967356 would become 60.
    // Expecting the full value in the message proves the range is checked before any narrowing.
    // Likewise 1e39 exceeds what a float holds, yet must be reported as out of range, not as
    // infinite. For whole-number settings, 1e301 fails on range but 2.5 on its type.
    const Case cases[] = {
        {Board("4", "inf"), "tiny.toml:4: [board].depth must be a finite number"},
        {Board("nan", "6"), "tiny.toml:3: [board].width must be a finite number"},
        {Board("1e30", "6"), "tiny.toml:3: [board].width is 1e+30, but must lie between 0 and 100"},
        {Board("4", "1e39"), "tiny.toml:4: [board].depth is 1e+39, but must lie between 0 and 100"},
        {Board("4", "6", "camera = [0, nan, -3]\n"), "tiny.toml:5: [board].camera must be a finite number"},
        {Board("4", "6", "camera = [0, -inf, -3]\n"), "tiny.toml:5: [board].camera must be a finite number"},
        {Board("4", "6", "camera = [0, 0, 0]\n"), "tiny.toml:5: the camera must stand above the board"},
        {base + "[[hole]]\nat = [1, 1]\nradius = nan\n", "tiny.toml:11: a hole.radius must be a finite number"},
        {base + "[[win_hole]]\nat = [1, 1]\nradius = 1e9\n", "tiny.toml:11: a win hole.radius is 1000000000, but must lie between 0 and 5"},
        {base + "[[hole]]\nat = [nan, 1]\n", "tiny.toml:10: a hole.at must be a finite number"},
        {base + "[[wall]]\nfrom = [0, 0]\nto = [1, inf]\n", "tiny.toml:11: a wall.to must be a finite number"},
        {base + "[[wall]]\nfrom = [0, 0]\nto = [1e30, 0]\n", "tiny.toml:11: a wall.to is 1e+30, but must lie between -100 and 100"},
        {base + "[[wall]]\nfrom = [0, 0]\nto = [1, 0]\nthickness = inf\n", "tiny.toml:12: a wall.thickness must be a finite number"},
        {base + "[[wall]]\nfrom = [0, 0]\nto = [1, 0]\nthickness = 1e6\n",
         "tiny.toml:12: a wall.thickness is 1000000, but must lie between 0 and 5"},
        {base + "[[wall]]\nfrom = [0, 0]\nto = [1, 0]\nheight = nan\n", "tiny.toml:12: a wall.height must be a finite number"},
        {base + "[[ice]]\nat = [0, 0]\nsize = [1, inf]\n", "tiny.toml:11: an ice area.size must be a finite number"},
        {base + "[[route]]\nto = [nan, 0]\n", "tiny.toml:10: a route step.to must be a finite number"},
        {base + "[[route]]\nwait = inf\n", "tiny.toml:10: a route step.wait must be a finite number"},
        {base + "[[lock]]\nfrom = [0, 0]\nto = [1, 0]\nkeys = [[nan, 1]]\n", "tiny.toml:12: a lock.keys must be a finite number"},
        {base + "[[decoration]]\nat = [0, 0]\nrotate_speed = nan\n", "tiny.toml:11: a decoration.rotate_speed must be a finite number"},
        {"background_scale = inf\n" + base, "tiny.toml:1: the level.background_scale must be a finite number"},
        {"balls_for_win = 4294967297\n" + base,
         "tiny.toml:1: the level.balls_for_win is 4294967297, but must lie between 1 and 32"},
        {"balls_for_win = -4294967295\n" + base,
         "tiny.toml:1: the level.balls_for_win is -4294967295, but must lie between 1 and 32"},
        {base + "[[route]]\nto = [0, 2]\nball = 4294967296\n",
         "tiny.toml:11: a route step.ball is 4294967296, but must lie between 0 and 31"},
        {base + "[[route]]\nwait_bolt_on = 4294967296\n",
         "tiny.toml:10: a route step.wait_bolt_on is 4294967296, but must lie between 0 and 255"},
        // A float too large for any integer type, which a conversion would overflow.
        {base + "[[route]]\nwait_bolt_off = 1e301\n",
         "tiny.toml:10: a route step.wait_bolt_off is 1e+301, but must lie between 0 and 255"},
        {base + "[[route]]\nwait_bolt_off = 2.5\n", "tiny.toml:10: a route step.wait_bolt_off must be a whole number, not a number"},
        {base + "[[bolt]]\nfrom = [0, 0]\nto = [1, 0]\ninterval = 4294967356\n",
         "tiny.toml:12: a bolt.interval is 4294967356, but must lie between 0 and 100000"},
        {base + "[[bolt]]\nfrom = [0, 0]\nto = [1, 0]\ninterval = -1\n",
         "tiny.toml:12: a bolt.interval is -1, but must lie between 0 and 100000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, c.error.size()), c.error) << c.text;
}

// Elements that each read well but do not fit together.
TEST(LevelFile, RefusesElementsThatContradictEachOther) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string base = kMinimal;
    const std::string lock = "[[lock]]\nid = \"L\"\nfrom = [0, 0]\nto = [1, 0]\nkeys = [[1, 1]]\n";
    const Case cases[] = {
        {base + lock + lock, "tiny.toml: line 16: two locks are called \"L\""},
        {base + "[[teleporter]]\nid = \"A\"\nat = [1, 0]\nmount = [1, 1]\ntarget = \"A\"\n",
         "tiny.toml: line 11: teleporter \"A\" sends to itself"},
        {"keys = true\n" + base, "tiny.toml: keys = true, but the level has no [[lock]]"},
        {base + "[[decoration]]\nat = [0, 0]\nkind = \"teapot\"\n", "tiny.toml: line 10: there is no decoration \"teapot\""},
        {"title = \"" + std::string(300, 'n') + "\"\n" + base, "tiny.toml:1: the level.title is longer than 256 characters"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, c.error.size()), c.error) << c.text;
    // The same keys setting that was refused above is accepted once the level has a lock.
    EXPECT_EQ(ErrorOf("keys = true\n" + base + lock), "ok");
    // The second decoration leaves out its kind, which is allowed; only an unknown kind is
    // refused.
    EXPECT_EQ(ErrorOf(base + "[[decoration]]\nat = [0, 0]\nkind = \"pinwheel\"\n[[decoration]]\nat = [1, 0]\n"), "ok");
}

// One element over a count limit refuses the file at that element's line; at the limit it reads.
TEST(LevelFile, RefusesMoreElementsThanTheLimits) {
    namespace L = tiltmaze::level_limits;
    // Lays the holes out 40 to a row, 2 apart, with x from -40 to 38 and rows starting at z = -48.
    // The 2000th lands at z = 50, which is why the board is 100 deep.
    auto holes = [](std::size_t count) {
        std::string text = "name = \"tiny\"\n[board]\nwidth = 100\ndepth = 100\n[[ball]]\nat = [0, -2]\n[[win_hole]]\nat = [0, 2]\n";
        for (std::size_t i = 0; i < count; ++i)
            text += "[[hole]]\nat = [" + std::to_string(static_cast<int>(i % 40) * 2 - 40) + ", " +
                    std::to_string(static_cast<int>(i / 40) * 2 - 48) + "]\n";
        return text;
    };
    EXPECT_EQ(ErrorOf(holes(L::kMaxHoles)), "ok");
    EXPECT_EQ(ErrorOf(holes(L::kMaxHoles + 1)),
              "tiny.toml:" + std::to_string(9 + 2 * L::kMaxHoles) + ": a level may have at most 2000 [[hole]]");
    std::string balls = "name = \"tiny\"\n[board]\nwidth = 40\ndepth = 40\n[[win_hole]]\nat = [0, 2]\n";
    // The <= writes one ball more than allowed. Only six lines come before the balls, so the 33rd
    // opens at 7 + 2 * 32 = 71.
    for (std::size_t i = 0; i <= L::kMaxBalls; ++i) balls += "[[ball]]\nat = [" + std::to_string(i) + ", -2]\n";
    EXPECT_EQ(ErrorOf(balls), "tiny.toml:" + std::to_string(7 + 2 * L::kMaxBalls) + ": a level may have at most 32 [[ball]]");
    std::string keys = std::string(kMinimal) + "[[lock]]\nfrom = [0, 0]\nto = [1, 0]\nkeys = [";
    for (std::size_t i = 0; i <= L::kMaxKeysPerLock; ++i) keys += "[0, 0], ";
    EXPECT_EQ(ErrorOf(keys + "]\n"), "tiny.toml:12: a lock may have at most 64 keys");
    // A single long TOML comment one byte over the limit: it holds no syntax error, and the size
    // message names no line because it concerns the whole file.
    EXPECT_EQ(ErrorOf(std::string(L::kMaxFileBytes + 1, '#')), "tiny.toml: the file is larger than 1048576 bytes");
}

}  // namespace
