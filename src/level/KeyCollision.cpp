/*
 * Takes a key on the first touch by whatever enters its trigger, and Reset lays it out again; the
 * active flag links the two, since a touch counts only while it is set.
 */
#include "level/KeyCollision.h"

#include "level/Lock.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/ui/Tweens.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

Lock* KeyCollision::MyLock() const { return _myLock.Get(); }

void KeyCollision::RegisterLock(Lock* aLock) { _myLock = aLock; }

void KeyCollision::Awake() { _tween = GetComponent<TweenScale>(); }

void KeyCollision::OnTriggerEnter(Collider& other) {
    (void)other;
    if (!active) return;
    // Cleared before the lock is told, so a second collider entering adds no second key.
    active = false;
    if (_tween) _tween->SetEnabled(true);
    if (_myLock) _myLock->IncreaseKeys();
    SettingsManager::Instance()->SpawnEffect(SettingsManager::Instance()->softStar, transform().Position());
}

void KeyCollision::Reset() {
    active = true;
    if (_tween) {
        _tween->ResetToBeginning();
        _tween->SetEnabled(false);
    }
}

}  // namespace tiltmaze
