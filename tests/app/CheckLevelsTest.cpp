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
