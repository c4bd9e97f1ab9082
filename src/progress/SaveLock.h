// The folding of the saved data's flushes: the first request flushes the store at once;
// later ones are held and flushed together 5 s of game time after the last, so a burst of
// changes touches the disk twice at most.
#pragma once

#include "core/Game.h"
#include "platform/Routine.h"

namespace tiltmaze {

class GameData;

class SaveLock {
public:
    void SaveData(GameData& data);
    // A held flush happens now (the object goes off, the game goes away).
    void FlushDeferredNow(GameData& data);

private:
    Routine UnlockAndSave(GameData& data);

    bool _deferredSave = false;  // UnlockAndSave is waiting to flush
};

}  // namespace tiltmaze
