/*
 * Each enabling starts a timed routine that deactivates the whole object after `lifetime` seconds.
 */
#include "progress/EffectLifetime.h"

#include "platform/GameObject.h"

namespace tiltmaze {

void EffectLifetime::OnEnable() { StartRoutine("Expire", Expire(lifetime)); }

Routine EffectLifetime::Expire(double seconds) {
    co_await WaitForSeconds(seconds);
    gameObject().SetActive(false);
}

}  // namespace tiltmaze
