// A device tilt for machines without a motion sensor: held arrow keys, WASD or a gamepad
// stick lean a virtual device, easing in and out like a hand would, and mouse movement
// leans it like a hand resting on the board. It reads out as the accelerometer does
// (device axes, units of g), so calibration treats it like any sensor.
#pragma once

#include "platform/Math.h"

namespace engine {

class EmulatedTilt {
public:
    // How far full deflection leans the device, in degrees. The level's force saturates at
    // a reading of 0.4 (about 24°): well below that a held key rolls the ball at a speed a
    // newcomer can steer, and a tap only nudges it.
    static constexpr float kDefaultSensitivity = 12.0f;
    static constexpr float kMinSensitivity = 1.0f;
    static constexpr float kMaxSensitivity = 60.0f;
    // Seconds from flat to full lean and back, at a steady pace: a tap gives a small lean,
    // holding longer a larger one, and letting go never drops the board at once.
    static constexpr float kRampSeconds = 0.2f;
    // The farthest the mouse leans the device, in degrees: just past where the level's force
    // saturates, so the mouse reaches the whole range and no further.
    static constexpr float kMaxMouseLean = 25.0f;

    void SetSensitivity(float degrees) { _sensitivity = Mathf::Clamp(degrees, kMinSensitivity, kMaxSensitivity); }
    float Sensitivity() const { return _sensitivity; }

    // `direction`: x to the right, y away from the player, each in [-1, 1] (a key held is 1).
    // Returns the reading after `seconds` of real time.
    Vector3 Update(Vector2 direction, float seconds);
    // Mouse movement turned into degrees (x to the right, y away): the lean moves with it
    // and stays where it is left, up to kMaxMouseLean.
    void MoveMouseLean(Vector2 degrees);
    void ResetMouseLean() { _mouseLean = {}; }
    Vector2 MouseLean() const { return _mouseLean; }

    Vector3 Reading() const;
    // Whether anything leans it at all.
    bool Leaning() const;
    // Back to lying flat at once.
    void Reset() { _lean = _mouseLean = {}; }

private:
    Vector2 _lean;       // from keys and sticks, -1..1 of the sensitivity
    Vector2 _mouseLean;  // from the mouse, in degrees
    float _sensitivity = kDefaultSensitivity;
};

}  // namespace engine
