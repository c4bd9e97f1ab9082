// The hint on the running level's display: with a motion sensor it asks for a
// calibration; without one it says how the keys, the stick or the mouse tilt the board.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Input.h"

namespace tiltmaze {

class TiltHint : public Component {
public:
    // The hint's text in the current language. `source` is what last leaned the tilt
    // (Flat when nothing has yet); with no device named, the mouse when it tilts, else the keys.
    static std::string Text(bool motionSensor, TiltSource source, const InputSettings& settings);
    // The bound tilt keys as a player reads them: "Arrow keys or W A S D". Empty when none is.
    static std::string KeyNames(const InputSettings& settings);

    void OnEnable() override;
    void Update() override;

private:
    void Show();
    TiltSource _lastSource = TiltSource::Flat;
    std::string _shown;
};

}  // namespace tiltmaze
