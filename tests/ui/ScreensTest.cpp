#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "support/RunningGame.h"
#include "core/GameManager.h"
#include "level/LevelMain.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/SettingsManager.h"
#include "ui/DateHelper.h"
#include "ui/GUIRoot.h"
#include "ui/TextScreens.h"

using namespace tiltmaze;
using E = GameManager::Events;

namespace {

class ScreensTest : public enginetest::RunningGame {
protected:
    explicit ScreensTest(std::optional<int> age = 20) : RunningGame(age) {}
    static GameObject* Child(const char* parent, const char* name) {
        GameObject* p = GameObject::Find(parent);
        Transform* t = p ? p->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    void Tap(const char* name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        UISystem::Click(*go);
    }
    int broadcasts = 0;
};

TEST_F(ScreensTest, StartButtonResumesOnThePauseScreenAndRestartsOnTheFailScreen) {
    OpenFirstLevel();
    Tap("Btn_Start");
    engine.RunFrames(120);  // 2 s of play
    Tap("Btn_Pause");
    EXPECT_EQ(gui->state(), "ingamepause");
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Paused);
    float start = gm->GameStartTime();
    GameObject* resume = Child("Level_Restart", "Btn_Pause");
    ASSERT_NE(resume, nullptr);
    UISystem::Click(*resume);  // Level_Start on the pause screen
    EXPECT_EQ(gm->CurrentState(), GameManager::States::Ingame);
    EXPECT_EQ(gm->GameStartTime(), start);  // the clock goes on
    gm->OnEvent(E::IngameFail);
    EXPECT_EQ(gui->state(), "ingameFail");
    EXPECT_FALSE(resume->ActiveSelf());
    Tap("Btn_Continue");  // Level_OpenRestart: nothing reached a checkpoint, so a fresh run
    EXPECT_EQ(gui->state(), "Level_Run");
    EXPECT_FLOAT_EQ(gm->GameStartTime(), static_cast<float>(Time::GameTime()));
}

TEST_F(ScreensTest, ContinueOpensTheWaitingLevelAndNamesItself) {
    gui->NewLevel(0, false);
    gui->SetGUIState("Continue");
    EXPECT_EQ(gui->state(), "Continue");
    engine.RunFrames(40);
    EXPECT_EQ(gui->state(), "ingame");
}

TEST_F(ScreensTest, UpdateGUIGoesOutOnEveryChangeButNotForTheCurrentState) {
    struct Counter : Component {
        int* count;
        explicit Counter(int* c) : count(c) { Receive("UpdateGUI", &Counter::Count); }
        void Count() { ++*count; }
    };
    gui->gameObject().AddComponent<Counter>(&broadcasts);
    gui->SetGUIState("Title");
    EXPECT_EQ(broadcasts, 0);
    gui->SetGUIState("Legal");
    gui->SetGUIState("nowhere");
    EXPECT_EQ(broadcasts, 2);
}

TEST_F(ScreensTest, PrivacyScreenShowsTheSwitchAndWritesIt) {
    gm->OnEvent(E::GoPrivacy);
    auto* toggle = GameObject::Find("Tgl_Analytics")->GetComponent<UIToggle>();
    EXPECT_TRUE(toggle->Value());
    Tap("Tgl_Analytics");
    EXPECT_FALSE(toggle->Value());
    EXPECT_EQ(engine.Store().GetInt("Analytics", -5), 0);
    auto* policy = GameObject::Find("Txt_Policy")->GetComponent<UITextList>();
    engine.RunFrame();
    ASSERT_EQ(policy->Lines().size(), 1u);
    EXPECT_EQ(policy->Lines()[0], SettingsManager::Instance()->PolicyText);
    EXPECT_FALSE(policy->Lines()[0].empty());
}

class YoungPlayerTest : public ScreensTest {
protected:
    YoungPlayerTest() : ScreensTest(std::nullopt) {}
};

TEST_F(YoungPlayerTest, AnAgeOfTwelveLocksTheSwitchOff) {
    GameObject::Find("Input_Age")->GetComponent<UIInput>()->SetValue("12", true);
    Tap("Btn_Age_Check_Ok");
    EXPECT_EQ(gui->state(), "Title");
    gm->OnEvent(E::GoPrivacy);
    GameObject* toggle = GameObject::Find("Tgl_Analytics");
    EXPECT_FALSE(toggle->GetComponent<UIToggle>()->Value());
    EXPECT_FALSE(UISystem::Click(*toggle));
    EXPECT_EQ(engine.Store().GetInt("Analytics", -5), 0);
}

TEST(TextScreens, ShowWhenGermanLeavesWithoutACountry) {
    Engine engine;
    SetUpGame();
    GameObject::Create("GameData").AddComponent<GameData>();
    Ref<GameObject> flag = &GameObject::Create("flag");
    flag->AddComponent<ShowWhenGerman>();
    engine.RunFrame();
    EXPECT_FALSE(flag);
}

TEST(DateHelper, DatesAfter1900AreValidAndAgesCountWholeYears) {
    Engine engine;
    EXPECT_FALSE(DateHelper::TryDate("1900-12-31"));
    EXPECT_TRUE(DateHelper::TryDate("1901-01-01"));
    EXPECT_FALSE(DateHelper::TryDate("not a date"));
    Date now{2026, 1, 1, 12, 0, 0};
    EXPECT_EQ(DateHelper::CalculateAgeYears({2000, 1, 1}, now), 26);
    EXPECT_EQ(DateHelper::CalculateAgeYears({2000, 6, 1}, now), 25);
    EXPECT_EQ(DateHelper::CalculateAgeYears({2030, 1, 1}, now), 0);
}

}  // namespace
