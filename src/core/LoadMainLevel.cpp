/*
 * Each loader waits a fixed time in a routine and then loads "Main" in Single mode, which replaces
 * the loader scene and these components with it.
 */
#include "core/LoadMainLevel.h"

#include "platform/Scenes.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

void LoadMainLevel::Start() {
    SettingsManager::Instance();
    StartRoutine("LoadMain", LoadMain());
}

Routine LoadMainLevel::LoadMain() {
    co_await WaitForSeconds(1.5);
    Scenes::Load("Main", LoadMode::Single);
}

void LoadMainLevelAndroid::Start() { StartRoutine("LoadMain", LoadMain()); }

Routine LoadMainLevelAndroid::LoadMain() {
    co_await WaitForSeconds(7);
    Scenes::Load("Main", LoadMode::Single);
}

}  // namespace tiltmaze
