/*
 * Plays whole game sessions from short text scripts and checks how each one ends and what it
 * leaves behind. Play writes a script into the test's own directory, runs it, and reads the
 * resulting trace back for Traced to search. The script's own expect lines check the screen, the
 * state and the stored values as the session goes, and a failure there shows as a non-zero exit
 * status. The data directory outlives a Play call, so a second call in one test is a later start
 * of the same game; tests that need another first start empty it in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PlayGame.h"
#include "app/Session.h"
#include "platform/Image.h"

namespace {

namespace fs = std::filesystem;

class SessionTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run side by side out of each other's
    // files.
    SessionTest() : dir(fs::temp_directory_path() / ("tiltmaze-session-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // A directory left over under the same name would hold a stored age, and a first start
        // would no longer be one.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~SessionTest() override { fs::remove_all(dir); }

    // Plays the script and returns the exit status; the trace lands in `trace`.
    int Play(const std::string& script, const std::string& name = "s", app::SessionOptions o = {}) {
        // The default name gives s.txt and s.jsonl; the error checks further down rely on that
        // s.txt.
        fs::path file = dir / (name + ".txt");
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before RunSession opens it.
        std::ofstream(file) << script;
        o.script = file;
        o.trace = dir / (name + ".jsonl");
        // The same directory whatever the name, which is how stored values reach the next Play of
        // the test.
        o.dataDir = dir / "data";
        int status = app::RunSession(o);
        std::ifstream in(o.trace);
        std::stringstream text;
        text << in.rdbuf();
        // Replaced, not appended to: Traced sees the latest session only, and a test that compares
        // two must copy the first.
        trace = text.str();
        return status;
    }
    // A plain substring search, so a fragment has to match the trace's key order and spacing. A
    // closing brace in it pins a number: 42} does not match 420}.
    bool Traced(const std::string& fragment) const { return trace.find(fragment) != std::string::npos; }

    fs::path dir;
    std::string trace;
};

TEST_F(SessionTest, FirstStartAsksTheAgeAndASecondStartGoesToTheTitle) {
    ASSERT_EQ(Play(R"(seconds 2
expect screen Age_Check
expect state AgeCheck
type Age_Check 30
tap Btn_Age_Check_Ok
frames 2
expect screen Title
expect state Title
expect stored Age 30
expect stored PlayCounter 1
expect absent Analytics
seconds 6               # the folded flush makes the age durable
)"),
              0);
    EXPECT_TRUE(Traced(R"("kind":"store","key":"Age","value":30)"));

    // Same data, so the counter goes from 1 to 2 and Title comes up with no age typed.
    ASSERT_EQ(Play("seconds 2\nexpect screen Title\nexpect stored PlayCounter 2\nexpect stored Age 30\n"), 0);
}

TEST_F(SessionTest, ChildrenLoseTheAnalyticsSwitchAndTheBackKeySkipsTheAgeCheck) {
    // Skipping stores the age 1, and with it Analytics 0; the age of 30 in the test before leaves
    // Analytics absent.
    ASSERT_EQ(Play("seconds 2\nkey back\nframes 2\nexpect screen Title\nexpect stored Age 1\nexpect stored Analytics 0\n"),
              0);
}

TEST_F(SessionTest, TheConfirmButtonShowsOnlyOnceSomethingIsTyped) {
    // Status 1 is the wanted result: the button is not there to be tapped yet. The script stops
    // before an age is entered, so the next Play meets the age check again.
    EXPECT_EQ(Play("seconds 2\ntap Btn_Age_Check_Ok\n"), 1);
    EXPECT_EQ(Play("seconds 2\ntype Age_Check 9\ntap Btn_Age_Check_Ok\nframes 1\nexpect screen Title\n"), 0);
}

TEST_F(SessionTest, InvalidAgesKeepTheAgeScreen) {
    // Two ways to be refused: 0 is a number but no valid age, abc is no number at all. The stored
    // -1 shows that neither was taken.
    ASSERT_EQ(Play("seconds 2\ntype Age_Check 0\ntap Btn_Age_Check_Ok\nframes 1\nexpect screen Age_Check\n"
                   "type Age_Check abc\ntap Btn_Age_Check_Ok\nframes 1\nexpect screen Age_Check\nexpect stored Age -1\n"),
              0);
    EXPECT_TRUE(Traced("String not Convertable to an Integer"));
    EXPECT_TRUE(Traced("age not valid"));
}

TEST_F(SessionTest, MenusBackKeyAndMoreGames) {
    ASSERT_EQ(Play(R"(seconds 2
key back
frames 2
tap Go_Privacy
frames 1
expect screen Privacy
expect state Privacy
key back
frames 2
expect screen Title
tap Go_Select
frames 1
expect screen Level_Select
key back
frames 2
expect screen Title
tap Navigation_MoreGames
frames 1
key back
frames 2
expect screen Title
)"),
              0);
    EXPECT_TRUE(Traced(R"("kind":"url","uri":"market://search?q=pub:Marrowdeck")"));
    // A quit is written to the trace but does not cut the script short, which still has to reach
    // its end with status 0.
    EXPECT_TRUE(Traced(R"("kind":"quit")"));
}

// A first start: the back key skips the age check, then on to the first level's start screen.
constexpr const char* kToFirstLevel = R"(seconds 2
key back
frames 2
tap Go_Select
frames 1
tap-level 0
seconds 1
)";

TEST_F(SessionTest, ALevelIsOpenedAndSteeredWithTiltAndWithDrags) {
    // The std::string is needed because two character pointers cannot be joined with +. The prefix
    // ends in a line break, so the added text starts a script line of its own.
    ASSERT_EQ(Play(std::string(kToFirstLevel) + R"(expect screen ingame
tap Btn_Start
expect screen Level_Run
seconds 1
tilt 0 -0.4 -0.9        # roll along +x
seconds 1.5
tilt 0 0 -1
expect screen Level_Run
)"),
              0);
    EXPECT_TRUE(Traced(R"("kind":"level","event":"loaded")"));
    EXPECT_TRUE(Traced(R"("kind":"level","event":"run")"));

    // Drag steering, chosen on the start screen.
    ASSERT_EQ(Play(R"(seconds 2
tap Go_Select
frames 1
tap-level 0
seconds 1
toggle Tgl_Drag on
tap Btn_Start
seconds 1
drag-start
drag 40 0
frames 1
drag 40 0
frames 1
drag-end
seconds 1
expect screen Level_Run
)", "drag"),
              0);
    // The trace is the drag session's by now. That script leaves out the age check steps, as the
    // first session has already stored an age.
    EXPECT_TRUE(Traced(R"("kind":"command","name":"HideShowTouch")"));
}

TEST_F(SessionTest, EscapePausesAndResumesALevelWhereOtherBackKeysLeaveThePause) {
    // From the pause, Escape returns to the run while back leaves for Level_Select. The last
    // Escape is pressed on the start screen, before Btn_Start, where there is no run to pause.
    ASSERT_EQ(Play(std::string(kToFirstLevel) + R"(tap Btn_Start
seconds 1
key Escape
frames 1
expect screen ingamepause
expect state Paused
key Escape
frames 1
expect screen Level_Run
expect state Ingame
key back            # a gamepad's or a phone's
frames 1
expect screen ingamepause
key back
frames 1
expect screen Level_Select
tap-level 0
seconds 1
key Escape          # elsewhere it goes back as before
frames 1
expect screen Level_Select
)"),
              0);
}

TEST_F(SessionTest, AWonLevelShowsItsStarsAndKeepsThemAfterARestart) {
    // Stars is one list joined by x; the level opened by tap-level 0 is its first entry, which the
    // win sets to 3.
    ASSERT_EQ(Play(std::string(kToFirstLevel) + R"(tap Btn_Start
route
seconds 5
expect screen Level_Win
expect state Result
expect stored Stars 3x0x0x0x0x0x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1
)"),
              0);
    EXPECT_TRUE(Traced(R"("kind":"level","event":"win-hole","ball":0)"));
    EXPECT_TRUE(Traced(R"("kind":"level","event":"win")"));
    // A new start of the game reads the stars back.
    ASSERT_EQ(Play("seconds 2\nexpect stored Stars 3x0x0x0x0x0x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1x-1\n", "again"), 0);
}

TEST_F(SessionTest, SameScriptSameDataSameTrace) {
    const std::string script = "seconds 2\ntype Age_Check 12\ntap Btn_Age_Check_Ok\nseconds 7\n";
    ASSERT_EQ(Play(script, "a"), 0);
    // A copy, since the next Play overwrites the member.
    std::string first = trace;
    // Without this the second session would start at Title with a higher PlayCounter, and the
    // script's age would have no field to go into.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    ASSERT_EQ(Play(script, "b"), 0);
    EXPECT_EQ(trace, first);
}

TEST_F(SessionTest, ASessionWritesItsSeedAndALaunchTakesANewOne) {
    ASSERT_EQ(Play("seconds 1\n"), 0);
    // With no seed given, a session takes the fixed default, which is what lets traces be
    // compared; LaunchSeed differs from one call to the next.
    EXPECT_TRUE(Traced(R"("kind":"seed","value":)" + std::to_string(app::SessionOptions::kDefaultSessionSeed) + "}"));
    app::SessionOptions seeded;
    seeded.seed = 42;
    ASSERT_EQ(Play("seconds 1\n", "seeded", seeded), 0);
    EXPECT_TRUE(Traced(R"("kind":"seed","value":42})"));
    EXPECT_NE(app::LaunchSeed(), app::LaunchSeed());
}

TEST_F(SessionTest, WaitsThatAreNoLengthAndUnknownKeysStopTheScript) {
    // nan fails every comparison, so a check for negative numbers alone would let it through; 1e30
    // is finite, but no frame count could hold it.
    for (const char* line : {"seconds nan", "seconds inf", "seconds 1e30", "seconds -1", "key NoSuchKey"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Play(std::string("seconds 1\n") + line + "\n"), 1) << line;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("s.txt:2:"), std::string::npos) << said;
    }
    // The counterpart: a fraction of a second and known keys are accepted.
    EXPECT_EQ(Play("seconds 0.5\nkey W\nkey Escape\nframes 1\n"), 0);
}

TEST_F(SessionTest, TheControlsWindowRebindsKeysStoresThemAndTakesTheBackKey) {
    // Escape during a rebind is used up by it: TiltDown_1 keeps S and the window stays open for
    // the taps that follow.
    ASSERT_EQ(Play(R"(seconds 2
key back
frames 2
tap Btn_Controls
frames 2
tap Btn_TiltUp_0
frames 1
key I
frames 2
tap Btn_TiltDown_1
frames 1
key Escape          # gives up on the change
frames 2
tap Btn_Sensitivity_More
frames 1
tap Tgl_MouseTilt
tap Btn_MouseSensitivity_More
tap Tgl_SensorLean
frames 1
key back            # closes the window, and only the window
frames 2
expect screen Title
expect stored inputKey_TiltUp_0 I
expect stored inputKey_TiltDown_1 S
expect stored tiltSensitivity 14
expect stored mouseTilt 1
expect stored mouseSensitivity 7
expect stored sensorLean 1
)"),
              0);
    // Back on Title itself would have traced a quit, so its absence shows that the window took the
    // key.
    EXPECT_FALSE(Traced(R"("kind":"quit")"));
    // Kept for the next start.
    ASSERT_EQ(Play("seconds 2\nexpect stored inputKey_TiltUp_0 I\n", "again"), 0);
}

// The real window and renderer change nothing the game does.
TEST_F(SessionTest, AWindowedSessionTracesWhatAHeadlessOneDoesAndKeepsItsLastFrame) {
    const std::string script = std::string(kToFirstLevel) + "tap Btn_Start\nseconds 2\n";
    ASSERT_EQ(Play(script, "headless"), 0);
    std::string headless = trace;
    // Both sessions must be first starts: on used data the script's first back key would land on
    // Title rather than on the age check.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    app::SessionOptions windowed;
    windowed.window = true;
    windowed.screenshot = dir / "last.png";
    ASSERT_EQ(Play(script, "windowed", windowed), 0);
    EXPECT_EQ(trace, headless);
    std::string error;
    auto shot = engine::Image::LoadPng(windowed.screenshot, error);
    ASSERT_TRUE(shot) << error;
    // The options set no size, so this is the default window's.
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 1280);
}

TEST(SessionScript, ErrorsNameTheFileAndLine) {
    std::string error;
    EXPECT_FALSE(app::ParseScript("frames 2\n\nfly away\n", "s.txt", error));
    EXPECT_EQ(error, "s.txt:3: unknown command \"fly\"");
    EXPECT_FALSE(app::ParseScript("frames\n", "s.txt", error));
    EXPECT_EQ(error, "s.txt:1: frames takes 1 argument(s)");
    auto lines = app::ParseScript("type Age_Check  12 years # a comment\ntype Age_Check\n", "s.txt", error);
    ASSERT_TRUE(lines);
    // One space ends the field's name and the rest is kept as typed up to the #, including the
    // second space and the one before the comment.
    EXPECT_EQ((*lines)[0].rest, " 12 years ");
    EXPECT_EQ((*lines)[1].rest, "");
}

}  // namespace
