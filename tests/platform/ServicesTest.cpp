#include <gtest/gtest.h>

#include <atomic>

#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Trace.h"

using namespace engine;

namespace {

TEST(Services, LanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    for (Case c : {Case{"de_DE.UTF-8", "German"}, Case{"en_GB.UTF-8", "English"}, Case{"fr", "French"},
                   Case{"C.UTF-8", "English"}, Case{"POSIX", "English"}, Case{"xx_YY", "Unknown"}, Case{"", "Unknown"}})
        EXPECT_EQ(Services::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Services, ParseDateReadsTheUsualFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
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
    auto* services = new HeadlessServices("English", 3);
    EngineBackends backends;
    backends.services.reset(services);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    std::atomic<bool> ready{false};
    std::atomic<int> frameSeen{-1};
    LogCapture log;
    auto error = Services::InitializeOnlineServices(InitializationOptions{}.SetEnvironmentName("production"),
                                                    [&](TaskStatus) {
                                                        Debug::Log("services ready");
                                                        ready = true;
                                                    });
    ASSERT_FALSE(error);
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

TEST(Services, AStartThatFailsAtOnceReportsItsMessage) {
    auto* services = new HeadlessServices();
    services->FailNextStart("no options");
    EngineBackends backends;
    backends.services.reset(services);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    bool ran = false;
    auto error = Services::InitializeOnlineServices({}, [&](TaskStatus) { ran = true; });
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
    Trace::SetSink(nullptr);
    Trace::Event("unseen");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              R"({"frame":2,"time":0.0333333,"real":0.0333333,"kind":"sound","clip":"say \"hi\"\n","channel":2,"volume":0.25,"loop":false})");
    EXPECT_EQ(lines[1], R"({"frame":2,"time":0.0333333,"real":0.0333333,"kind":"url","uri":"market://search?q=pub:x"})");
}

}  // namespace
