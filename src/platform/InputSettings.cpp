/*
 * Keeps the key bindings and tilt options within bounds and carries them to and from a
 * KeyValueStore. A new object starts with the defaults and Load lays the stored values over them,
 * so a rejected entry leaves its default standing. Bindings form a table of actions by slots,
 * searched without regard to ASCII case. Load and Save both build their keys with StoreKey, which
 * is what lets one read what the other wrote.
 */
#include "platform/InputSettings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/EmulatedTilt.h"
#include "platform/KeyValueStore.h"
#include "platform/NumberText.h"

namespace engine {

namespace {

// Rows follow the order of the Action enum, because Index() turns an action straight into a row
// number.
constexpr std::array<std::array<std::string_view, InputSettings::kKeysPerAction>, InputSettings::kActionCount>
    kDefaultKeys{{{"Up", "W"}, {"Down", "S"}, {"Left", "A"}, {"Right", "D"}, {"Escape", ""}}};

// Key names are short printable text; anything else in the store is not one.
constexpr std::size_t kLongestKeyName = 40;

// An empty name passes, since that is how a slot is unbound. The limit counts bytes, and the
// unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative and being refused as
// control characters.
bool PlausibleKeyName(std::string_view name) {
    return name.size() <= kLongestKeyName &&
           std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Folds A to Z only, whatever the locale; other bytes must match exactly. The size check comes
// first because std::equal reads as many characters from `b` as `a` has.
bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// Does no range check. A negative value turns into a huge index, so a caller's single comparison
// with kActionCount catches both ends.
std::size_t Index(InputSettings::Action action) { return static_cast<std::size_t>(action); }

}  // namespace

// These names are part of the store keys: renaming one would leave the bindings already saved
// under it unread.
std::string_view InputSettings::ActionName(Action action) {
    switch (action) {
        case Action::TiltUp: return "TiltUp";
        case Action::TiltDown: return "TiltDown";
        case Action::TiltLeft: return "TiltLeft";
        case Action::TiltRight: return "TiltRight";
        case Action::Back: return "Back";
    }
    return "?";
}

std::string InputSettings::StoreKey(Action action, int slot) {
    return fmt::format("inputKey_{}_{}", ActionName(action), slot);
}

InputSettings::InputSettings() : _sensitivity(EmulatedTilt::kDefaultSensitivity) {
    for (std::size_t a = 0; a < kActionCount; ++a)
        for (std::size_t s = 0; s < kKeysPerAction; ++s) _keys[a][s] = kDefaultKeys[a][s];
}

const std::string& InputSettings::Key(Action action, int slot) const {
    static const std::string none;
    if (Index(action) >= kActionCount || slot < 0 || slot >= kKeysPerAction) return none;
    return _keys[Index(action)][static_cast<std::size_t>(slot)];
}

void InputSettings::Bind(Action action, int slot, std::string_view keyName) {
    // Everything is checked before any slot is touched, so a refused call changes nothing.
    if (Index(action) >= kActionCount || slot < 0 || slot >= kKeysPerAction || !PlausibleKeyName(keyName)) return;
    // Unbinding skips this search, as an empty name would only match slots that are already empty.
    if (!keyName.empty())
        for (auto& keys : _keys)
            for (std::string& key : keys)
                if (SameName(key, keyName)) key.clear();
    _keys[Index(action)][static_cast<std::size_t>(slot)] = keyName;
}

std::optional<InputSettings::Action> InputSettings::ActionFor(std::string_view keyName) const {
    if (keyName.empty()) return std::nullopt;
    // Goes by action, then slot, so the first match wins if a key sits in two slots.
    for (Action action : kActions)
        for (const std::string& key : _keys[Index(action)])
            if (SameName(key, keyName)) return action;
    return std::nullopt;
}

void InputSettings::SetTiltSensitivity(float degrees) {
    // std::clamp would let NaN through; infinities are ignored too rather than pulled to a limit.
    if (!std::isfinite(degrees)) return;
    _sensitivity = std::clamp(degrees, EmulatedTilt::kMinSensitivity, EmulatedTilt::kMaxSensitivity);
}

void InputSettings::SetMouseSensitivity(float degreesPer100Pixels) {
    if (!std::isfinite(degreesPer100Pixels)) return;
    _mouseSensitivity = std::clamp(degreesPer100Pixels, kMinMouseSensitivity, kMaxMouseSensitivity);
}

namespace {

std::optional<float> ReadNumber(const KeyValueStore& store, std::string_view key) {
    return ParseFloat(store.GetString(key));
}

void WriteNumber(KeyValueStore& store, std::string_view key, float value) { store.SetString(key, FormatFloat(value)); }

}  // namespace

InputSettings InputSettings::Load(const KeyValueStore& store) {
    InputSettings settings;
    // A slot holding anything but a string reads as this, which no key name can be.
    constexpr std::string_view kNotText = "\x01";
    for (Action action : kActions)
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            // Three outcomes: an absent or non-string entry gives kNotText and keeps the default,
            // an empty string replaces the default and leaves the slot unbound, and a plausible
            // name is taken over.
            std::string name = store.GetString(StoreKey(action, slot), kNotText);
            if (name != kNotText && PlausibleKeyName(name))
                settings._keys[Index(action)][static_cast<std::size_t>(slot)] = std::move(name);
        }
    if (auto degrees = ReadNumber(store, kSensitivityKey)) settings.SetTiltSensitivity(*degrees);
    if (auto degrees = ReadNumber(store, kMouseSensitivityKey)) settings.SetMouseSensitivity(*degrees);
    // Only a stored 1 switches this on; any other number, or a string, reads as off.
    settings._mouseTilt = store.GetInt(kMouseTiltKey, 0) == 1;
    settings._sensorLean = store.GetInt(kSensorLeanKey, 0) == 1;
    return settings;
}

void InputSettings::Save(KeyValueStore& store) const {
    // Empty slots are written too. Without that, a player who unbound "W" would get it back as the
    // default on the next Load.
    for (Action action : kActions)
        for (int slot = 0; slot < kKeysPerAction; ++slot) store.SetString(StoreKey(action, slot), Key(action, slot));
    WriteNumber(store, kSensitivityKey, _sensitivity);
    WriteNumber(store, kMouseSensitivityKey, _mouseSensitivity);
    store.SetInt(kMouseTiltKey, _mouseTilt ? 1 : 0);
    store.SetInt(kSensorLeanKey, _sensorLean ? 1 : 0);
}

}  // namespace engine
