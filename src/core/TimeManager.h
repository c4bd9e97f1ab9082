// The global pause: game time stands still while it is on.
#pragma once

#include <string>

namespace tiltmaze {

class TimeManager {
public:
    static void TimePaused(bool tBool);
    static inline bool TimeIsPaused = false;
};

}  // namespace tiltmaze
