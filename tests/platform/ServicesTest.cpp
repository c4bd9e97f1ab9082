/*
 * Checks locale and date parsing, the start of the online services and the JSON trace lines, with
 * headless backends where an engine is needed. An online start either returns an error at once or
 * later runs a continuation, on a worker thread or inside a frame. The tests count frames to see
 * when that continuation ran, and WatchStart records a whole start so that both ways of completing
 * can be compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Trace.h"

using namespace engine;

namespace {

TEST(Services, LanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The part after the language code may be missing, "C" and "POSIX" count as English, and an
    // unlisted or empty locale gives "Unknown".
    for (Case c : {Case{"de_DE.UTF-8", "German"}, Case{"en_GB.UTF-8", "English"}, Case{"fr", "French"},
                   Case{"C.UTF-8", "English"}, Case{"POSIX", "English"}, Case{"xx_YY", "Unknown"}, Case{"", "Unknown"}})
        EXPECT_EQ(Services::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Services, ParseDateReadsTheUsualFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    // Blanks around a date are accepted but trailing text is not, and missing seconds read as 0.
    // The day is checked against the calendar: 2023 is no leap year, so its February 29 is
    // rejected, as is month 13.
    const Case cases[] = {
        {"2024-03-15", Date{2024, 3, 15}},
        {" 2024-03-15 10:30:05 ", Date{2024, 3, 15, 10, 30, 5}},
        {"2024-03-15T10:30", Date{2024, 3, 15, 10, 30, 0}},
        {"03/15/2024", Date{2024, 3, 15}},
        {"15.03.2024", Date{2024, 3, 15}},
        {"March 15, 2024", Date{2024, 3, 15}},
        {"15 mar 2024", Date{2024, 3, 15}},
        {"1900-12-31", Date{1900, 12, 31}},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"hello", std::nullopt},
        {"", std::nullopt},
        {"2024-03-15 junk", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Services::ParseDate(c.text), c.date) << c.text;
}

TEST(Services, HeadlessOnlineStartCompletesOnAWorkerAtAFixedFrame) {
    // The backends take ownership below; this raw pointer is kept for later queries and is valid
    // only while the engine lives.
    auto* services = new HeadlessServices("English", 3);
    EngineBackends backends;
    backends.services.reset(services);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    // Atomic because the continuation writes it from a worker thread while the main thread polls
    // it.
    std::atomic<bool> ready{false};
    std::atomic<int> frameSeen{-1};
    LogCapture log;
    auto error = Services::InitializeOnlineServices(InitializationOptions{}.SetEnvironmentName("production"),
                                                    [&](TaskStatus) {
                                                        Debug::Log("services ready");
                                                        ready = true;
                                                    });
    ASSERT_FALSE(error);
    // Frames 1 and 2 leave `ready` false and frame 3 sets it, which ends the loop; the limit of 5
    // keeps a start that never completes from hanging the test.
    for (int frame = 1; frame <= 5 && frameSeen < 0; ++frame) {
        engine.RunFrame();
        if (ready) frameSeen = frame;
    }
    EXPECT_EQ(frameSeen, 3);
    EXPECT_EQ(services->Environment(), "production");
    EXPECT_EQ(Services::OnlineState(), OnlineServicesState::Initialized);
    // The worker's log line reaches the sink from the main thread, in that same frame.
    EXPECT_TRUE(log.Contains("services ready"));
}

// An online start as the game sees it: the frame its continuation ran in, with what, the
// state after, a second start's answer, and each log line with the frame it reached the sink in.
struct StartSeen {
    // Stays -1 until the continuation has been seen to run.
    int frame = -1;
    std::optional<TaskStatus> status;
    OnlineServicesState state = OnlineServicesState::Uninitialized;
    std::optional<std::string> secondStart;
    std::vector<std::string> log;
    bool onMainThread = false;
};

// Runs one start to its end and returns what could be observed, so that two runs differing only in
// `completion` can be compared field by field.
StartSeen WatchStart(HeadlessServices::Completion completion, TaskStatus outcome, int readyFrame) {
    auto* services = new HeadlessServices("English", readyFrame, completion);
    services->SetOnlineOutcome(outcome);
    EngineBackends backends;
    backends.services.reset(services);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    StartSeen seen;
    // Prefixing the frame count makes a line that arrives a frame late differ from one that
    // arrives on time, even with the same text.
    auto previous = Debug::SetSink([&](std::string_view line) { seen.log.push_back(fmt::format("{}: {}", Time::FrameCount(), line)); });
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> ran{false};
    auto error = Services::InitializeOnlineServices({}, [&](TaskStatus status) {
        Debug::Log("start done");
        seen.status = status;
        seen.onMainThread = std::this_thread::get_id() == mainThread;
        // Set last: once the main thread reads true from this atomic, the plain fields written
        // above are visible to it as well.
        ran = true;
    });
    EXPECT_FALSE(error);
    // Asked before any frame has run, so the first start is still pending and this one is refused
    // with a message.
    seen.secondStart = Services::InitializeOnlineServices({}, [](TaskStatus) {});
    // Two frames beyond the ready frame leave room for late log lines to show up.
    for (int frame = 1; frame <= readyFrame + 2; ++frame) {
        engine.RunFrame();
        Debug::Log("frame end");
        if (ran && seen.frame < 0) seen.frame = frame;
    }
    seen.state = Services::OnlineState();
    // The sink refers to the local `seen`, so it must be gone before this function returns.
    Debug::SetSink(std::move(previous));
    return seen;
}

TEST(Services, HeadlessOnlineStartWithoutAThreadLooksTheSameAsOnAWorker) {
    if (HeadlessServices::kDefaultCompletion == HeadlessServices::Completion::InFrame)
        GTEST_SKIP() << "this build has no threads to compare with";
    struct Case {
        TaskStatus outcome;
        int readyFrame;
        OnlineServicesState state;
    };
    // Only a completed start reaches Initialized; a failed or canceled one stays at Initializing.
    // Ready frame 1 covers the earliest possible completion.
    for (Case c : {Case{TaskStatus::Completed, 3, OnlineServicesState::Initialized},
                   Case{TaskStatus::Completed, 1, OnlineServicesState::Initialized},
                   Case{TaskStatus::Failed, 4, OnlineServicesState::Initializing},
                   Case{TaskStatus::Canceled, 2, OnlineServicesState::Initializing}}) {
        SCOPED_TRACE(fmt::format("outcome {}, ready in frame {}", static_cast<int>(c.outcome), c.readyFrame));
        StartSeen worker = WatchStart(HeadlessServices::Completion::OnWorker, c.outcome, c.readyFrame);
        StartSeen inFrame = WatchStart(HeadlessServices::Completion::InFrame, c.outcome, c.readyFrame);
        // The thread is the one intended difference. The in-frame run is held to fixed values
        // first, so two runs that were wrong in the same way would still fail.
        EXPECT_FALSE(worker.onMainThread);
        EXPECT_TRUE(inFrame.onMainThread);
        EXPECT_EQ(inFrame.frame, c.readyFrame);
        EXPECT_EQ(inFrame.status, c.outcome);
        EXPECT_EQ(inFrame.state, c.state);
        EXPECT_EQ(inFrame.secondStart, "the online services are already starting");
        EXPECT_EQ(inFrame.frame, worker.frame);
        EXPECT_EQ(inFrame.status, worker.status);
        EXPECT_EQ(inFrame.state, worker.state);
        EXPECT_EQ(inFrame.secondStart, worker.secondStart);
        EXPECT_EQ(inFrame.log, worker.log);
    }
}

TEST(Services, AStartThatFailsAtOnceReportsItsMessage) {
    auto* services = new HeadlessServices();
    services->FailNextStart("no options");
    EngineBackends backends;
    backends.services.reset(services);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    bool ran = false;
    auto error = Services::InitializeOnlineServices({}, [&](TaskStatus) { ran = true; });
    // Five frames give a continuation that was queued by mistake the chance to run.
    engine.RunFrames(5);
    EXPECT_EQ(error, "no options");
    EXPECT_FALSE(ran);
    EXPECT_EQ(Services::OnlineState(), OnlineServicesState::Uninitialized);
}

TEST(Trace, LinesAreJsonWithFrameTimeAndEscapedFields) {
    Engine engine{engine::WithHeadlessDefaults()};
    std::vector<std::string> lines;
    Trace::SetSink([&](std::string_view l) { lines.emplace_back(l); });
    engine.RunFrames(2);
    Trace::Event("sound").Str("clip", "say \"hi\"\n").Int("channel", 2).Num("volume", 0.25).Bool("loop", false);
    Services::OpenUrl("market://search?q=pub:x");
    // Removed before the last event, which is why two lines are expected, and before `lines`,
    // which the sink refers to, goes out of scope.
    Trace::SetSink(nullptr);
    Trace::Event("unseen");
    ASSERT_EQ(lines.size(), 2u);
    // Two frames of 1/60 s make 0.0333333. Fields follow the order of the calls, and the newline
    // in the clip name is written as an escape, so an event stays on one line.
    EXPECT_EQ(lines[0],
              R"({"frame":2,"time":0.0333333,"real":0.0333333,"kind":"sound","clip":"say \"hi\"\n","channel":2,"volume":0.25,"loop":false})");
    EXPECT_EQ(lines[1], R"({"frame":2,"time":0.0333333,"real":0.0333333,"kind":"url","uri":"market://search?q=pub:x"})");
}

}  // namespace
