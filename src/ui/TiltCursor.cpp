/*
 * Each call sets both visibility and lock mode, so the result does not depend on the call before
 * it.
 */
#include "ui/TiltCursor.h"

#include "core/Game.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace tiltmaze {

void TiltCursor::Free() {
    Cursor::SetVisible(true);
    Cursor::SetLockMode(CursorLockMode::None);
}

void TiltCursor::Hide() {
    Cursor::SetVisible(false);
    Cursor::SetLockMode(CursorLockMode::None);
}

void TiltCursor::CaptureForTilt(bool joyEnabled) {
    // The setting is read at each call, so a change takes hold at the next one.
    if (joyEnabled || !Input::Settings().MouseTilt()) {
        Free();
        return;
    }
    Cursor::SetVisible(false);
    Cursor::SetLockMode(CursorLockMode::Locked);
}

}  // namespace tiltmaze
