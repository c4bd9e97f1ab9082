// A device tilt for machines without a motion sensor: held arrow keys, WASD or a gamepad
// stick lean a virtual device, easing in and out like a hand would, and it reads out as the
// accelerometer does (device axes, units of g). Calibration then treats it like any sensor.
#pragma once

#include "platform/Math.h"

namespace engine {

class EmulatedTilt {
public:
    // How far full deflection leans the device, in degrees.
    static constexpr float kDefaultSensitivity = 25.0f;
    static constexpr float kMinSensitivity = 1.0f;
    static constexpr float kMaxSensitivity = 60.0f;
    // Seconds to cover most of the way to a new lean: quick, but never a jerk.
    static constexpr float kEaseSeconds = 0.12f;

    void SetSensitivity(float degrees) { _sensitivity = Mathf::Clamp(degrees, kMinSensitivity, kMaxSensitivity); }
    float Sensitivity() const { return _sensitivity; }

    // `direction`: x to the right, y away from the player, each in [-1, 1] (a key held is 1).
    // Returns the reading after `seconds` of real time.
    Vector3 Update(Vector2 direction, float seconds);
    Vector3 Reading() const;
    // Back to lying flat at once.
    void Reset() { _lean = {}; }

private:
    Vector2 _lean;  // current lean, -1..1 of the sensitivity
    float _sensitivity = kDefaultSensitivity;
};

}  // namespace engine
