#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "desktop/DesktopServices.h"

using namespace engine;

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
