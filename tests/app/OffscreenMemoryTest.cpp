// A long session in the hidden window, on SDL's offscreen driver as the tests, the level
// pictures and scripted screenshots use it, keeps its memory flat.
#include <gtest/gtest.h>

#include "support/Memory.h"
#include "support/WindowedGame.h"

namespace {

TEST(OffscreenMemory, HundredsOfFramesOnTheTitleAndInALevelKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory aside on purpose";
#endif
    enginetest::WindowedGame g(720, 1280);
    if (!g.engine) return;
    g.engine->RunFrames(60);  // every texture and glyph made once
    const double title = enginetest::ResidentMiB();
    g.engine->RunFrames(600);
    EXPECT_LT(enginetest::ResidentMiB() - title, 24) << "on the title";
    g.RunFirstLevel();
    const double level = enginetest::ResidentMiB();
    g.engine->RunFrames(600);
    EXPECT_LT(enginetest::ResidentMiB() - level, 24) << "in a level";
}

}  // namespace
