/*
 * Runs the window where keys, sensitivities and tilt options are changed. Awake finds the controls
 * by child name and connects them. A change is made on a copy of the current settings, which Apply
 * hands back to Input and flushes to the store; Refresh then redraws the labels from what Input
 * holds. Rebinding takes two steps: a click records the action and slot, and Update binds the next
 * key pressed.
 */
#include "ui/ControlsScreen.h"

#include <functional>

#include <cmath>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "ui/Buttons.h"

namespace tiltmaze {

namespace {
// The scene's key buttons must follow this pattern, with slots counted from 0; Awake passes over a
// name it cannot find.
std::string ButtonName(InputSettings::Action action, int slot) {
    return fmt::format("Btn_{}_{}", InputSettings::ActionName(action), slot);
}
}  // namespace

ControlsScreen* ControlsScreen::Instance() { return _instance; }

// The frame of closing still counts, so the press that closed the window is not also handled by
// BackKey later in that frame.
bool ControlsScreen::TakesBackKey() {
    return _instance && (_instance->IsOpen() || _instance->_closedFrame == Time::FrameCount());
}

void ControlsScreen::Awake() {
    _instance = this;
    if (Transform* panel = transform().Find("Panel")) _panel = &panel->gameObject();
    for (InputSettings::Action action : InputSettings::kActions)
        for (int slot = 0; slot < InputSettings::kKeysPerAction; ++slot) {
            Transform* t = transform().FindInDescendants(ButtonName(action, slot));
            if (!t) continue;
            _keys.push_back({action, slot, &t->gameObject()});
            // Action and slot are captured by value because the loop variables are gone when the
            // click arrives.
            if (auto* button = t->gameObject().GetComponent<UIButton>())
                button->onClick.Add([this, action, slot] { StartCapture(action, slot); });
        }
    Wire("Btn_Sensitivity_More", &ControlsScreen::MoreSensitive);
    Wire("Btn_Sensitivity_Less", &ControlsScreen::LessSensitive);
    Wire("Btn_MouseSensitivity_More", &ControlsScreen::MoreMouseSensitive);
    Wire("Btn_MouseSensitivity_Less", &ControlsScreen::LessMouseSensitive);
    WireToggle("Tgl_MouseTilt", _mouseTilt, &InputSettings::SetMouseTilt);
    WireToggle("Tgl_SensorLean", _sensorLean, &InputSettings::SetSensorLean);
    Wire("Btn_Controls_Defaults", &ControlsScreen::Defaults);
    Wire("Btn_Controls_Back", &ControlsScreen::Close);
    Refresh();
}

void ControlsScreen::OnDestroy() {
    // Another screen may have registered itself since, and its entry must survive this one's
    // destruction.
    if (_instance == this) _instance = nullptr;
}

// A missing child or button is skipped silently, so a misspelt name shows up only as a button that
// does nothing.
void ControlsScreen::Wire(const std::string& childName, void (ControlsScreen::*handler)()) {
    Transform* t = transform().FindInDescendants(childName);
    if (auto* button = t ? t->gameObject().GetComponent<UIButton>() : nullptr)
        button->onClick.Add([this, handler] { (this->*handler)(); });
}

void ControlsScreen::WireToggle(const std::string& childName, Ref<UIToggle>& into,
                                void (InputSettings::*set)(bool)) {
    Transform* t = transform().FindInDescendants(childName);
    auto* toggle = t ? t->gameObject().GetComponent<UIToggle>() : nullptr;
    if (!toggle) return;
    into = toggle;
    // No Refresh is needed here: the toggle already shows the value being stored.
    toggle->onChange.Add([this, toggle, set] {
        InputSettings settings = Input::Settings();
        (settings.*set)(toggle->Value());
        Apply(settings);
    });
}

void ControlsScreen::Open() {
    _capturing.reset();
    if (GameObject* panel = _panel.Get()) panel->SetActive(true);
    Refresh();
}

void ControlsScreen::Close() {
    // Without this check, closing an already closed window would stamp the current frame and make
    // TakesBackKey claim a press that belongs to the screen below.
    if (!IsOpen()) return;
    _capturing.reset();
    _closedFrame = Time::FrameCount();
    if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

bool ControlsScreen::IsOpen() const {
    GameObject* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

void ControlsScreen::Update() {
    if (!IsOpen()) return;
    const std::string& key = Input::LastKeyName();
    if (_capturing && !key.empty()) {
        // The pair is copied out before the reset, which destroys the original.
        auto [action, slot] = *_capturing;
        _capturing.reset();
        // Escape gives up on the change, unless it is the back key being chosen.
        if (key != "Escape" || action == InputSettings::Action::Back) {
            InputSettings settings = Input::Settings();
            settings.Bind(action, slot, key);
            Apply(settings);
        }
        Refresh();
        // Returning here keeps the captured key from also acting as the back key, so Escape
        // cancels the capture but leaves the window open.
        return;
    }
    if (Input::BackPressed()) Close();
}

// Only one slot waits at a time. Clicking another key button moves the capture there, and the
// redraw gives the first button its key name back.
void ControlsScreen::StartCapture(InputSettings::Action action, int slot) {
    _capturing = std::make_pair(action, slot);
    Refresh();
}

// The flush comes after the settings are handed over, so it includes them, and a change does not
// wait for the window to close.
void ControlsScreen::Apply(const InputSettings& settings) {
    Input::SetSettings(settings);
    Engine::Current().Store().Flush();
}

// Input keeps its old settings until Apply, so the callback may freely alter the copy. Refresh
// comes last to show what Input then holds.
void ControlsScreen::Change(const std::function<void(InputSettings&)>& change) {
    InputSettings settings = Input::Settings();
    change(settings);
    Apply(settings);
    Refresh();
}

void ControlsScreen::MoreSensitive() {
    Change([](InputSettings& s) { s.SetTiltSensitivity(s.TiltSensitivity() + kSensitivityStep); });
}

void ControlsScreen::LessSensitive() {
    Change([](InputSettings& s) { s.SetTiltSensitivity(s.TiltSensitivity() - kSensitivityStep); });
}

void ControlsScreen::MoreMouseSensitive() {
    Change([](InputSettings& s) { s.SetMouseSensitivity(s.MouseSensitivity() + kMouseSensitivityStep); });
}

void ControlsScreen::LessMouseSensitive() {
    Change([](InputSettings& s) { s.SetMouseSensitivity(s.MouseSensitivity() - kMouseSensitivityStep); });
}

void ControlsScreen::Defaults() {
    // A capture left open would bind the next key over the fresh defaults. The new object replaces
    // keys, sensitivities and toggles together.
    _capturing.reset();
    InputSettings defaults;
    Apply(defaults);
    Refresh();
}

UILabel* ControlsScreen::LabelOf(const std::string& childName) {
    Transform* t = transform().FindInDescendants(childName);
    return t ? t->gameObject().GetComponentInChildren<UILabel>(true) : nullptr;
}

// Safe to call at any time after Awake has collected the controls; labels and toggles that are
// absent are skipped. The waiting slot shows a prompt by its localization key, an unbound one a
// dash.
void ControlsScreen::Refresh() {
    const InputSettings& settings = Input::Settings();
    for (const KeyButton& k : _keys) {
        GameObject* go = k.object.Get();
        auto* label = go ? go->GetComponentInChildren<UILabel>(true) : nullptr;
        if (!label) continue;
        bool waiting = _capturing && _capturing->first == k.action && _capturing->second == k.slot;
        const std::string& name = settings.Key(k.action, k.slot);
        if (waiting)
            label->SetKey("controls_press_key");
        else
            label->SetText(name.empty() ? "-" : name);
    }
    // Rounding affects only the display: a stored 12.5 is shown as 13° and stays 12.5.
    if (UILabel* value = LabelOf("Txt_Sensitivity_Value"))
        value->SetText(fmt::format("{}°", std::lround(settings.TiltSensitivity())));
    if (UILabel* value = LabelOf("Txt_MouseSensitivity_Value"))
        value->SetText(fmt::format("{}", std::lround(settings.MouseSensitivity())));
    // Showing the stored value must not store it again.
    if (UIToggle* toggle = _mouseTilt.Get()) toggle->SetValue(settings.MouseTilt(), false);
    if (UIToggle* toggle = _sensorLean.Get()) toggle->SetValue(settings.SensorLean(), false);
}

Go_Controls::Go_Controls() { Receive("OnClick", &Go_Controls::OnClickLocal); }

// Does nothing when no controls screen exists.
void Go_Controls::OnClickLocal() {
    if (ControlsScreen* screen = ControlsScreen::Instance()) screen->Open();
}

}  // namespace tiltmaze
