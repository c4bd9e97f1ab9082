#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CheckLevels.h"
#include "app/RouteRecorder.h"
#include "level/LevelFile.h"
#include "platform/Content.h"

namespace {

using Step = tiltmaze::LevelDefinition::RouteStep;

std::string Describe(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps) {
        if (s.kind == "to")
            out += "to " + std::to_string(std::lround(s.at.x * 100)) + " " + std::to_string(std::lround(s.at.z * 100));
        else if (s.kind == "wait")
            out += s.kind + " " + std::to_string(std::lround(s.seconds * 10));
        else
            out += s.kind + " " + std::to_string(s.index);
        out += " ball " + std::to_string(s.ball) + "; ";
    }
    return out;
}

// The ball at 60 samples a second along straight lines at 2 m/s, standing still where told.
struct Walk {
    std::vector<app::RouteSample> samples;
    double time = 0;
    std::uint32_t liveBolts = 0;
    void Stand(int ball, float x, float z, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) samples.push_back({time += 1.0 / 60, ball, x, z, liveBolts});
    }
    void Roll(int ball, float x0, float z0, float x1, float z1) {
        int n = static_cast<int>(std::hypot(x1 - x0, z1 - z0) / 2 * 60);
        for (int i = 1; i <= n; ++i) {
            float f = static_cast<float>(i) / static_cast<float>(n);
            // A little wobble, as a hand's, well inside the tolerance and none at the turns.
            float wobble = 0.03f * std::pow(std::sin(f * 3.14159f * 3), 2.0f);
            samples.push_back({time += 1.0 / 60, ball, x0 + (x1 - x0) * f + wobble, z0 + (z1 - z0) * f, liveBolts});
        }
    }
};

// What a step should be: a point (to within 6 cm) or a wait (to within 0.15 s).
struct Expected {
    const char* kind;
    float x = 0, z = 0;
    float seconds = 0;
    int ball = 0;
};

void ExpectRoute(const std::vector<Step>& actual, const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << Describe(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + " of " + Describe(actual));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].ball, expected[i].ball);
        EXPECT_NEAR(actual[i].at.x, expected[i].x, 0.06f);
        EXPECT_NEAR(actual[i].at.z, expected[i].z, 0.06f);
        EXPECT_NEAR(actual[i].seconds, expected[i].seconds, 0.15f);
    }
}

// Each point lies 0.3 m on along the ball's way, the last one (into the goal) 0.6 m.
TEST(ThinRoute, KeepsTheTurnsAndTheStopsButNotTheFirstPause) {
    Walk w;
    w.Stand(0, -2, -4, 1.5);  // making up one's mind
    w.Roll(0, -2, -4, -2, 3);
    w.Roll(0, -2, 3, 2, 3);
    w.Stand(0, 2, 3, 1.2);  // a wait for something
    w.Roll(0, 2, 3, 2, -1);
    ExpectRoute(app::ThinRoute(w.samples),
                {{"to", -2, 3.3f}, {"to", 2.3f, 3}, {"wait", 0, 0, 1.2f}, {"to", 2, -1.6f}});
}

TEST(ThinRoute, EachBallsStretchSteersThatBall) {
    Walk w;
    w.Roll(0, 0, 0, 3, 0);
    w.Stand(0, 3, 0, 0.2);  // too short to be a wait
    w.Roll(0, 3, 0, 3, 2);
    w.Roll(1, -1, 0, -1, 2);
    w.Roll(1, -1, 2, 3, 2);
    ExpectRoute(app::ThinRoute(w.samples),
                {{"to", 3.3f, 0}, {"to", 3, 2.6f}, {"to", -1, 2.3f, 0, 1}, {"to", 3.6f, 2, 0, 1}});
}

// A key taken on a straight stretch keeps its point, nearly a whole arrival on, so that the
// autopilot rolls right over the place where the ball took it.
TEST(ThinRoute, KeepsWhereTheBallTookAKeyOnAStraightWay) {
    Walk w;
    w.Roll(0, 0, -3, 0, 0);
    w.samples.back().pickup = true;
    w.Roll(0, 0, 0, 0, 3);
    ExpectRoute(app::ThinRoute(w.samples), {{"to", 0, 0.34f}, {"to", 0, 3.6f}});
}

// A stop that ends as a bolt goes dead waits for that bolt, whatever its phase next time;
// one that a bolt merely crossed stays a timed wait.
TEST(ThinRoute, AStopThatEndsAsABoltGoesDeadWaitsForTheBolt) {
    Walk w;
    w.liveBolts = 0b01;
    w.Roll(0, 0, -3, 0, -1);
    w.Stand(0, 0, -1, 0.8);
    w.liveBolts = 0b11;
    w.Stand(0, 0, -1, 0.3);
    w.liveBolts = 0b10;  // bolt 0 goes dead: the ball sets off
    w.Stand(0, 0, -1, 0.2);
    w.Roll(0, 0, -1, 0.06f, -1);
    w.liveBolts = 0b00;  // bolt 1 going dead as the ball leaves is not what it waited for
    w.Roll(0, 0.06f, -1, 2, -1);
    w.liveBolts = 0b10;
    w.Stand(0, 2, -1, 0.6);
    w.liveBolts = 0b00;  // bolt 1 goes dead, but the ball stays on for a long time
    w.Stand(0, 2, -1, 1.5);
    w.Roll(0, 2, -1, 2, 2);
    std::vector<Step> route = app::ThinRoute(w.samples);
    ASSERT_EQ(route.size(), 6u) << Describe(route);
    EXPECT_EQ(route[1].kind, "wait-bolt-on");
    EXPECT_EQ(route[1].index, 0);
    EXPECT_EQ(route[2].kind, "wait-bolt-off");
    EXPECT_EQ(route[2].index, 0);
    EXPECT_EQ(route[4].kind, "wait");
    EXPECT_NEAR(route[4].seconds, 2.1f, 0.15f);
}

std::vector<Step> Steps() {
    Step to;
    to.kind = "to";
    to.at = {1.5f, -2.25f, 0};
    Step wait;
    wait.kind = "wait";
    wait.seconds = 1.5f;
    wait.ball = 1;
    return {to, wait};
}

struct RouteCase {
    const char* what;
    std::string before;
    bool withBall;
    std::string after;
};

class ReplaceRouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ReplaceRouteTest, ReplacesTheStepsAndKeepsEveryOtherByte) {
    EXPECT_EQ(app::ReplaceRoute(GetParam().before, Steps(), GetParam().withBall), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    , ReplaceRouteTest,
    ::testing::Values(
        RouteCase{"AtTheEnd",
                  "name = \"x\"  # the name\n\n[[ball]]\nat = [0, 0]\n\n# the way\n[[route]]\nto = [1, 1]\n\n"
                  "[[route]]   # last\nwait = 2\n",
                  false,
                  "name = \"x\"  # the name\n\n[[ball]]\nat = [0, 0]\n\n# the way\n[[route]]\nto = [1.50, -2.25]\n"
                  "[[route]]\nwait = 1.5\n"},
        RouteCase{"BetweenTablesWithTheNextTablesComment",
                  "[[route]]\nto = [1, 1]\nball = 2\n\n# the goal\n[[win_hole]]\nat = [2, 2]\n[ [route] ]\nwait = 1\n",
                  true,
                  "[[route]]\nto = [1.50, -2.25]\nball = 0\n[[route]]\nwait = 1.5\nball = 1\n\n# the goal\n"
                  "[[win_hole]]\nat = [2, 2]\n"},
        RouteCase{"NoneYet", "[[ball]]\nat = [0, 0]", false,
                  "[[ball]]\nat = [0, 0]\n\n[[route]]\nto = [1.50, -2.25]\n[[route]]\nwait = 1.5\n"},
        RouteCase{"WindowsLineEnds", "# a\r\n[[route]]\r\nto = [1, 1]\r\n[board]\r\nwidth = 4\r\n", false,
                  "# a\r\n[[route]]\r\nto = [1.50, -2.25]\r\n[[route]]\r\nwait = 1.5\r\n[board]\r\nwidth = 4\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Into a copy of a level of three balls: all but the route stays, every step names its ball,
// and a file that no longer loads is left as it is.
TEST(WriteRoute, PutsTheRouteIntoTheFileAndLeavesABrokenFileAlone) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("tiltmaze-route-" + std::to_string(::getpid()) + ".toml");
    std::string original = ReadAll(engine::Content::PathOf("levels/level122.toml"));
    std::ofstream(file, std::ios::binary) << original;
    std::string error;
    ASSERT_TRUE(app::WriteRoute("level122", file, Steps(), error)) << error;
    std::string written = ReadAll(file);
    std::size_t firstStep = original.find("[[route]]");
    EXPECT_EQ(written.substr(0, firstStep), original.substr(0, firstStep));
    EXPECT_EQ(written.substr(firstStep), "[[route]]\nto = [1.50, -2.25]\nball = 0\n[[route]]\nwait = 1.5\nball = 1\n");
    auto level = tiltmaze::LevelFile::Parse(written, "copy", 6, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->route.size(), 2u);

    std::string broken = written + "radious = 1\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << broken;
    EXPECT_FALSE(app::WriteRoute("level122", file, Steps(), error));
    EXPECT_EQ(ReadAll(file), broken);
    fs::remove(file);
}

// The route recorded from a run that wins is one the autopilot can follow to a win again.
class RecordedRouteTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedRouteTest, WinsWhenPlayedBack) {
    app::RouteRecorder recorder;
    app::LevelCheck first = app::CheckLevel(GetParam(), nullptr, [&recorder] { recorder.Observe(); });
    ASSERT_TRUE(first.won) << first.problem;
    auto route = recorder.TakeWon();
    ASSERT_TRUE(route.has_value());
    app::LevelCheck again = app::CheckLevel(GetParam(), &*route);
    EXPECT_TRUE(again.won) << again.problem << "\n" << Describe(*route);
    EXPECT_FALSE(again.TooSlow()) << again.seconds << " s\n" << Describe(*route);
}

// One tilt moves every ball, and a recorded route steers by one of them at a time: on a
// level of several balls the others may take another way when it is played back, which
// the designer checks with check-levels. Every single-ball level must replay.
std::vector<std::string> SingleBallLevels() {
    std::vector<std::string> names;
    for (const std::string& name : app::LevelFileNames()) {
        std::string error;
        auto level = tiltmaze::LevelFile::Parse(ReadAll(engine::Content::PathOf("levels/" + name + ".toml")), name, 99, error);
        if (level && level->balls.size() == 1) names.push_back(name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(, RecordedRouteTest, ::testing::ValuesIn(SingleBallLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// A run that loses a ball cannot be played back from the start: nothing is kept, and the
// player is told.
TEST(RouteRecorder, KeepsNothingOfARunThatLosesABall) {
    Step into;
    into.kind = "to";
    into.at = {0.9f, -1.35f, 0};  // level64's hole by the wall's end
    std::vector<Step> route{into};
    app::RouteRecorder recorder;
    app::LevelCheck lost = app::CheckLevel("level64", &route, [&recorder] { recorder.Observe(); });
    ASSERT_FALSE(lost.won);
    EXPECT_FALSE(recorder.TakeWon().has_value());
    EXPECT_NE(recorder.TakeNote().find("lost"), std::string::npos);
}

}  // namespace
