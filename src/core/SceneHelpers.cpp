/*
 * Both timers start a named routine when enabled, wait, and then switch their objects off.
 */
#include "core/SceneHelpers.h"

#include "core/ExtensionMethods.h"

namespace tiltmaze {

void SceneObjectDeactivate::OnEnable() { StartRoutine("DeactivateTimed", DeactivateTimed()); }

// Drops the pending wait, so an object enabled again gets its full time.
void SceneObjectDeactivate::OnDisable() { StopRoutine("DeactivateTimed"); }

Routine SceneObjectDeactivate::DeactivateTimed() {
    co_await WaitForSeconds(deactivationTime);
    gameObject().SetActive(false);
}

void SceneObjectTimedHide::OnEnable() { StartRoutine("HideMe", HideMe()); }

Routine SceneObjectTimedHide::HideMe() {
    co_await WaitForSeconds(2);
    ExtensionMethods::SetAllActive(gameObject(), false);
}

}  // namespace tiltmaze
