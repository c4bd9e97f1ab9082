#include <gtest/gtest.h>

#include "app/CheckLevels.h"

namespace {

class CheckLevelsTest : public ::testing::TestWithParam<std::string> {};

// Each level's route wins it inside its three-star border, and takes at least 40 % of it,
// so the level's length matches its borders.
TEST_P(CheckLevelsTest, TheRouteWinsInsideTheThreeStarBorder) {
    auto results = app::CheckLevels({GetParam()});
    ASSERT_EQ(results.size(), 1u);
    const auto& c = results[0];
    EXPECT_TRUE(c.loaded) << c.problem;
    EXPECT_TRUE(c.won) << c.problem;
    EXPECT_LE(c.seconds, static_cast<float>(c.threeStars));
    EXPECT_GE(c.seconds, 0.4f * static_cast<float>(c.threeStars));
}

INSTANTIATE_TEST_SUITE_P(, CheckLevelsTest, ::testing::ValuesIn(app::LevelFileNames()),
                         [](const auto& info) { return info.param; });

TEST(CheckLevels, AnUnknownLevelFailsToLoad) {
    auto results = app::CheckLevels({"level999"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].loaded);
    EXPECT_FALSE(results[0].problem.empty());
}

}  // namespace

namespace {

// The design report: what the level is made of, and how near its route runs to a losing hole.
TEST(CheckLevelsReport, NamesTheElementsAndMeasuresTheClosestPassOfAHole) {
    app::LevelCheck c = app::CheckLevel("level64");
    ASSERT_TRUE(c.won) << c.problem;
    EXPECT_EQ(c.mechanisms, (std::vector<std::string>{"wall", "hole", "resting_zone", "decoration"}));
    // The way up the right side passes the hole by the wall's end (line 19) with room to spare.
    EXPECT_EQ(c.closestHoleLine, 19);
    EXPECT_GT(c.closestHole, 0.2f);
    EXPECT_LT(c.closestHole, 1.0f);

    // Straight at that hole: the ball is lost over it, well inside its edge.
    tiltmaze::LevelDefinition::RouteStep into;
    into.kind = "to";
    into.at = {0.9f, -1.35f, 0};
    std::vector<tiltmaze::LevelDefinition::RouteStep> route{into};
    app::LevelCheck lost = app::CheckLevel("level64", &route);
    EXPECT_FALSE(lost.won);
    EXPECT_EQ(lost.closestHoleLine, 19);
    EXPECT_LT(lost.closestHole, 0.0f);
}

}  // namespace
