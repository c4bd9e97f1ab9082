// Small components scenes place on objects: timed deactivation, timed hiding, and the
// cursor lock mode.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Window.h"

namespace tiltmaze {

// Deactivates its object deactivationTime game seconds after each activation.
class SceneObjectDeactivate : public Component {
public:
    float deactivationTime = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine DeactivateTimed();
};

// Hides its object and its direct children 2 game seconds after each activation.
class SceneObjectTimedHide : public Component {
public:
    void OnEnable() override;

private:
    Routine HideMe();
};

// Holds the cursor in its lock mode, every frame.
class CursorSwitch : public Component {
public:
    CursorLockMode state = CursorLockMode::None;
    void Update() override { Cursor::SetLockMode(state); }
};

}  // namespace tiltmaze
