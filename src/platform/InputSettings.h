// The player's input settings: which keys tilt the board and which go back, and how far
// the keys lean the emulated tilt. Backend-neutral: keys are named as the key bindings
// spell them ("Up", "W", "Escape", "Left Shift"), and an empty name leaves a slot unbound.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore;

class InputSettings {
public:
    enum class Action { TiltUp, TiltDown, TiltLeft, TiltRight, Back };
    static constexpr int kActionCount = 5;
    static constexpr int kKeysPerAction = 2;
    static constexpr std::array<Action, kActionCount> kActions{Action::TiltUp, Action::TiltDown, Action::TiltLeft,
                                                               Action::TiltRight, Action::Back};

    // Store keys: "inputKey_<Action>_<slot>" (a key name) and this one (degrees, as text).
    static constexpr std::string_view kSensitivityKey = "tiltSensitivity";
    static std::string StoreKey(Action action, int slot);
    static std::string_view ActionName(Action action);

    // The defaults: arrows and WASD tilt, Escape goes back, default sensitivity.
    InputSettings();

    // Empty when the slot is unbound or out of range.
    const std::string& Key(Action action, int slot) const;
    // Puts the key in the slot and takes it off every other slot, so one key does one
    // thing; an empty name unbinds the slot. Names compare without regard to case.
    void Bind(Action action, int slot, std::string_view keyName);
    std::optional<Action> ActionFor(std::string_view keyName) const;

    // Degrees of lean at full deflection, within EmulatedTilt's range.
    float TiltSensitivity() const { return _sensitivity; }
    void SetTiltSensitivity(float degrees);

    // Moving the mouse tilts the board while a level runs (the pointer is captured then).
    static constexpr std::string_view kMouseTiltKey = "mouseTilt";
    bool MouseTilt() const { return _mouseTilt; }
    void SetMouseTilt(bool on) { _mouseTilt = on; }
    // Degrees of lean per 100 pixels of mouse movement.
    static constexpr std::string_view kMouseSensitivityKey = "mouseSensitivity";
    static constexpr float kDefaultMouseSensitivity = 6.0f;
    static constexpr float kMinMouseSensitivity = 1.0f;
    static constexpr float kMaxMouseSensitivity = 30.0f;
    float MouseSensitivity() const { return _mouseSensitivity; }
    void SetMouseSensitivity(float degreesPer100Pixels);
    // Whether the board shows its lean while a real accelerometer tilts it; the hands
    // already feel that tilt, so it is off unless the player wants it.
    static constexpr std::string_view kSensorLeanKey = "sensorLean";
    bool SensorLean() const { return _sensorLean; }
    void SetSensorLean(bool on) { _sensorLean = on; }

    // Every value that is absent or unreadable takes its default; an empty name read back
    // stays unbound. Save writes only this class's keys and does not flush.
    static InputSettings Load(const KeyValueStore& store);
    void Save(KeyValueStore& store) const;

    bool operator==(const InputSettings&) const = default;

private:
    std::array<std::array<std::string, kKeysPerAction>, kActionCount> _keys;
    float _sensitivity;
    bool _mouseTilt = false;
    float _mouseSensitivity = kDefaultMouseSensitivity;
    bool _sensorLean = false;
};

}  // namespace engine
