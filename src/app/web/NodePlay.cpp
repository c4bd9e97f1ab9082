// The node build has no window: a player's launch says so, and the headless commands
// (sessions, the level checks) are what it runs.
#include <cstdio>

#include "app/PlayGame.h"

namespace app {

int RunGame(const PlayOptions&) {
    std::fprintf(stderr, "tiltmaze: this build has no window; run a session with --headless, or check-levels\n");
    return 1;
}

}  // namespace app
