// The pointer over the screens: free on every screen, and hidden and captured while the
// mouse leans the board of a running level.
#pragma once

namespace tiltmaze {

class TiltCursor {
public:
    // Visible and unlocked.
    static void Free();
    // Hidden but unlocked, for drag steering.
    static void Hide();
    // Captured when the mouse tilt is on and the board is not steered by dragging; free
    // otherwise.
    static void CaptureForTilt(bool joyEnabled);
};

}  // namespace tiltmaze
