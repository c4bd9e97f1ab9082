/*
 * Launches the whole game against online services that become ready at a chosen frame, and checks
 * when the first screen appears and what is logged on the way. Two things have to come together,
 * the creation of "Main" and the services' answer, and the later of them sets the start. Each test
 * builds a Startup, steps its frames and then looks at the log, the clock or the game manager.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "core/Main.h"
#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "ui/GUIRoot.h"

using namespace tiltmaze;

namespace {

// A whole game whose online services report ready at a chosen frame.
struct Startup {
    // The backends are handed over to the engine, and the raw pointers kept here are usable only
    // as long as it lives. A failure has to be set before the launch, or the start it is meant for
    // would already be over.
    explicit Startup(int readyFrame, std::optional<std::string> failAtOnce = std::nullopt,
                     HeadlessServices::Completion completion = HeadlessServices::kDefaultCompletion) {
        auto* s = new HeadlessServices("English", readyFrame, completion);
        if (failAtOnce) s->FailNextStart(*failAtOnce);
        services = s;
        EngineBackends b;
        b.services.reset(s);
        input = new HeadlessInput();
        b.input.reset(input);
        engine.emplace(WithHeadlessDefaults(std::move(b)));
        SetUpGame();
        LaunchGame();
    }
    // The frame in which the screens first showed something, or -1.
    int RunUntilScreen(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->RunFrame();
            // The GUIRoot may not exist yet, and its state is empty until the game starts, so both
            // are tested.
            if (GUIRoot* gui = GUIRoot::Instance(); gui && !gui->state().empty())
                return static_cast<int>(Time::FrameCount());
        }
        return -1;
    }
    // Declared before the engine, so it captures from before the engine is built until after it is
    // destroyed.
    engine::LogCapture log;
    HeadlessServices* services = nullptr;
    HeadlessInput* input = nullptr;
    std::optional<Engine> engine;
};

TEST(Startup, TheGameStartsInTheFrameTheServicesAreFirstSeenReady) {
    Startup game(200);  // long after "Main" has loaded (frame 93)
    EXPECT_EQ(game.RunUntilScreen(300), 200);
    EXPECT_EQ(game.services->Environment(), "production");
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    // The fixed order of the long-lived services.
    std::vector<std::string> order;
    for (const auto& line : game.log.Lines())
        for (const char* s : {"Starting persistent Objects", "GameData Init", "Soundmanager Init", "SceneManager Init",
                              "ScoreManager Init", "GUIRoot Init", "GameManager Init"})
            if (line == s) order.push_back(line);
    // Comparing the whole filtered list also catches a service that is initialized twice or not at
    // all.
    EXPECT_EQ(order, (std::vector<std::string>{"Starting persistent Objects", "GameData Init", "Soundmanager Init",
                                               "SceneManager Init", "ScoreManager Init", "GUIRoot Init",
                                               "GameManager Init"}));
}

TEST(Startup, ServicesThatAreQuickStartTheGameAtTheEndOfTheFrameAfterMainsCreation) {
    Startup game(1);
    EXPECT_EQ(game.RunUntilScreen(200), 94);  // "Main" is created in frame 93
}

TEST(Startup, ServicesWithoutAThreadStartTheGameInTheSameFrameWithTheSameLines) {
    if (HeadlessServices::kDefaultCompletion == HeadlessServices::Completion::InFrame)
        GTEST_SKIP() << "this build has no threads to compare with";
    struct Seen {
        int screenFrame = -1;
        std::vector<std::string> log, trace;
    };
    auto watch = [](HeadlessServices::Completion completion) {
        Seen seen;
        // The sink is set before the game is built and removed after the inner block has destroyed
        // it, so tear-down is compared too. It writes to a local of this lambda and must not
        // outlive it.
        engine::Trace::SetSink([&](std::string_view line) { seen.trace.emplace_back(line); });
        {
            Startup game(150, std::nullopt, completion);
            seen.screenFrame = game.RunUntilScreen(300);
            game.engine->RunFrames(30);
            seen.log = game.log.Lines();
        }
        engine::Trace::SetSink(nullptr);
        return seen;
    };
    Seen worker = watch(HeadlessServices::Completion::OnWorker);
    Seen inFrame = watch(HeadlessServices::Completion::InFrame);
    EXPECT_EQ(inFrame.screenFrame, 150);
    EXPECT_EQ(inFrame.screenFrame, worker.screenFrame);
    // Guards the comparison below: two logs that both missed the start would be equal as well.
    EXPECT_TRUE(std::find(inFrame.log.begin(), inFrame.log.end(), "Gaming services initialized") != inFrame.log.end());
    EXPECT_EQ(inFrame.log, worker.log);
    EXPECT_EQ(inFrame.trace, worker.trace);
}

TEST(Startup, AFailedStartStillLetsTheGameStart) {
    Startup game(1, "no network stack");
    // RunUntilScreen gives -1 when no screen came, so a positive frame means the game started in
    // spite of the failure.
    EXPECT_GT(game.RunUntilScreen(200), 0);
    EXPECT_TRUE(game.log.Contains("no network stack"));
}

TEST(Startup, GoingToTheBackgroundBeforeStartUpOnlyLogs) {
    Startup game(400);
    game.engine->RunFrames(100);  // "Main" exists, the services are not ready
    game.input->SendAppEvent(AppEvent::Kind::Pause);
    game.engine->RunFrame();
    EXPECT_TRUE(game.log.Contains("application paused: True"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(Startup, TheBackgroundLeavesTheAgeCheckAlone) {
    Startup game(1);
    game.RunUntilScreen(200);
    GameManager* gm = GameManager::Instance();
    game.input->SendAppEvent(AppEvent::Kind::Pause);  // on the age screen: no pause
    game.engine->RunFrame();
    // The background does not turn the age check into a pause, so the resume below has nothing to
    // undo.
    EXPECT_EQ(gm->CurrentState(), GameManager::States::AgeCheck);
    game.input->SendAppEvent(AppEvent::Kind::Resume);
    game.engine->RunFrame();
    EXPECT_EQ(gm->CurrentState(), GameManager::States::AgeCheck);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

}  // namespace
