// Player input as the game reads it: the accelerometer, the pointer (mouse or one finger),
// the back key, the key just pressed (for rebinding). A backend fills one InputState per
// frame in the input phase; the application-pause notices come through the same poll.
#pragma once

#include <string>
#include <vector>

#include "platform/InputSettings.h"
#include "platform/Math.h"

namespace engine {

// What leans the tilt this frame: the game explains the controls and shows the lean by it.
enum class TiltSource { Flat, Keys, Stick, Mouse, Sensor };

struct InputState {
    // Device axes in units of standard gravity; a device lying flat, face up, reads (0, 0, -1).
    Vector3 acceleration{0, 0, -1};
    // Pixels from the bottom-left corner of the screen.
    Vector2 pointerPosition;
    bool pointerHeld = false;
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    bool backPressed = false;      // the back key went down this frame
    // ...and it was the keyboard's bound back key (Escape), not a gamepad's or the system's:
    // on a desktop that key pauses and resumes a running level.
    bool keyboardBackPressed = false;
    // A key that went down this frame, named as InputSettings names keys; empty if none.
    std::string lastKeyName;
    TiltSource tiltSource = TiltSource::Flat;
    // A real accelerometer (the device's, a gamepad's, an IIO one) has given readings.
    bool motionSensor = false;
};

// Things that happen to the application rather than to the game.
struct AppEvent {
    enum class Kind { Pause, Resume, Quit } kind;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Fill this frame's state; per-frame flags (pressed, released, back, key) start cleared.
    virtual void Poll(InputState& state, std::vector<AppEvent>& events) = 0;
    // Key bindings and tilt sensitivity; backends without keys have nothing to apply.
    virtual void ApplySettings(const InputSettings&) {}
};

class Input {
public:
    static Vector3 Acceleration();
    static Vector2 PointerPosition();
    static bool PointerHeld();
    static bool PointerPressed();
    static bool PointerReleased();
    static bool BackPressed();
    static bool KeyboardBackPressed();
    static const std::string& LastKeyName();
    static TiltSource ActiveTiltSource();
    static bool HasMotionSensor();

    // The engine loads these from its store when it starts. SetSettings applies them from
    // the next frame on and writes them to the store (saved at the store's next flush).
    static const InputSettings& Settings();
    static void SetSettings(const InputSettings& settings);
};

}  // namespace engine
