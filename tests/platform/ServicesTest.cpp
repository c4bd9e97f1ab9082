#include <gtest/gtest.h>

#include <atomic>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessBackends.h"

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
    Engine engine(std::move(backends));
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
    Engine engine(std::move(backends));
    bool ran = false;
    auto error = Services::InitializeOnlineServices({}, [&](TaskStatus) { ran = true; });
    engine.RunFrames(5);
    EXPECT_EQ(error, "no options");
    EXPECT_FALSE(ran);
    EXPECT_EQ(Services::OnlineState(), OnlineServicesState::Uninitialized);
}

TEST(Trace, LinesAreJsonWithFrameTimeAndEscapedFields) {
    Engine engine;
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

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/desktop/DesktopServices.h"

namespace {

// A stand-in xdg-open records how many arguments it got and the first one.
TEST(DesktopServices, OpenUrlHandsTheUriOverAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tiltmaze-xdg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A FIFO: reading it waits for the handler to write, and ends when the handler is done.
    fs::path out = dir / "args", trap = dir / "pwned";
    ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    std::string uri = "market://search?q=pub:Marrowdeck&x=1;touch " + trap.string() + " $(touch " + trap.string() + ")";
    DesktopServices services;
    EXPECT_TRUE(services.OpenUrl(uri));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, uri);
    EXPECT_FALSE(fs::exists(trap));

    ::setenv("PATH", dir.string().c_str(), 1);  // now there is no handler at all
    fs::remove(dir / "xdg-open");
    EXPECT_FALSE(services.OpenUrl(uri));
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
}

}  // namespace
