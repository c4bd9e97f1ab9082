/*
 * Counts the touched keys below a barrier and opens it at the last one. Start gathers the keys and
 * gives each a way back to this lock; IncreaseKeys counts towards their total, then enables the
 * tween and turns the collider off; Reset undoes both and resets the keys.
 */
#include "level/Lock.h"

#include "level/KeyCollision.h"
#include "level/LevelFeatures.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/ui/Tweens.h"
#include "progress/SettingsManager.h"
#include "sound/SoundManager.h"

namespace tiltmaze {

void Lock::Start() {
    if (!IsLevelFeatureOn(LevelFeature::Keys)) {
        // Keys are off for this level: the barrier and its keys must never react.
        Destroy(gameObject());
        return;
    }
    std::vector<KeyCollision*> found;
    gameObject().GetComponentsInChildren(found);
    _keys.clear();
    for (KeyCollision* key : found) {
        key->RegisterLock(this);
        _keys.emplace_back(key);
    }
    _keyCount += static_cast<int>(found.size());
}

void Lock::IncreaseKeys() {
    ++_keysCollected;
    // With three keys, the first two touches only play the pick sound and the third goes on to
    // open the barrier.
    if (_keysCollected != _keyCount) {
        SoundManager::Instance()->EventCall("keypick", 0.5f);
        return;
    }
    SoundManager::Instance()->EventCall("unlock", 0.8f);
    if (_tween) {
        SettingsManager::Instance()->SpawnEffect(SettingsManager::Instance()->magicPoof, _tween->transform().Position());
        _tween->SetEnabled(true);
    }
    if (_coll) _coll->SetEnabled(false);
}

void Lock::Reset() {
    _keysCollected = 0;
    if (_tween) {
        _tween->ResetToBeginning();
        _tween->SetEnabled(false);
    }
    if (_coll) _coll->SetEnabled(true);
    for (auto& key : _keys)
        if (key) key->Reset();
}

}  // namespace tiltmaze
