/*
 * Drives the game's screens without a display and checks the state names, the widgets and what a
 * pointer would reach. Tests on the fixture begin with a launched game, act through clicks,
 * pointer samples or GameManager events, and read the result back from GUIRoot, GameManager and
 * lookups by object name. Where work is deferred, such as a level load or an app event, frames
 * must run between the action and the check. Tests without the fixture build an Engine before they
 * touch the game's code, since the screens, the store and the clock belong to it.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/BoardFraming.h"
#include "level/LevelMain.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "sqlite/SqliteStore.h"
#include "support/RunningGame.h"
#include "ui/DateHelper.h"
#include "ui/GUIRoot.h"
#include "ui/TextScreens.h"
#include "ui/TiltHint.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

class ScreensTest : public enginetest::RunningGame {
protected:
    // The age goes into the store before the launch; std::nullopt leaves the key unwritten, so the
    // game starts on the age check instead of the title.
    explicit ScreensTest(std::optional<int> age = 20) : RunningGame(age) {}
    // Screens share object names: there is a Btn_Pause on the HUD and another under Level_Restart.
    // Searching below a named parent picks the right one; the result is nullptr when either the
    // parent or the child is not found.
    static GameObject* Child(const char* parent, const char* name) {
        GameObject* p = GameObject::Find(parent);
        Transform* t = p ? p->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // Clicks the object itself, not a point on the screen, so a pass does not show that a pointer
    // could reach it; tests that care about that use HitTest. A failed ASSERT leaves only this
    // helper, and the calling test carries on.
    void Tap(const char* name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        UISystem::Click(*go);
    }
    // Counted up through a pointer by the Counter component below. GoogleTest builds a new fixture
    // for each test, so it begins at zero.
    int broadcasts = 0;
};

TEST_F(ScreensTest, StartButtonResumesOnThePauseScreenAndRestartsOnTheFailScreen) {
    OpenFirstLevel();
    Tap("Btn_Start");
    engine.RunFrames(120);  // 2 s of play
    Tap("Btn_Pause");
    EXPECT_EQ(gui->state(), "ingamepause");
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Paused);
    // Taken while paused, so that the equality after the resume shows the run was continued and
    // not begun again.
    float start = gm->GameStartTime();
    GameObject* resume = Child("Level_Restart", "Btn_Pause");
    ASSERT_NE(resume, nullptr);
    UISystem::Click(*resume);  // Level_Start on the pause screen
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Ingame);
    EXPECT_EQ(gm->GameStartTime(), start);  // the clock goes on
    gm->OnEvent(E::IngameFail);
    EXPECT_EQ(gui->state(), "ingameFail");
    // Pause and fail share the Level_Restart screen, so the resume button still exists here and
    // has to be switched off: a failed run cannot be resumed.
    EXPECT_FALSE(resume->ActiveSelf());
    Tap("Btn_Continue");  // Level_OpenRestart: nothing reached a checkpoint, so a fresh run
    EXPECT_EQ(gui->state(), "Level_Run");
    // No frame runs between the tap and this check, so a fresh run's start time must equal the
    // current game time.
    EXPECT_FLOAT_EQ(gm->GameStartTime(), static_cast<float>(Time::GameTime()));
}

// A real pointer, as a finger or a mouse taps: the board pauses a level steered by tilting,
// the HUD's own buttons keep their taps, and in drag mode the board belongs to the drag.
TEST_F(ScreensTest, TappingTheBoardPausesATiltedLevelButNotADraggedOne) {
    // The cast holds because the fixture builds its engine with the headless defaults.
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    UISystem* ui = GameObject::Find("UIRoot")->GetComponent<UISystem>();
    Vector2 board{Screen::Width() * 0.5f, Screen::Height() * 0.45f};
    // Press and release each get a frame of their own. Set within one frame, the release would
    // overwrite the press before the UI could see it.
    auto tapAt = [&](Vector2 at) {
        input.SetPointer(at, true);
        engine.RunFrame();
        input.SetPointer(at, false);
        engine.RunFrame();
    };
    OpenFirstLevel();
    Tap("Btn_Start");
    engine.RunFrames(10);
    ASSERT_EQ(gui->state(), "Level_Run");
    for (const char* name : {"Btn_Pause", "Btn_Calibrate", "Btn_Close"}) {
        GameObject* button = GameObject::Find(name);
        ASSERT_NE(button, nullptr) << name;
        // Asks what lies on top at the button's own position. The surface that catches taps on the
        // board shares this screen and must not cover the HUD.
        GameObject* hit = ui->HitTest(UISystem::ScreenPosition(*button));
        EXPECT_EQ(hit, button) << name << " is covered by " << (hit ? hit->Name() : "nothing");
    }
    tapAt(board);
    EXPECT_EQ(gui->state(), "ingamepause");
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Paused);

    // Drag mode is switched on while the level is paused; the resume that follows has to bring up
    // the drag area in place of the tap-to-pause surface.
    GameObject::Find("Tgl_Drag")->GetComponent<UIToggle>()->SetValue(true, true);
    UISystem::Click(*Child("Level_Restart", "Btn_Pause"));
    engine.RunFrames(2);
    ASSERT_EQ(gui->state(), "Level_Run");
    GameObject* hit = ui->HitTest(board);
    EXPECT_EQ(hit ? hit->Name() : "nothing", "DragArea");
    // Screen y grows upwards, so on a screen 1000 pixels high these points are at 950, near the
    // top, and 50, near the bottom, both off the drag area.
    for (Vector2 outside : {Vector2{Screen::Width() * 0.5f, Screen::Height() * 0.95f},
                            Vector2{Screen::Width() * 0.5f, Screen::Height() * 0.05f}}) {
        GameObject* there = ui->HitTest(outside);
        // The pausing surface must be gone altogether in drag mode, not just hidden beneath the
        // drag area, or a tap beside the board would still pause.
        EXPECT_NE(there ? there->Name() : "nothing", "InvisibleButton");
        tapAt(outside);
        EXPECT_EQ(gui->state(), "Level_Run") << "a tap off the drag area at y " << outside.y;
    }
}

TEST_F(ScreensTest, TheMouseIsCapturedOnlyWhileALevelRunsWithTheMouseTiltOn) {
    // Both halves are required: a locked but visible cursor, or a hidden but free one, does not
    // count as captured.
    auto captured = [] { return Cursor::LockMode() == CursorLockMode::Locked && !Cursor::Visible(); };
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    // A copy: changes to it take effect only when it is handed back through SetSettings. The end
    // of the test changes the same copy again.
    InputSettings settings = Input::Settings();
    settings.SetMouseTilt(true);
    Input::SetSettings(settings);
    OpenFirstLevel();
    EXPECT_FALSE(captured());  // the start screen has buttons to point at
    Tap("Btn_Start");
    EXPECT_TRUE(captured());
    Tap("Btn_Pause");
    EXPECT_FALSE(captured());
    EXPECT_EQ(Cursor::LockMode(), CursorLockMode::None);
    UISystem::Click(*Child("Level_Restart", "Btn_Pause"));  // resume
    EXPECT_TRUE(captured());
    input.SendAppEvent(AppEvent::Kind::Pause);  // another window took the focus
    // App events are handled when a frame runs, unlike the taps and GameManager events here, whose
    // effect is checked at once.
    engine.RunFrame();
    EXPECT_FALSE(captured());
    input.SendAppEvent(AppEvent::Kind::Resume);
    engine.RunFrame();
    EXPECT_TRUE(captured());
    gm->OnEvent(E::IngameFail);
    EXPECT_FALSE(captured());

    // Steering by dragging, or the mouse tilt off: the pointer stays free.
    gui->SetControler(1);
    // The level has failed by now, so this button starts a new run, this time with drag steering
    // and the mouse tilt still on.
    Tap("Btn_Continue");
    EXPECT_EQ(gui->state(), "Level_Run");
    EXPECT_NE(Cursor::LockMode(), CursorLockMode::Locked);
    Tap("Btn_Pause");
    // Drag steering is taken back before the mouse tilt is turned off, so this second case tests
    // the setting alone.
    gui->SetControler(0);
    settings.SetMouseTilt(false);
    Input::SetSettings(settings);
    UISystem::Click(*Child("Level_Restart", "Btn_Pause"));
    EXPECT_EQ(gui->state(), "Level_Run");
    EXPECT_FALSE(captured());
}

TEST_F(ScreensTest, ContinueOpensTheWaitingLevelAndNamesItself) {
    gui->NewLevel(0, false);
    // The load is still waiting when the state changes. The 40 frames, about 0.67 s at 60 a
    // second, carry it past its 0.5 s delay, and the level then moves the state on from Continue.
    gui->SetGUIState("Continue");
    EXPECT_EQ(gui->state(), "Continue");
    engine.RunFrames(40);
    EXPECT_EQ(gui->state(), "ingame");
}

TEST_F(ScreensTest, UpdateGUIGoesOutOnEveryChangeButNotForTheCurrentState) {
    struct Counter : Component {
        int* count;
        // Subscribes by message name on construction, so the count covers each broadcast from the
        // moment the component is added.
        explicit Counter(int* c) : count(c) { Receive("UpdateGUI", &Counter::Count); }
        void Count() { ++*count; }
    };
    gui->gameObject().AddComponent<Counter>(&broadcasts);
    // The launched game already stands on Title, so this asks for the current state and must send
    // nothing.
    gui->SetGUIState("Title");
    EXPECT_EQ(broadcasts, 0);
    gui->SetGUIState("Legal");
    // A name without a screen still counts as a change, which brings the total to two.
    gui->SetGUIState("nowhere");
    EXPECT_EQ(broadcasts, 2);
}

TEST_F(ScreensTest, PrivacyScreenShowsTheSwitchAndWritesIt) {
    gm->OnEvent(E::GoPrivacy);
    auto* toggle = GameObject::Find("Tgl_Analytics")->GetComponent<UIToggle>();
    EXPECT_TRUE(toggle->Value());
    Tap("Tgl_Analytics");
    EXPECT_FALSE(toggle->Value());
    // The fallback of -5 is neither on nor off, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(engine.Store().GetInt("Analytics", -5), 0);
    auto* policy = GameObject::Find("Txt_Policy")->GetComponent<UITextList>();
    engine.RunFrame();
    ASSERT_EQ(policy->Lines().size(), 1u);
    EXPECT_EQ(policy->Lines()[0], SettingsManager::Instance()->PolicyText);
    // Without this, an empty policy text would match an equally empty line above.
    EXPECT_FALSE(policy->Lines()[0].empty());
}

TEST_F(ScreensTest, TheClockShowsTheCeilingOfThePlayTimeAndScoresIt) {
    OpenFirstLevel();
    gm->OnEvent(E::LevelRun);
    auto* clock = GameObject::Find("LevelTime")->GetComponent<UILabel>();
    struct Case {
        float seconds;
        const char* text;
        int score;
    };
    double start = gm->GameStartTime();
    // Times round up to whole seconds: 0.3 s becomes 1, shown as 00:01, and 61.2 s becomes 62,
    // shown as 01:02. The score is that same number of seconds.
    for (Case c : {Case{0.3f, "00:01", 1}, Case{61.2f, "01:02", 62}}) {
        // The small tolerance absorbs rounding in the summed frame times. At 60 frames a second
        // 0.3 s is 18 frames, and a sum a hair below it would otherwise cost one more.
        while (Time::GameTime() - start < c.seconds - 1e-4) {
            engine.RunFrame();
            start = gm->GameStartTime();  // the start rings hold the clock at first
        }
        EXPECT_EQ(clock->Text(), c.text);
        EXPECT_EQ(ScoreManager::Instance()->CurrentScore(), c.score);
    }
    // Back from the pause, the clock shows at once, not a second later.
    gm->OnEvent(E::Pause);
    gui->TriggerEvent("ingamepause", -1);
    engine.RunFrames(2);
    gm->OnEvent(E::LevelContinue);
    engine.RunFrames(2);
    EXPECT_EQ(gui->state(), "Level_Run");
    // Only a few frames have passed since 61.2 s, far from the next whole second, so the text must
    // be unchanged.
    EXPECT_EQ(clock->Text(), "01:02");
}

TEST_F(ScreensTest, TheWinScreenLightsTheStarsEarnedAndGoldsOnlyTheFirstTime) {
    OpenFirstLevel();
    // The third case repeats three stars with showCoin off: the stars light up as before, but the
    // golds stay away.
    struct Case {
        int status;
        bool showCoin;
        std::vector<bool> lit;
        bool golds;
    };
    for (const Case& c : {Case{2, true, {true, true, false}, false}, Case{3, true, {true, true, true}, true},
                          Case{3, false, {true, true, true}, false}}) {
        ScoreManager::Instance()->SetLevelStatus(c.status);
        ScoreManager::Instance()->ShowCoin = c.showCoin;
        // Asking for the current state is not treated as a change, so each case goes by way of
        // Title to make the win screen open afresh.
        gui->SetGUIState("Title");
        gui->SetGUIState("Level_Win");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Child("Starholder", ("Star_" + std::to_string(i + 1)).c_str())->GetComponent<UISprite>()->Enabled(),
                      c.lit[static_cast<std::size_t>(i)])
                << c.status << " star " << i + 1;
        // Find doubles as the visibility test here: it has to come back empty when the golds are
        // not shown.
        EXPECT_EQ(GameObject::Find("Golds") != nullptr, c.golds);
    }
    auto* time = GameObject::Find("Txt_Time")->GetComponent<UILabel>();
    EXPECT_NE(time->Text().find(":"), std::string::npos);
    // A real pointer reaches the screen's buttons, over the blocker that keeps the level out.
    UISystem* ui = GameObject::Find("UIRoot")->GetComponent<UISystem>();
    for (const char* name : {"Btn_Continue", "Btn_Select"}) {
        // Looked up below Level_Win because other screens have a Btn_Continue too.
        GameObject* button = Child("Level_Win", name);
        ASSERT_NE(button, nullptr) << name;
        GameObject* hit = ui->HitTest(UISystem::ScreenPosition(*button));
        EXPECT_EQ(hit, button) << name << " is covered by " << (hit ? hit->Name() : "nothing");
    }
}

TEST_F(ScreensTest, TheSelectionOpensOnTheCurrentLevelsPageAndWrapsAround) {
    // Gives the lowest page whose button group can be found, or 0 if there is none. It relies on
    // Find passing over the groups of hidden pages.
    auto shown = [] {
        for (int page = 1; page <= 4; ++page)
            if (GameObject::Find(("Btns_" + std::to_string(page)).c_str())) return page;
        return 0;
    };
    // The indicator under the buttons names the page on show.
    auto indicator = [] { return GameObject::Find("Txt_Page")->GetComponent<UILabel>()->Text(); };
    // With six levels to a page counted from 0, 7 / 6 gives index 1, the second page.
    GameManager::SetCurrentLevel(7);  // the second page holds levels 6 to 11
    gui->SetGUIState("Level_Select");
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(indicator(), "2 / 4");
    gui->GroupChange(1);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(indicator(), "3 / 4");
    gui->GroupChange(1);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(indicator(), "4 / 4");
    gui->GroupChange(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(indicator(), "1 / 4");
    gui->GroupChange(-1);
    EXPECT_EQ(shown(), 4);
    // From page 4 two steps lead to 6. Plain modulo arithmetic would give page 2, but overshooting
    // must always land on page 1.
    gui->GroupChange(2);  // past the end lands on the first page, however far past
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(indicator(), "1 / 4");
    EXPECT_EQ(GameObject::Find("More_Levels"), nullptr);
}

TEST_F(ScreensTest, ALevelThatCannotOpenSaysSoOnTheSelection) {
    // Replaces the loader the fixture registered under the same name. Returning false reports the
    // failure, and the text left in error is what the player gets to read.
    Scenes::Register("level10", [](std::string& error) {
        error = "level10.toml:3: unknown element \"spring\"";
        return false;
    });
    OpenFirstLevel();
    EXPECT_EQ(gui->state(), "Level_Select");
    GameObject* message = GameObject::Find("Txt_Level_Error");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetComponent<UILabel>()->Text().find("unknown element"), std::string::npos);
    gui->SetGUIState("Title");
    gui->SetGUIState("Level_Select");
    EXPECT_EQ(GameObject::Find("Txt_Level_Error"), nullptr);  // said once
}

class YoungPlayerTest : public ScreensTest {
protected:
    // With no age stored the launch stops at the age check, where the test can type one in.
    YoungPlayerTest() : ScreensTest(std::nullopt) {}
};

TEST_F(YoungPlayerTest, AnAgeOfTwelveLocksTheSwitchOff) {
    GameObject::Find("Input_Age")->GetComponent<UIInput>()->SetValue("12", true);
    Tap("Btn_Age_Check_Ok");
    EXPECT_EQ(gui->state(), "Title");
    gm->OnEvent(E::GoPrivacy);
    GameObject* toggle = GameObject::Find("Tgl_Analytics");
    EXPECT_FALSE(toggle->GetComponent<UIToggle>()->Value());
    // Click reports whether it was accepted; a locked switch has to refuse it, and the stored
    // value below must stay 0.
    EXPECT_FALSE(UISystem::Click(*toggle));
    EXPECT_EQ(engine.Store().GetInt("Analytics", -5), 0);
}

TEST(TiltHintText, NamesWhatTiltsTheBoardAndAsksForACalibrationOnlyWithASensor) {
    using A = InputSettings::Action;
    // Engine first, then the game's setup: the expected texts depend on the language in force,
    // which the end of the test switches.
    Engine engine{engine::WithHeadlessDefaults()};
    SetUpGame();
    InputSettings defaults, ijkl, unbound, mouse;
    // Each action has key slots 0 and 1. ijkl fills the first and empties the second, so that W,
    // A, S and D vanish from the hint; unbound empties both.
    for (auto [action, key] : {std::pair{A::TiltUp, "I"}, {A::TiltLeft, "J"}, {A::TiltDown, "K"}, {A::TiltRight, "L"}}) {
        ijkl.Bind(action, 0, key);
        ijkl.Bind(action, 1, "");
        unbound.Bind(action, 0, "");
        unbound.Bind(action, 1, "");
    }
    mouse.SetMouseTilt(true);
    const std::string calibrate = "Hold the device as you play, then tap Calibrate.";
    // The escapes are non-breaking spaces, which keep the key names together when the label wraps.
    const std::string keys = "Arrow keys or W\u00A0A\u00A0S\u00A0D tilt the board.";
    const std::string moveMouse = "Move the mouse to tilt the board.";
    struct Case {
        bool sensor;
        TiltSource source;
        const InputSettings* settings;
        std::string text;
    };
    // A source in use decides by itself: Keys gives the key text even with the mouse tilt on, and
    // Mouse gives the mouse text even with it off. Flat names no source, so a sensor leads to
    // calibration; without one the mouse setting comes before the keys, and with no key bound the
    // mouse text is left.
    for (const Case& c : {Case{true, TiltSource::Flat, &defaults, calibrate}, Case{true, TiltSource::Sensor, &mouse, calibrate},
                          Case{true, TiltSource::Keys, &defaults, keys}, Case{false, TiltSource::Flat, &defaults, keys},
                          Case{false, TiltSource::Flat, &ijkl, "I\u00A0J\u00A0K\u00A0L tilt the board."},
                          Case{false, TiltSource::Stick, &defaults, "Push the left stick to tilt the board."},
                          Case{false, TiltSource::Flat, &mouse, moveMouse}, Case{false, TiltSource::Keys, &mouse, keys},
                          Case{false, TiltSource::Mouse, &defaults, moveMouse}, Case{false, TiltSource::Flat, &unbound, moveMouse}})
        EXPECT_EQ(TiltHint::Text(c.sensor, c.source, *c.settings), c.text)
            << "sensor " << c.sensor << ", source " << static_cast<int>(c.source);
    ASSERT_TRUE(Localization::SetLanguage("German"));
    EXPECT_EQ(TiltHint::Text(false, TiltSource::Flat, defaults), "Pfeiltasten oder W\u00A0A\u00A0S\u00A0D neigen das Brett.");
}

TEST_F(ScreensTest, WithNoMotionSensorTheHintAtALevelsStartExplainsTheKeys) {
    OpenFirstLevel();
    Tap("Btn_Start");
    engine.RunFrames(2);
    GameObject* hint = GameObject::Find("CalibrateInfo");
    ASSERT_NE(hint, nullptr);
    // The same sentence the text test expects for default settings without a sensor; here it has
    // to arrive in the label of a running level.
    EXPECT_EQ(hint->GetComponent<UILabel>()->Text(), "Arrow keys or W\u00A0A\u00A0S\u00A0D tilt the board.");
}

TEST_F(ScreensTest, TheHintsSitInTheHudsRoomClearOfTheBoard) {
    OpenFirstLevel();
    Tap("Btn_Start");
    engine.RunFrames(2);
    const float height = static_cast<float>(Screen::Height());
    // Takes the size in pixels but gives its bands as fractions of the height, hence the
    // multiplications below.
    const HudRoom hud = HudRoomFor(static_cast<float>(Screen::Width()), height);
    for (const char* name : {"CalibrateInfo", "Touch"}) {
        GameObject* hint = Child("Level_Run", name);
        ASSERT_NE(hint, nullptr) << name;
        const float scale = UISystem::PixelsPerUnit();
        // Sprite sizes are in UI units, so they are scaled to pixels before being compared with
        // the screen.
        const float halfHeight = hint->GetComponent<UISprite>()->size.y * scale / 2;
        const float centre = UISystem::ScreenPosition(*hint).y;
        // y counts from the bottom. If the height were 1000 and both bands 0.1, a hint would have
        // to end at or below 100 or begin at or above 900.
        const bool below = centre + halfHeight <= hud.bottom * height;
        const bool above = centre - halfHeight >= (1 - hud.top) * height;
        EXPECT_TRUE(below || above) << name << " spans " << centre - halfHeight << ".." << centre + halfHeight;
    }
}

TEST(LoaderScreen, ShowsTheTitleMarkUntilTheMainSceneReplacesIt) {
    Engine engine{engine::WithHeadlessDefaults()};
    SetUpGame();
    LaunchGame();
    engine.RunFrames(2);
    // A Ref turns empty when its object is destroyed, which the last check needs; a plain pointer
    // would be left dangling.
    Ref<GameObject> screen = GameObject::Find("LoaderUI");
    ASSERT_TRUE(screen);
    EXPECT_NE(screen->GetComponent<UISystem>(), nullptr) << "drawn only under a UI root";
    std::vector<UISprite*> sprites;
    screen->GetComponentsInChildren<UISprite>(sprites);
    std::vector<std::string> names;
    for (UISprite* s : sprites) names.push_back(s->spriteName);
    for (const char* drawn : {"stripes", "logo", "marble"})
        EXPECT_NE(std::find(names.begin(), names.end(), drawn), names.end()) << drawn;
    engine.RunFrames(120);
    EXPECT_FALSE(screen);
}

TEST(TextScreens, ShowWhenGermanLeavesWithoutACountry) {
    Engine engine{engine::WithHeadlessDefaults()};
    SetUpGame();
    GameObject::Create("GameData").AddComponent<GameData>();
    // Held by Ref because the component is expected to destroy its own object within the next
    // frame, as the new GameData has no country set.
    Ref<GameObject> flag = &GameObject::Create("flag");
    flag->AddComponent<ShowWhenGerman>();
    engine.RunFrame();
    EXPECT_FALSE(flag);
}

TEST(DateHelper, DatesAfter1900AreValidAndAgesCountWholeYears) {
    Engine engine{engine::WithHeadlessDefaults()};
    EXPECT_FALSE(DateHelper::TryDate("1900-12-31"));
    EXPECT_TRUE(DateHelper::TryDate("1901-01-01"));
    EXPECT_FALSE(DateHelper::TryDate("not a date"));
    // The current date is passed in, so the ages do not depend on the day the test runs.
    Date now{2026, 1, 1, 12, 0, 0};
    EXPECT_EQ(DateHelper::CalculateAgeYears({2000, 1, 1}, now), 26);
    // The birthday in June has not come round by 1 January, so 2026 - 2000 loses a year; the line
    // above shows that a birthday counts on the day itself.
    EXPECT_EQ(DateHelper::CalculateAgeYears({2000, 6, 1}, now), 25);
    // A birth date in the future gives 0, not -4.
    EXPECT_EQ(DateHelper::CalculateAgeYears({2030, 1, 1}, now), 0);
}

}  // namespace

namespace {

// The title tells the player when saving does not work and when a damaged save was set aside.
TEST(SaveNotice, TheTitleSaysWhenNothingIsSavedOrASaveWasSetAside) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Runs on the empty folder before the store is opened, so it sets up what the store will
        // find.
        std::function<void(const fs::path& dir)> prepare;
        const char* key;  // nullptr: no notice
    };
    const Case cases[] = {
        {"healthy", [](const fs::path&) {}, nullptr},
        {"data folder is a file", [](const fs::path& dir) { std::ofstream(dir / "data") << "in the way"; },
         "save_off"},
        {"damaged save",
         [](const fs::path& dir) {
             // The store expects its file inside this folder, so the folder has to exist before a
             // broken file can be put there.
             fs::create_directories(dir / "data");
             std::ofstream(dir / "data" / KeyValueStore::kFileName) << "not a database";
         },
         "save_moved_aside"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp writes the real name over the X's, so it needs a writable string, and the
        // pattern holds the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "tiltmaze-notice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern;
        c.prepare(dir);
        {
            // This inner block ends the engine, and with it the store it owns, before the folder
            // is deleted.
            EngineBackends backends;
            backends.store = SqliteStore::Open(dir / "data" / KeyValueStore::kFileName);
            // Needed in the failing cases as well: the title is reached only past the age check,
            // so the store must hold values for the session even when it cannot save them.
            backends.store->SetInt("Age", 20);
            Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
            SetUpGame();
            LaunchGame();
            engine.RunFrames(120);
            ASSERT_EQ(GUIRoot::Instance()->state(), "Title");
            GameObject* notice = GameObject::Find("Txt_SaveNotice");
            // The label exists in the healthy case too, only with empty text, so its presence
            // alone says nothing.
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->GetComponent<UILabel>()->Text(), c.key ? Localization::Get(c.key) : "");
        }
        fs::remove_all(dir);
    }
}

}  // namespace
