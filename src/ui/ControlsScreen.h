// The controls window: which keys tilt the board and which one goes back, how far the keys
// tilt it, the mouse tilt and its sensitivity, and whether the board shows its lean under a
// motion sensor. A key button waits for the next key pressed; every change is stored at once.
// It opens over whatever screen is showing and takes the back key while it is open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/InputSettings.h"
#include "platform/Object.h"

namespace engine {
class GameObject;
class UILabel;
class UIToggle;
}  // namespace engine

namespace tiltmaze {

using namespace engine;

class ControlsScreen : public Component {
public:
    // Steps of the sensitivity buttons, in degrees of lean at full deflection.
    static constexpr float kSensitivityStep = 2;
    // Steps of the mouse sensitivity buttons, in degrees per 100 pixels.
    static constexpr float kMouseSensitivityStep = 1;

    static ControlsScreen* Instance();
    void Open();
    void Close();
    bool IsOpen() const;
    // Whether the back key this frame belongs to the controls window (it is open, or the key
    // just closed it), so the screens beneath leave it alone.
    static bool TakesBackKey();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The slot waiting for a key, if any.
    std::optional<std::pair<InputSettings::Action, int>> Capturing() const { return _capturing; }

private:
    struct KeyButton {
        InputSettings::Action action;
        int slot;
        Ref<GameObject> object;
    };
    void Wire(const std::string& childName, void (ControlsScreen::*handler)());
    void StartCapture(InputSettings::Action action, int slot);
    void Apply(const InputSettings& settings);
    // Applies, stores and shows one change to the settings.
    void Change(const std::function<void(InputSettings&)>& change);
    void MoreSensitive();
    void LessSensitive();
    void MoreMouseSensitive();
    void LessMouseSensitive();
    void WireToggle(const std::string& childName, Ref<UIToggle>& into, void (InputSettings::*set)(bool));
    void Defaults();
    void Refresh();
    UILabel* LabelOf(const std::string& childName);

    Ref<GameObject> _panel;
    Ref<UIToggle> _mouseTilt, _sensorLean;
    std::vector<KeyButton> _keys;
    std::optional<std::pair<InputSettings::Action, int>> _capturing;
    std::uint64_t _closedFrame = ~std::uint64_t{0};
    static inline ControlsScreen* _instance = nullptr;
};

// Opens the controls window.
class Go_Controls : public Component {
public:
    Go_Controls();
    void OnClickLocal();
};

}  // namespace tiltmaze
