// A long session in the hidden window, on SDL's offscreen driver as the tests, the level
// pictures and scripted screenshots use it, keeps its memory flat.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "support/WindowedGame.h"

namespace {

// Resident memory now, in MiB.
double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(OffscreenMemory, HundredsOfFramesOnTheTitleAndInALevelKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory aside on purpose";
#endif
    enginetest::WindowedGame g(720, 1280);
    if (!g.engine) return;
    g.engine->RunFrames(60);  // every texture and glyph made once
    const double title = ResidentMiB();
    g.engine->RunFrames(600);
    EXPECT_LT(ResidentMiB() - title, 24) << "on the title";
    g.RunFirstLevel();
    const double level = ResidentMiB();
    g.engine->RunFrames(600);
    EXPECT_LT(ResidentMiB() - level, 24) << "in a level";
}

}  // namespace
