// What the player sees of a lost ball before the fail screen, on boards built from level files.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/Physics.h"
#include "support/BoardGame.h"
#include "ui/GUIRoot.h"

using namespace tiltmaze;

namespace {

class LostBallTest : public enginetest::BoardGame {
protected:
    void Open(const std::string& board) {
        BoardGame::Open(board);
        engine.RunFrames(70);  // the start ring sinks
    }
    // A ball rolled into the hole at (1, 0) of a small board, with its win hole where given,
    // watched until the fail screen.
    void RollIntoTheHole(const std::string& winHole, std::vector<Vector3>& seen) {
        Open("[board]\nwidth = 8\ndepth = 8\n[[ball]]\nat = [-2, 0]\n[[hole]]\nat = [1, 0]\nradius = 0.4\n"
             "[[win_hole]]\nat = " + winHole + "\n");
        Input().SetAcceleration({0, -0.4f, -0.9f});
        UntilFailScreen(seen);
    }
    // Frames until the fail screen, at most `limit`; each one's ball position goes to `seen`.
    void UntilFailScreen(std::vector<Vector3>& seen, int limit = 400) {
        for (int i = 0; i < limit && gui->state() != "ingameFail"; ++i) {
            engine.RunFrame();
            seen.push_back(level->Ball(0)->Position());
        }
        ASSERT_EQ(gui->state(), "ingameFail");
    }
};

TEST_F(LostBallTest, ABallInAHoleSinksDownItsShaftBeforeTheFailScreen) {
    std::vector<Vector3> seen;
    RollIntoTheHole("[3, 3]", seen);
    int sunkFrames = 0;
    for (Vector3 p : seen) {
        if (p.y > 0) continue;
        float off = std::hypot(p.x - 1, p.z);
        if (p.y > -3 * 0.25f) {
            EXPECT_LT(off, 0.4f) << "in the shaft, not under the wood, at depth " << -p.y;
        }
        if (p.y < -0.5f && p.y > -3 * 0.25f) ++sunkFrames;
    }
    EXPECT_GE(sunkFrames, 3) << "seen going down for a few frames at least";
}

TEST_F(LostBallTest, ABallOffTheEdgeFallsClearOfTheBoard) {
    Open(R"(
[board]
width = 8
depth = 8
border = false
[[ball]]
at = [-2, 0]
[[win_hole]]
at = [3, 3]
)");
    Input().SetAcceleration({0, -0.4f, -0.9f});
    std::vector<Vector3> seen;
    UntilFailScreen(seen);
    // Below the floor's underside the ball is outside the board's footprint, where it stays lit.
    int falling = 0;
    for (Vector3 p : seen)
        if (p.y < -0.5f) {
            EXPECT_GT(p.x, 4 + 0.25f);
            ++falling;
        }
    EXPECT_GE(falling, 5);
}

// A ball lost in an ordinary hole beside a win hole falls past the win hole's target volume
// below the board: it is still lost, and the fail screen comes, rather than the ball being
// put away as if it had won and the level waiting for ever.
TEST_F(LostBallTest, ABallLostBesideAWinHoleStillFailsTheRun) {
    std::vector<Vector3> seen;
    RollIntoTheHole("[1.8, 0]", seen);
}

}  // namespace
