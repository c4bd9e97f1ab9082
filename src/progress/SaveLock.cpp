/*
 * Flushes at once while the lock is open, and otherwise restarts a routine that flushes later. The
 * lock is saveLocked on GameData, while _deferredSave tells FlushDeferredNow whether a routine is
 * waiting.
 */
#include "progress/SaveLock.h"

#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "progress/GameData.h"
#include "progress/SaveStore.h"

namespace tiltmaze {

void SaveLock::SaveData(GameData& data) {
    if (!data.saveLocked) {
        data.saveLocked = true;
        SaveStore::Store().Flush();
        return;
    }
    // An inactive object runs no routines: waiting would keep the lock shut for good.
    if (!data.gameObject().ActiveInHierarchy()) {
        SaveStore::Store().Flush();
        return;
    }
    // Stopping the waiting routine first makes the 5 s count from the latest request.
    data.StopRoutine("UnlockAndSave");
    _deferredSave = true;
    data.StartRoutine("UnlockAndSave", UnlockAndSave(data));
}

Routine SaveLock::UnlockAndSave(GameData& data) {
    co_await WaitForSeconds(5);
    _deferredSave = false;
    // Opened before SaveData, which would otherwise defer the save again.
    data.saveLocked = false;
    data.SaveData();
    data.saveLocked = false;
}

void SaveLock::FlushDeferredNow(GameData& data) {
    if (!_deferredSave) return;
    data.StopRoutine("UnlockAndSave");
    _deferredSave = false;
    data.saveLocked = false;
    SaveStore::Store().Flush();
}

}  // namespace tiltmaze
