/*
 * Turns SDL events and accelerometer readings into one InputState per Poll. The window's event
 * listener passes events to Impl::Handle, which stores key, pointer, controller and focus changes;
 * Poll has the window pump its events, reads the sensors, then hands out and clears what has piled
 * up. Tilt comes from a real accelerometer that moved recently, else from an emulated lean driven
 * by keys, stick or mouse, else from the last known reading or flat. The window is held by
 * reference and must outlive the Impl that uses it.
 */
#include "sdl/SdlInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/Debug.h"
#include "platform/EmulatedTilt.h"
#include "sdl/SdlWindow.h"

namespace engine {

namespace {

// Subtracting it from any finite time gives plus infinity, so a sensor that has not moved can't
// pass as recent without a separate flag.
constexpr double kNever = -std::numeric_limits<double>::infinity();
// Pointer changes waiting for their frame; beyond this the oldest clicks go.
constexpr std::size_t kMaxPendingTransitions = 8;

// One real accelerometer's latest reading and when it last moved.
struct RealTilt {
    // Explicit, so that a bare TiltSource does not turn into a sensor record by accident.
    explicit RealTilt(SdlInput::TiltSource s) : source(s) {}

    SdlInput::TiltSource source;
    Vector3 reading{0, 0, -1};
    Vector3 anchor;  // where it was when it last counted as moving
    double movedAt = kNever;
    bool has = false;

    // Movement is measured from the anchor, not from the previous reading, so a slow turn adds up
    // while jitter around one spot does not. With steps of half of kMovement in one direction, the
    // first two leave movedAt alone and the third, at 1.5 times the threshold, counts.
    void Feed(Vector3 g, double now) {
        // The first reading only sets the anchor and leaves movedAt at kNever: a sensor that is
        // merely present has not moved yet.
        if (!has)
            anchor = g;
        else if ((g - anchor).Magnitude() > SdlInput::kMovement) {
            anchor = g;
            movedAt = now;
        }
        reading = g;
        has = true;
    }
};

// Does not close the handle itself, since the vector may move or copy its elements;
// RemoveController and the SdlInput destructor do that.
struct Controller {
    Controller(SDL_GameController* h, SDL_JoystickID i) : handle(h), id(i) {}

    SDL_GameController* handle;
    SDL_JoystickID id;
    // Kept per pad, so two pads with accelerometers compete on their own movement times.
    RealTilt tilt{SdlInput::TiltSource::Controller};
};

// SDL reports metres per second squared; the division makes the values multiples of g, so a device
// at rest reads a length of about 1.
Vector3 FromSdl(const float* data) {
    return Vector3{data[0], data[1], data[2]} / SDL_STANDARD_GRAVITY;
}

Vector2 StickDirection(SDL_GameController* pad) {
    auto axis = [&](SDL_GameControllerAxis a) {
        // The axis range is -32768 to 32767, so full left would come out slightly below -1 without
        // the clamp.
        return std::clamp(SDL_GameControllerGetAxis(pad, a) / 32767.0f, -1.0f, 1.0f);
    };
    // SDL's stick y grows towards the player; pushing away leans away.
    Vector2 v{axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
    float length = v.Magnitude();
    if (length <= SdlInput::kStickDeadZone) return {};
    // Rescales the rest of the travel to start from 0, so there is no jump at the edge of the dead
    // zone. With a dead zone of 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. The cap
    // matters on diagonals, where both axes together can be longer than 1.
    float scaled = std::min(1.0f, (length - SdlInput::kStickDeadZone) / (1 - SdlInput::kStickDeadZone));
    // Dividing by the length keeps the direction and replaces the size. A centred stick has
    // already left through the dead zone test, so this does not divide by zero.
    return v * (scaled / length);
}

}  // namespace

struct SdlInput::Impl {
    explicit Impl(SdlWindow& w) : window(w) {}

    SdlWindow& window;
    // Seconds, from any start; only differences are used.
    std::function<double()> clock;
    // While this returns true, new key presses are ignored; releases still count. It may be empty.
    std::function<bool()> keysTaken;
    // The subsystems this object started successfully, and so the ones the destructor must quit.
    Uint32 subsystems = 0;
    // The time of the current Poll. Event handlers stamp sensor readings with it.
    double now = 0;
    double lastPoll = kNever;

    // Pointer: who holds it, where it is, the presses and releases not yet reported.
    enum class Owner { None, Mouse, Finger } owner = Owner::None;
    // Touch and finger ids mean something only while the owner is Finger.
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    Vector2 position;
    struct Transition {
        bool down;
        Vector2 position;
    };
    std::deque<Transition> transitions;
    // The state last reported to the game, which lags behind owner while transitions wait.
    bool held = false;

    // Keys. A key that went down since the last poll steers for this frame even when it
    // is already up again, so a tap quicker than a frame still nudges the board.
    std::vector<SDL_Keycode> heldKeys;
    std::vector<SDL_Keycode> tappedKeys;
    // Key codes per action, indexed by the action's value and rebuilt by ApplySettings.
    std::array<std::vector<SDL_Keycode>, InputSettings::kActionCount> bound;
    bool back = false;
    // Set only by a key bound to Back, whereas back is also set by the system back key and pad
    // buttons.
    bool keyboardBack = false;
    std::string lastKey;

    // Mouse tilt: on in the settings, and the game has captured the pointer for it.
    bool mouseTiltWanted = false;
    float mouseSensitivity = InputSettings::kDefaultMouseSensitivity;
    bool mouseTilting = false;
    Vector2 mouseMotion;  // window pixels since the last poll, x right, y down

    // The application.
    bool focused = true, minimized = false, background = false, active = true;
    bool quit = false;
    std::vector<AppEvent> events;

    // Tilt.
    EmulatedTilt emulated;
    std::vector<Controller> controllers;
    SDL_Sensor* sensor = nullptr;
    RealTilt sensorTilt{TiltSource::Accelerometer};
    std::unique_ptr<AccelerometerDevice> iio;
    RealTilt iioTilt{TiltSource::Iio};
    // The detailed source chosen by the last ChooseTilt. The unqualified name is SdlInput's own
    // enum; engine::TiltSource is the coarser one reported to the game.
    TiltSource source = TiltSource::Flat;
    // Which control last moved the emulated lean. It is kept when the control is let go, so a lean
    // that remains is still credited to it.
    engine::TiltSource emulatedBy = engine::TiltSource::Keys;

    void Handle(const SDL_Event& e);
    void HandleWindow(const SDL_WindowEvent& e);
    void Press(Owner who, Vector2 at);
    void Release(Vector2 at);
    void PushTransition(bool down, Vector2 at);
    void UpdateActive();
    void AddController(int deviceIndex);
    void RemoveController(SDL_JoystickID id);
    Controller* FindController(SDL_JoystickID id);
    bool Bound(InputSettings::Action action, SDL_Keycode key) const;
    Vector2 KeySteering() const;
    Vector2 StickSteering() const;
    bool MouseTilting() const { return mouseTiltWanted && window.CursorLock() == CursorLockMode::Locked; }
    engine::TiltSource PublicSource() const;
    Vector3 ChooseTilt(bool steering);
    Vector2 FingerToScreen(float x, float y) const;
};

void SdlInput::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
            background = true;
            UpdateActive();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            UpdateActive();
            break;
        case SDL_WINDOWEVENT: HandleWindow(e.window); break;
        case SDL_KEYDOWN: {
            // Auto-repeat is dropped because held keys are tracked here; counting repeats would
            // make a held Back key fire again and again.
            if (e.key.repeat || (keysTaken && keysTaken())) break;
            SDL_Keycode key = e.key.keysym.sym;
            if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end()) heldKeys.push_back(key);
            if (std::find(tappedKeys.begin(), tappedKeys.end(), key) == tappedKeys.end()) tappedKeys.push_back(key);
            if (key == SDLK_AC_BACK) back = true;
            if (Bound(InputSettings::Action::Back, key)) back = keyboardBack = true;
            if (const char* name = SDL_GetKeyName(key); name && *name) lastKey = name;
            break;
        }
        // Not subject to keysTaken, so a key pressed before the keys were taken can still be let
        // go. tappedKeys keeps the key until the next Poll.
        case SDL_KEYUP: std::erase(heldKeys, e.key.keysym.sym); break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches. Those are skipped, since the finger
            // events already report the same contact.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The captured pointer is hidden and points at nothing: a click levels the board.
            if (MouseTilting()) {
                emulated.ResetMouseLean();
                break;
            }
            if (owner == Owner::None) Press(Owner::Mouse, window.WindowToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // No check for mouse tilt here: a press made before the pointer was captured must
            // still get its release.
            if (owner == Owner::Mouse) Release(window.WindowToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (MouseTilting()) {
                // Adds up, because several motion events can arrive before one Poll.
                mouseMotion = mouseMotion + Vector2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                break;
            }
            if (owner == Owner::None || owner == Owner::Mouse) position = window.WindowToScreen(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
            // The first contact owns the pointer until it is lifted; further fingers are ignored.
            // Touches that SDL derives from the mouse are skipped, as the mouse events cover them.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner != Owner::None) break;
            touch = e.tfinger.touchId;
            finger = e.tfinger.fingerId;
            Press(Owner::Finger, FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (owner != Owner::Finger || e.tfinger.touchId != touch || e.tfinger.fingerId != finger) break;
            if (e.type == SDL_FINGERUP)
                Release(FingerToScreen(e.tfinger.x, e.tfinger.y));
            else
                position = FingerToScreen(e.tfinger.x, e.tfinger.y);
            break;
        // For an added device, which is a device index; for a removed one it is an instance id.
        // The two are not interchangeable.
        case SDL_CONTROLLERDEVICEADDED: AddController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: RemoveController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_B) back = true;
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (Controller* pad = FindController(e.csensor.which); pad && e.csensor.sensor == SDL_SENSOR_ACCEL)
                pad->tilt.Feed(FromControllerAxes(FromSdl(e.csensor.data)), now);
            break;
        default: break;
    }
}

void SdlInput::Impl::HandleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized = false; break;
        case SDL_WINDOWEVENT_CLOSE: quit = true; return;
        default: return;
    }
    UpdateActive();
}

void SdlInput::Impl::UpdateActive() {
    // All three conditions must hold, and an event is sent only when the result changes. Losing
    // focus and then being minimized gives one Pause, and Resume waits until both are undone.
    bool nowActive = focused && !minimized && !background;
    if (nowActive == active) return;
    active = nowActive;
    events.push_back({active ? AppEvent::Kind::Resume : AppEvent::Kind::Pause});
    if (active) return;
    // Releases that happen while another window has the focus never reach us.
    heldKeys.clear();
    // Ends a press in progress at its last position, so the game sees a release and the pointer is
    // free for a new owner.
    if (owner != Owner::None) Release(position);
}

void SdlInput::Impl::Press(Owner who, Vector2 at) {
    owner = who;
    position = at;
    PushTransition(true, at);
}

void SdlInput::Impl::Release(Vector2 at) {
    owner = Owner::None;
    position = at;
    PushTransition(false, at);
}

void SdlInput::Impl::PushTransition(bool down, Vector2 at) {
    transitions.push_back({down, at});
    // Presses and releases alternate, so dropping the oldest pair keeps the rest consistent.
    while (transitions.size() > kMaxPendingTransitions) transitions.erase(transitions.begin(), transitions.begin() + 2);
}

Vector2 SdlInput::Impl::FingerToScreen(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), &w, &h);
    // Finger coordinates run from 0 to 1 across the window, so 0.5 on an 800 wide window is 400.
    // That puts them in the same units as mouse events before the shared conversion.
    return window.WindowToScreen(x * static_cast<float>(w), y * static_cast<float>(h));
}

void SdlInput::Impl::AddController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (FindController(id)) return;  // SDL announces pads present at start-up, maybe twice
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Debug::Log("Input: cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // A pad counts as having motion only if its sensor could also be switched on; without enabling
    // it SDL sends no sensor updates.
    bool motion = SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                  SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(pad);
    Debug::Log("Input: gamepad '{}'{}", name ? name : "?", motion ? " with an accelerometer" : "");
    controllers.emplace_back(pad, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
}

void SdlInput::Impl::RemoveController(SDL_JoystickID id) {
    auto it = std::find_if(controllers.begin(), controllers.end(), [&](const Controller& c) { return c.id == id; });
    if (it == controllers.end()) return;
    SDL_GameControllerClose(it->handle);
    controllers.erase(it);
}

// The pointer goes stale as soon as a pad is added or removed, so use it at once.
Controller* SdlInput::Impl::FindController(SDL_JoystickID id) {
    for (Controller& c : controllers)
        if (c.id == id) return &c;
    return nullptr;
}

bool SdlInput::Impl::Bound(InputSettings::Action action, SDL_Keycode key) const {
    const auto& keys = bound[static_cast<std::size_t>(action)];
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

Vector2 SdlInput::Impl::KeySteering() const {
    using A = InputSettings::Action;
    auto heldAny = [&](A action) {
        auto bound = [&](SDL_Keycode k) { return Bound(action, k); };
        return std::any_of(heldKeys.begin(), heldKeys.end(), bound) ||
               std::any_of(tappedKeys.begin(), tappedKeys.end(), bound);
    };
    // Each axis is 1, 0 or -1, and opposite keys held together cancel: 1 - 1 = 0. Up and right
    // together give (1, 1).
    return {static_cast<float>(heldAny(A::TiltRight)) - static_cast<float>(heldAny(A::TiltLeft)),
            static_cast<float>(heldAny(A::TiltUp)) - static_cast<float>(heldAny(A::TiltDown))};
}

Vector2 SdlInput::Impl::StickSteering() const {
    Vector2 stick;
    for (const Controller& c : controllers) {
        Vector2 v = StickDirection(c.handle);
        // The stick pushed furthest wins instead of a sum, so an idle second pad has no effect.
        if (v.Magnitude() > stick.Magnitude()) stick = v;
    }
    return stick;
}

engine::TiltSource SdlInput::Impl::PublicSource() const {
    switch (source) {
        case TiltSource::Flat: return engine::TiltSource::Flat;
        case TiltSource::Emulated: return emulatedBy;
        default: return engine::TiltSource::Sensor;
    }
}

// Picks the reading for this frame and records its origin in source, so PublicSource must be
// called afterwards. Real sensors that moved within kRecentSeconds come first, the latest mover
// winning; then steering or a remaining lean; then a sensor at rest; then flat.
Vector3 SdlInput::Impl::ChooseTilt(bool steering) {
    std::vector<const RealTilt*> real;
    for (const Controller& c : controllers) real.push_back(&c.tilt);
    real.push_back(&sensorTilt);
    real.push_back(&iioTilt);
    const RealTilt* recent = nullptr;
    const RealTilt* latest = nullptr;
    for (const RealTilt* t : real) {
        if (!t->has) continue;
        if (now - t->movedAt <= kRecentSeconds && (!recent || t->movedAt > recent->movedAt)) recent = t;
        // Sensors that have never moved tie at kNever, and the strict comparison keeps the first:
        // pads, then the SDL sensor, then the iio device.
        if (!latest || t->movedAt > latest->movedAt) latest = t;
    }
    if (recent) {
        source = recent->source;
        return recent->reading;
    }
    if (steering || emulated.Leaning()) {
        source = TiltSource::Emulated;
        return emulated.Reading();
    }
    if (latest) {
        source = latest->source;
        return latest->reading;
    }
    source = TiltSource::Flat;
    return {0, 0, -1};
}

SdlInput::SdlInput(SdlWindow& window) : SdlInput(window, Options{}) {}

SdlInput::SdlInput(SdlWindow& window, Options options) : _impl(std::make_shared<Impl>(window)) {
    Impl& impl = *_impl;
    impl.clock = options.clock ? std::move(options.clock)
                               : [] { return static_cast<double>(SDL_GetTicks64()) / 1000.0; };
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        Debug::Log("Input: joysticks started before the input; an accelerometer may show up as a joystick");
    // Must be set before the joystick subsystem starts, or SDL may list the accelerometer as a
    // joystick.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // Each on its own, so a machine without one still gets the other.
    for (Uint32 subsystem : {Uint32{SDL_INIT_GAMECONTROLLER}, Uint32{SDL_INIT_SENSOR}}) {
        if (SDL_InitSubSystem(subsystem) == 0)
            impl.subsystems |= subsystem;
        else
            Debug::Log("Input: {} unavailable: {}", subsystem == SDL_INIT_SENSOR ? "sensors" : "gamepads",
                       SDL_GetError());
    }
    if (impl.subsystems & SDL_INIT_SENSOR) {
        // Takes the first accelerometer that opens; if one fails, the loop goes on to the next.
        for (int i = 0; i < SDL_NumSensors() && !impl.sensor; ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            impl.sensor = SDL_SensorOpen(i);
            if (impl.sensor) Debug::Log("Input: accelerometer '{}'", SDL_SensorGetName(impl.sensor));
        }
    }
    impl.iio = std::move(options.accelerometer);
    if (impl.iio) Debug::Log("Input: {}", impl.iio->Describe());
    ApplySettings(InputSettings{});
    // The listener holds only a weak reference, so it doesn't keep the Impl alive and does nothing
    // if the window calls it after this input is gone.
    std::weak_ptr<Impl> weak = _impl;
    window.AddEventListener([weak](const SDL_Event& e) {
        if (auto impl = weak.lock()) impl->Handle(e);
    });
}

// Handles are closed while their subsystems still run; quitting first would leave them dangling.
SdlInput::~SdlInput() {
    for (Controller& c : _impl->controllers) SDL_GameControllerClose(c.handle);
    _impl->controllers.clear();
    if (_impl->sensor) SDL_SensorClose(_impl->sensor);
    _impl->sensor = nullptr;
    if (_impl->subsystems) SDL_QuitSubSystem(_impl->subsystems);
}

void SdlInput::SetKeysTaken(std::function<bool()> taken) { _impl->keysTaken = std::move(taken); }

void SdlInput::ApplySettings(const InputSettings& settings) {
    for (InputSettings::Action action : InputSettings::kActions) {
        auto& keys = _impl->bound[static_cast<std::size_t>(action)];
        // Starting from empty lists means that keys removed from the settings stop working. Held
        // keys are matched against these lists at each Poll, so a new binding also applies to a
        // key already down.
        keys.clear();
        for (int slot = 0; slot < InputSettings::kKeysPerAction; ++slot) {
            const std::string& name = settings.Key(action, slot);
            if (name.empty()) continue;
            SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
            if (key == SDLK_UNKNOWN)
                Debug::Warning(fmt::format("Input: no key is called '{}'; {} stays without it", name,
                                           InputSettings::ActionName(action)));
            else
                keys.push_back(key);
        }
    }
    _impl->emulated.SetSensitivity(settings.TiltSensitivity());
    _impl->mouseTiltWanted = settings.MouseTilt();
    _impl->mouseSensitivity = settings.MouseSensitivity();
}

void SdlInput::Poll(InputState& state, std::vector<AppEvent>& events) {
    Impl& impl = *_impl;
    // Set before PollEvents, because controller readings handled during it are stamped with this
    // time.
    impl.now = impl.clock();
    impl.window.PollEvents();

    if (impl.sensor) {
        float data[3];
        if (SDL_SensorGetData(impl.sensor, data, 3) == 0) impl.sensorTilt.Feed(FromDeviceAxes(FromSdl(data)), impl.now);
    }
    // The reading is passed on without the division in FromSdl, so it has to be in g already.
    if (impl.iio)
        if (std::optional<Vector3> g = impl.iio->Read(impl.now)) impl.iioTilt.Feed(FromDeviceAxes(*g), impl.now);

    // The mouse leans the board like a hand resting on it: the lean stays where the hand
    // leaves it and does not drift back, so holding a slope takes no constant motion and
    // the board's visible lean shows where flat is; a click levels it. Letting go of the
    // pointer (pause, Escape, focus lost) levels it too, so a run resumes flat.
    bool mouseTilting = impl.MouseTilting();
    if (mouseTilting && !(impl.mouseMotion == Vector2{})) {
        float degreesPerPixel = impl.mouseSensitivity / 100;
        // A sensitivity of 5 means 0.05 degrees per pixel, so moving 40 pixels right leans by 2
        // degrees. Screen y grows downwards and is negated, so pushing the mouse away leans away.
        impl.emulated.MoveMouseLean(Vector2{impl.mouseMotion.x, -impl.mouseMotion.y} * degreesPerPixel);
        impl.emulatedBy = engine::TiltSource::Mouse;
    }
    // Acts only on the change from captured to released, which is why last frame's state is kept.
    if (!mouseTilting && impl.mouseTilting) impl.emulated.ResetMouseLean();
    impl.mouseTilting = mouseTilting;
    impl.mouseMotion = {};

    Vector2 keys = impl.KeySteering(), stick = impl.StickSteering();
    if (!(stick == Vector2{})) impl.emulatedBy = engine::TiltSource::Stick;
    // Tested last, so keys win the credit over the stick, and the stick over the mouse, when
    // several act in one frame.
    if (!(keys == Vector2{})) impl.emulatedBy = engine::TiltSource::Keys;
    // Only after KeySteering has read them, so each tap steers for exactly one Poll.
    impl.tappedKeys.clear();
    Vector2 steering = keys + stick;
    // The first Poll counts as no time. A stall of 2 seconds counts as 0.1, so the lean doesn't
    // leap, and a clock that steps back counts as 0.
    double seconds = impl.lastPoll == kNever ? 0 : std::clamp(impl.now - impl.lastPoll, 0.0, 0.1);
    impl.lastPoll = impl.now;
    impl.emulated.Update(steering, static_cast<float>(seconds));
    // Comes after Update so that an emulated reading already includes this frame's steering.
    state.acceleration = impl.ChooseTilt(!(steering == Vector2{}));
    state.tiltSource = impl.PublicSource();
    // True once some accelerometer has delivered a reading, even if another source is steering
    // now.
    state.motionSensor = impl.sensorTilt.has || impl.iioTilt.has ||
                         std::any_of(impl.controllers.begin(), impl.controllers.end(),
                                     [](const Controller& c) { return c.tilt.has; });

    // One press or release per frame, so none is lost between two frames.
    state.pointerPressed = state.pointerReleased = false;
    Vector2 at = impl.position;
    if (!impl.transitions.empty()) {
        Impl::Transition t = impl.transitions.front();
        impl.transitions.pop_front();
        impl.held = t.down;
        (t.down ? state.pointerPressed : state.pointerReleased) = true;
        // While more changes wait, the pointer is reported where this one happened; otherwise the
        // current position is used. A click at A followed by one at B in the same frame thus
        // reports A first.
        if (!impl.transitions.empty()) at = t.position;
    }
    state.pointerHeld = impl.held;
    state.pointerPosition = at;

    state.backPressed = impl.back;
    state.keyboardBackPressed = impl.keyboardBack;
    impl.back = impl.keyboardBack = false;
    state.lastKeyName = std::move(impl.lastKey);
    // A moved-from string has no guaranteed content, so it is emptied to avoid reporting the key
    // twice.
    impl.lastKey.clear();

    events.insert(events.end(), impl.events.begin(), impl.events.end());
    impl.events.clear();
    // Added after the pause and resume events, and once per Poll however many quit events came in.
    if (impl.quit) events.push_back({AppEvent::Kind::Quit});
    impl.quit = false;
}

// Uses the same lookup as ApplySettings, so a name accepted here is one that can be bound.
bool SdlInput::IsKeyName(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

SdlInput::TiltSource SdlInput::ActiveTiltSource() const { return _impl->source; }

// A device lying face up reads (0, 0, 1) and becomes (0, 0, -1), the same vector that ChooseTilt
// returns for flat.
Vector3 SdlInput::FromDeviceAxes(Vector3 g) {
    // The game's axes are these turned a quarter anticlockwise (x to the top of the screen,
    // y to its left edge), and it reads gravity downwards.
    return {-g.y, g.x, -g.z};
}

// A level pad reads (0, 1, 0), which is rearranged to (0, 0, 1) and comes out as (0, 0, -1), again
// flat.
Vector3 SdlInput::FromControllerAxes(Vector3 g) {
    // A pad held level is a device lying face up with its top away from the player.
    return FromDeviceAxes({g.x, -g.z, g.y});
}

}  // namespace engine
