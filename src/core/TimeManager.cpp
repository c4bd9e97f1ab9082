/*
 * Pausing logs the switch, sets the engine's time scale to 0 or 1 and keeps the state in one
 * static flag.
 */
#include "core/TimeManager.h"

#include "platform/Debug.h"
#include "platform/Time.h"

namespace tiltmaze {

void TimeManager::TimePaused(bool tBool) {
    engine::Debug::Log(std::string("timepaused = ") + (tBool ? "True" : "False"));
    engine::Time::SetTimeScale(tBool ? 0.0f : 1.0f);
    TimeIsPaused = tBool;
}

}  // namespace tiltmaze
