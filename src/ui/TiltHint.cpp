/*
 * Keeps a label that tells the player how to tilt with the input last used. Update remembers the
 * latest source, Text turns it into a sentence, trying sensor, stick, mouse and keys in that
 * order, and KeyNames supplies the bound keys. The label is written only when the sentence
 * changes.
 */
#include "ui/TiltHint.h"

#include <array>

#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/ui/Widgets.h"

namespace tiltmaze {

std::string TiltHint::KeyNames(const InputSettings& settings) {
    using A = InputSettings::Action;
    // Read the way players name them: up, left, down, right (W A S D).
    constexpr std::array<A, 4> kOrder{A::TiltUp, A::TiltLeft, A::TiltDown, A::TiltRight};
    std::string names;
    // Each slot gives one group: W A S D in the first and the arrows in the second read as "W A S
    // D", the word for "or", then the word for the arrows. Unbound keys and empty slots leave no
    // gap.
    for (int slot = 0; slot < InputSettings::kKeysPerAction; ++slot) {
        std::array<std::string, 4> keys;
        std::string group;
        for (std::size_t i = 0; i < kOrder.size(); ++i) {
            keys[i] = settings.Key(kOrder[i], slot);
            if (keys[i].empty()) continue;
            // No-break spaces: a wrapped hint keeps "W A S D" on one line.
            if (!group.empty()) group += "\u00A0";
            group += keys[i];
        }
        // Only the full set in this order gets the short word; three arrows are listed by name.
        if (keys == std::array<std::string, 4>{"Up", "Left", "Down", "Right"}) group = Localization::Get("tilt_keys_arrows");
        if (group.empty()) continue;
        if (!names.empty()) names += " " + Localization::Get("tilt_keys_or") + " ";
        names += group;
    }
    return names;
}

std::string TiltHint::Text(bool motionSensor, TiltSource source, const InputSettings& settings) {
    if (motionSensor && (source == TiltSource::Sensor || source == TiltSource::Flat))
        return Localization::Get("calibrate_info");
    if (source == TiltSource::Stick) return Localization::Get("tilt_stick");
    std::string keys = KeyNames(settings);
    // Mouse tilt wins unless the keys were used last. With no key bound the mouse text is used
    // even then, as the key text would have nothing to name.
    bool mouse = source == TiltSource::Mouse || (source != TiltSource::Keys && settings.MouseTilt()) || keys.empty();
    if (mouse) return Localization::Get("tilt_mouse");
    std::string text = Localization::Get("tilt_keys");
    if (auto at = text.find("#keys"); at != std::string::npos) text.replace(at, 5, keys);
    return text;
}

void TiltHint::OnEnable() { Show(); }

void TiltHint::Update() {
    // Flat is not remembered, so the hint does not change while the board rests.
    if (TiltSource now = Input::ActiveTiltSource(); now != TiltSource::Flat) _lastSource = now;
    Show();
}

void TiltHint::Show() {
    std::string text = Text(Input::HasMotionSensor(), _lastSource, Input::Settings());
    if (text == _shown) return;
    _shown = text;
    if (auto* label = GetComponent<UILabel>()) label->SetText(text);
}

}  // namespace tiltmaze
