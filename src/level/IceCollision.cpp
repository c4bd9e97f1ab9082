#include "level/IceCollision.h"

#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace tiltmaze {

void IceCollision::OnTriggerEnter(Collider& other) {
    if (LevelMain* level = LevelMain::Instance()) level->OnIce(other, true);
}

// Leaving any ice area clears the flag, even when another area still holds the ball.
void IceCollision::OnTriggerExit(Collider& other) {
    if (LevelMain* level = LevelMain::Instance()) level->OnIce(other, false);
}

}  // namespace tiltmaze
