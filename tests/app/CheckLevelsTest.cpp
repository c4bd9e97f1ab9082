#include <gtest/gtest.h>

#include "app/CheckLevels.h"

namespace {

// Every level's route wins it, inside its three-star border.
TEST(CheckLevels, EveryLevelIsWinnableByItsRoute) {
    auto results = app::CheckLevels({});
    ASSERT_FALSE(results.empty());
    for (const auto& c : results) {
        EXPECT_TRUE(c.loaded) << c.name << ": " << c.problem;
        EXPECT_TRUE(c.won) << c.name << ": " << c.problem;
        EXPECT_LE(c.seconds, static_cast<float>(c.threeStars)) << c.name;
    }
}

TEST(CheckLevels, AnUnknownLevelFailsToLoad) {
    auto results = app::CheckLevels({"level999"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].loaded);
    EXPECT_FALSE(results[0].problem.empty());
}

}  // namespace
