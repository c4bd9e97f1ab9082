/*
 * Turns a ball's trigger contacts into sound. Entering an object tagged Walls plays a knock;
 * staying on Ground sends a level worked out from the body's speed to LevelMain, under the id
 * fetched in Start, and leaving Ground sends 0.
 */
#include "level/MoveSound.h"

#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "sound/SoundManager.h"

namespace tiltmaze {

float _s_MoveSound::Level(float speed, float maxVelocity) {
    if (speed <= kStillSpeed) return 0;
    // With maxVelocity 0.7, a speed of 0.35 gives 0.349 / 0.699 * 0.1 + 0.1, about 0.15. A
    // maxVelocity of 0.001 would divide by zero.
    return (speed - 0.001f) / (maxVelocity - 0.001f) * 0.1f + 0.1f;
}

void _s_MoveSound::Start() {
    if (LevelMain* level = LevelMain::Instance()) _id = level->GetRB_ID(_sphere.Get());
}

void _s_MoveSound::OnTriggerEnter(Collider& other) {
    if (Time::TimeScale() < kMinTimeScale || !other.gameObject().CompareTag("Walls")) return;
    SoundManager::Instance()->EventCall("wallhit", 0.2f);
}

void _s_MoveSound::OnTriggerStay(Collider& other) {
    if (Time::TimeScale() < kMinTimeScale || !other.gameObject().CompareTag("Ground")) return;
    float speed = _sphere ? _sphere->Velocity().Magnitude() : 0.0f;
    if (LevelMain* level = LevelMain::Instance()) level->UpdateSoundSpeed(_id, Level(speed, maxVelocity));
}

// A ball in flight keeps its last level; only leaving the floor silences it.
void _s_MoveSound::OnTriggerExit(Collider& other) {
    if (Time::TimeScale() < kMinTimeScale || !other.gameObject().CompareTag("Ground")) return;
    if (LevelMain* level = LevelMain::Instance()) level->UpdateSoundSpeed(_id, 0);
}

}  // namespace tiltmaze
