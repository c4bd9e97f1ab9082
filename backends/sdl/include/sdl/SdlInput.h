// The player's devices on SDL2, all at once, whatever turns up while the game runs.
//
// Pointer: the left mouse button or one finger (the first down; the others are ignored).
// SDL's mouse events made from touches are dropped, so a touch counts once. A press and
// release within one frame shows as pressed that frame and released the next.
//
// Tilt, as Input::Acceleration reads it (device axes, units of g, flat face up (0, 0, -1)):
//   - a gamepad's accelerometer, held level in front of the player,
//   - the device's accelerometer through SDL's sensor API (phones, tablets),
//   - an accelerometer the program hands over (a Linux industrial-I/O one), if any,
//   - the emulated tilt (EmulatedTilt) from the bound keys, gamepad left sticks and, with
//     the mouse tilt on and the cursor locked by the game, the mouse's movement.
// Of these the game reads: the real sensor whose reading moved most recently, if that was
// within kRecentSeconds; else the emulated tilt while a key, a stick or the mouse leans it
// (or it is still easing back); else the last real reading; else lying flat. While the
// mouse tilts, its pointer points at nothing: clicks press nothing, and one levels the board.
//
// Keys: one pressed and released between two polls counts as held for that frame.
//
// Back: the bound back keys (also reported as the keyboard's back key), the system back key
// (AC Back), a gamepad's Back or B button.
// Losing focus or being minimised sends one AppEvent::Pause, getting both back one Resume;
// closing the window sends Quit.
//
// Sets SDL's hint that keeps accelerometers from posing as joysticks, which must happen
// before SDL starts its joystick subsystem: make this before anything else starts it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/AccelerometerDevice.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace engine {

class SdlWindow;

class SdlInput final : public InputBackend {
public:
    struct Options {
        // An accelerometer SDL has no driver for (a Linux industrial-I/O one), read as
        // TiltSource::Iio; none when empty.
        std::unique_ptr<AccelerometerDevice> accelerometer;
        // Seconds, for easing the emulated tilt and telling when a sensor moved; SDL's
        // clock when empty.
        std::function<double()> clock;
    };
    enum class TiltSource { Flat, Emulated, Controller, Accelerometer, Iio };

    // How long a real sensor keeps priority after its reading last moved.
    static constexpr double kRecentSeconds = 1.0;
    // How far (in g) a reading must move to count as the player tilting: more than a
    // sensor's noise, less than a deliberate degree or two.
    static constexpr float kMovement = 0.03f;
    // Stick deflection (of full) that reads as none.
    static constexpr float kStickDeadZone = 0.2f;

    explicit SdlInput(SdlWindow& window);
    SdlInput(SdlWindow& window, Options options);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Drains the window's events (SdlWindow::PollEvents) and reads the sensors.
    void Poll(InputState& state, std::vector<AppEvent>& events) override;
    void ApplySettings(const InputSettings& settings) override;
    // While this says so (the player types into a text field), keys are the field's: they
    // neither tilt nor go back nor count as the key just pressed.
    void SetKeysTaken(std::function<bool()> taken);

    // Whether SDL knows a key by that name, as key bindings spell them ("Up", "Left Shift").
    static bool IsKeyName(const std::string& name);

    // What the last Poll took the tilt from.
    TiltSource ActiveTiltSource() const;

    // Readings in g as the game reads them, from a phone's or tablet's axes (SDL's and the
    // kernel's: x to the right of the screen, y to its top, z out of it, reading upwards)
    // and from a gamepad's (x to the right, y up out of its face, z towards the player).
    static Vector3 FromDeviceAxes(Vector3 g);
    static Vector3 FromControllerAxes(Vector3 g);

private:
    struct Impl;
    // Shared with the window's event listener, which outlives this when the window does.
    std::shared_ptr<Impl> _impl;
};

}  // namespace engine
