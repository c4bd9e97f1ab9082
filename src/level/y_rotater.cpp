#include "level/y_rotater.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace tiltmaze {

// Game time, so decoration stands still while the game is paused.
void y_rotater::Update() {
    Transform& t = transform();
    t.SetLocalRotation(t.LocalRotation() * Quaternion::AngleAxis(rotateSpeed * Time::DeltaTime(), Vector3::Up()));
}

}  // namespace tiltmaze
