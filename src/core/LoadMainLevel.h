// The loader scene's components: after a delay they replace the loader with "Main".
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace tiltmaze {

// Sets the settings up while the loader still shows, then loads "Main" after 1.5 s.
class LoadMainLevel : public Component {
public:
    void Start() override;

private:
    Routine LoadMain();
};

// Loads "Main" after 7 s and leaves the settings to the main scene.
class LoadMainLevelAndroid : public Component {
public:
    void Start() override;

private:
    Routine LoadMain();
};

}  // namespace tiltmaze
