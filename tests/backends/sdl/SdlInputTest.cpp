// The SDL input on the offscreen driver, fed synthetic events: pointer, touch, keys and the
// emulated tilt, back, focus, a virtual gamepad, and which tilt wins.
#include <cmath>
#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "linux/IioAccelerometer.h"
#include "platform/EmulatedTilt.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlWindow.h"
#include "support/FakeSysfs.h"

namespace engine {
namespace {

using Source = SdlInput::TiltSource;

// Queues an event for the next Poll. SDL_PushEvent returns 1 only when the event was queued; 0
// means a filter dropped it. ASSERT_EQ leaves just this helper, so the calling test runs on after
// a failure here.
void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Queues a left button event at a window position, whose y grows downwards. Passing
// SDL_TOUCH_MOUSEID as which marks it as one that SDL derives from a touch.
void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

// The pointer moving to (x, y), by (dx, dy) since the last motion.
void MouseMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // The relative motion is given apart from the position, since a captured mouse moves without
    // its position changing.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Push(e);
}

// SDL gives touch positions as fractions of the window, from its top left. The ids are fixed, so
// down, motion and up belong to one finger.
void Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
}

// Fills in both keycode and scancode. A pushed event does not change SDL's own keyboard state, so
// the input sees the key only by following the events.
void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
}

void Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
}

// Holds the window and a hand-driven clock. The inputs that tests make refer to both; being locals
// of the test body, they are gone before the fixture is.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument leaves a driver alone that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        // Square: the 450×800 game area sits 175 px in from the left.
        window = SdlWindow::Create({.title = "test", .width = 800, .height = 800, .hidden = true, .vsync = false}, error);
        ASSERT_TRUE(window) << error;
    }

    // Makes an input without a sensor unless a fake device tree is given and Find accepts a device
    // in it.
    std::unique_ptr<SdlInput> MakeInput(const std::filesystem::path& iioRoot = {}) {
        // The clock reads the fixture's now, so for the input time passes only when Poll moves it,
        // and timings do not depend on the speed of the machine.
        SdlInput::Options options{.accelerometer = nullptr, .clock = [this] { return now; }};
        if (auto iio = iioRoot.empty() ? std::nullopt : IioAccelerometer::Find(iioRoot))
            options.accelerometer = std::make_unique<IioAccelerometer>(std::move(*iio));
        return std::make_unique<SdlInput>(*window, std::move(options));
    }
    // One frame at 60 fps.
    InputState Poll(SdlInput& input) {
        // Moved before polling, so the input sees a frame's worth of time go by.
        now += 1.0 / 60;
        InputState state;
        // Cleared each time: Count and the size checks cover just the latest frame.
        events.clear();
        input.Poll(state, events);
        return state;
    }
    // Polls frame by frame, about 30 times for half a second, and returns the last state only.
    // Anything reported for a single frame, such as a press or a key name, is lost unless it falls
    // in that last frame.
    InputState PollFor(SdlInput& input, double seconds) {
        InputState state;
        for (double end = now + seconds; now < end;) state = Poll(input);
        return state;
    }
    int Count(AppEvent::Kind kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](AppEvent e) { return e.kind == kind; }));
    }

    std::unique_ptr<SdlWindow> window;
    // Seconds on the fake clock.
    double now = 100;
    std::vector<AppEvent> events;
};

// Both events are already queued at the first Poll. Reporting them together would show a press
// that is never held, so the release is kept back until the second Poll, and the third is idle.
TEST_F(SdlInputTest, AClickWithinOneFrameShowsAsPressThenRelease) {
    auto input = MakeInput();
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 200);
    Mouse(SDL_MOUSEBUTTONUP, 400, 200);
    InputState s = Poll(*input);
    EXPECT_TRUE(s.pointerPressed);
    EXPECT_TRUE(s.pointerHeld);
    EXPECT_FALSE(s.pointerReleased);
    // Screen y grows upwards: 800 - 200 is 600.
    EXPECT_EQ(s.pointerPosition, (Vector2{400, 600}));
    s = Poll(*input);
    EXPECT_FALSE(s.pointerPressed);
    EXPECT_FALSE(s.pointerHeld);
    EXPECT_TRUE(s.pointerReleased);
    s = Poll(*input);
    EXPECT_FALSE(s.pointerPressed || s.pointerReleased || s.pointerHeld);
}

TEST_F(SdlInputTest, ATouchMapsToScreenPixelsAndCountsOnce) {
    auto input = MakeInput();
    // SDL follows each touch with a mouse event of its own making.
    Finger(SDL_FINGERDOWN, 0.5f, 0.25f);
    // Ignored by the input, as the finger event has already reported this press.
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 200, SDL_TOUCH_MOUSEID);
    InputState s = Poll(*input);
    EXPECT_TRUE(s.pointerPressed);
    EXPECT_EQ(s.pointerPosition, (Vector2{400, 600}));
    Finger(SDL_FINGERMOTION, 0.25f, 0.5f);
    s = Poll(*input);
    EXPECT_TRUE(s.pointerHeld);
    // A quarter across is 0.25 * 800 = 200, and halfway down is 400 from either edge.
    EXPECT_EQ(s.pointerPosition, (Vector2{200, 400}));
    Finger(SDL_FINGERUP, 0.25f, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, 200, 400, SDL_TOUCH_MOUSEID);
    s = Poll(*input);
    EXPECT_TRUE(s.pointerReleased);
    // Several frames, because a doubled touch could show up late, as a held-back release does.
    for (int frame = 0; frame < 3; ++frame) {
        s = Poll(*input);
        EXPECT_FALSE(s.pointerPressed || s.pointerReleased || s.pointerHeld);
    }
}

// Compares each key with an EmulatedTilt driven directly, so the test fixes which way a key leans
// the board without repeating the ramp's formula.
TEST_F(SdlInputTest, BoundKeysLeanTheEmulatedTiltTheWayEmulatedTiltDoes) {
    struct Case {
        SDL_Keycode key;
        Vector2 direction;  // as EmulatedTilt takes it
    };
    for (Case c : {Case{SDLK_UP, {0, 1}}, Case{SDLK_w, {0, 1}}, Case{SDLK_DOWN, {0, -1}}, Case{SDLK_s, {0, -1}},
                   Case{SDLK_LEFT, {-1, 0}}, Case{SDLK_a, {-1, 0}}, Case{SDLK_RIGHT, {1, 0}}, Case{SDLK_d, {1, 0}}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        // A new input for each key, so no lean is left over from the one before.
        auto input = MakeInput();
        Key(SDL_KEYDOWN, c.key);
        InputState s = PollFor(*input, 0.5);
        EmulatedTilt reference;
        // Thirty steps of 1/60 s match the half second polled; the tolerance leaves room for a
        // frame more or less.
        for (int i = 0; i < 30; ++i) reference.Update(c.direction, 1.0f / 60);
        EXPECT_NEAR(s.acceleration.x, reference.Reading().x, 0.02f);
        EXPECT_NEAR(s.acceleration.y, reference.Reading().y, 0.02f);
        // Rules out a pass in which input and reference both stayed flat.
        EXPECT_GT(std::abs(s.acceleration.x) + std::abs(s.acceleration.y), 0.15f);
        // Two different enums: Source, the alias for SdlInput's own, says which device is in
        // charge, while TiltSource in the state says what kind of control moved the board.
        EXPECT_EQ(input->ActiveTiltSource(), Source::Emulated);
        EXPECT_EQ(s.tiltSource, TiltSource::Keys);
        EXPECT_FALSE(s.motionSensor);
        Key(SDL_KEYUP, c.key);
        s = PollFor(*input, 1.0);
        // Exactly flat, not just near it: a released key returns the board fully within the
        // second.
        EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));
    }
}

TEST_F(SdlInputTest, AKeyTappedWithinOneFrameStillNudgesTheBoard) {
    auto input = MakeInput();
    Poll(*input);
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    Key(SDL_KEYUP, SDLK_RIGHT);
    // The key is up again by the time this Poll has read its events, so looking only at what is
    // still held would miss it. The tap has to count as held for this one frame.
    InputState s = Poll(*input);
    EXPECT_LT(s.acceleration.y, -0.005f);  // a lean to the right, however short
    EXPECT_EQ(s.tiltSource, TiltSource::Keys);
    EXPECT_EQ(s.lastKeyName, "Right");
    s = PollFor(*input, EmulatedTilt::kRampSeconds);
    EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));  // and back, as a released key goes
}

// The tilt needs both the setting and the cursor lock; each is tried without the other before they
// are combined.
TEST_F(SdlInputTest, TheMouseTiltsOnlyWhenSwitchedOnAndTheGameHasCapturedIt) {
    // Turns the reading back into degrees of lean, x to the right and y away from the player. A
    // lean to the right makes acceleration.y negative, hence the sign.
    auto leanDegrees = [](const InputState& s) {
        return Vector2{-std::asin(s.acceleration.y), std::asin(s.acceleration.x)} * Mathf::Rad2Deg;
    };
    auto input = MakeInput();
    InputSettings settings;
    // Degrees of lean per 100 pixels of motion, as the numbers below show.
    settings.SetMouseSensitivity(8);
    input->ApplySettings(settings);
    window->SetCursorLock(CursorLockMode::Locked);
    MouseMotion(400, 400, 100, 0);
    EXPECT_EQ(Poll(*input).acceleration, (Vector3{0, 0, -1}));  // switched off

    settings.SetMouseTilt(true);
    // Applied again, since the input was last given settings with the mouse tilt off.
    input->ApplySettings(settings);
    window->SetCursorLock(CursorLockMode::None);
    MouseMotion(400, 400, 100, 0);
    InputState s = Poll(*input);
    EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));  // the pointer is free: it only points
    EXPECT_EQ(s.pointerPosition, (Vector2{400, 400}));

    window->SetCursorLock(CursorLockMode::Locked);
    MouseMotion(400, 400, 50, 0);
    // Motions within a frame add up: 50 + 50 pixels to the right give 8 degrees, and 25 upwards
    // give 2. SDL's y grows downwards, so -25 is away.
    MouseMotion(400, 400, 50, -25);  // right, and away from the player
    // No motion follows during this second, so the lean must hold by itself and not spring back as
    // it does with a key.
    s = PollFor(*input, 1.0);
    EXPECT_NEAR(leanDegrees(s).x, 8, 0.01f);
    EXPECT_NEAR(leanDegrees(s).y, 2, 0.01f);
    EXPECT_EQ(s.tiltSource, TiltSource::Mouse);
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 400);  // a click levels the board and presses nothing
    s = Poll(*input);
    EXPECT_FALSE(s.pointerPressed);
    EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));
    Mouse(SDL_MOUSEBUTTONUP, 400, 400);
    MouseMotion(400, 400, 0, 100);
    // 100 pixels towards the player are 8 degrees, and -sin(8°) is about -0.139.
    EXPECT_LT(Poll(*input).acceleration.x, -0.1f);
    window->SetCursorLock(CursorLockMode::None);  // paused: the board goes flat with the pointer
    EXPECT_EQ(Poll(*input).acceleration, (Vector3{0, 0, -1}));
}

TEST_F(SdlInputTest, RebindingChangesWhatTiltsAndTheSensitivity) {
    auto input = MakeInput();
    InputSettings settings;
    // Takes the place of Up in the action's first slot.
    settings.Bind(InputSettings::Action::TiltUp, 0, "I");
    settings.SetTiltSensitivity(10);
    input->ApplySettings(settings);

    Key(SDL_KEYDOWN, SDLK_UP);  // no longer bound
    InputState s = PollFor(*input, 0.5);
    EXPECT_EQ(s.lastKeyName, "");  // reported only in the frame it went down
    EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));
    Key(SDL_KEYUP, SDLK_UP);
    Key(SDL_KEYDOWN, SDLK_i);
    // A single Poll, because the key's name is reported for one frame and PollFor would skip over
    // it.
    s = Poll(*input);
    EXPECT_EQ(s.lastKeyName, "I");
    s = PollFor(*input, 1.0);
    EXPECT_NEAR(s.acceleration.x, std::sin(10 * Mathf::Deg2Rad), 0.01f);
}

TEST_F(SdlInputTest, BackKeysAndButtonsGoBackOnce) {
    auto input = MakeInput();
    // Only the keyboard's bound back key pauses and resumes a level; the phone's does not.
    for (auto [key, keyboard] : {std::pair{SDLK_ESCAPE, true}, std::pair{SDLK_AC_BACK, false}}) {
        Key(SDL_KEYDOWN, key);
        InputState s = Poll(*input);
        EXPECT_TRUE(s.backPressed) << SDL_GetKeyName(key);
        EXPECT_EQ(s.keyboardBackPressed, keyboard) << SDL_GetKeyName(key);
        // The key is still down here; holding it must not go back a second time.
        s = Poll(*input);
        EXPECT_FALSE(s.backPressed || s.keyboardBackPressed);
        Key(SDL_KEYUP, key);
    }
    Key(SDL_KEYDOWN, SDLK_UP);
    EXPECT_FALSE(Poll(*input).backPressed);
}

// One switch away from the window can bring several window events. The input has to remember
// whether it is paused and report only the changes.
TEST_F(SdlInputTest, FocusLostAndRegainedPausesAndResumesOnce) {
    auto input = MakeInput();
    // Left held on purpose, to see what happens to a press when the focus goes.
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 400);
    Poll(*input);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    InputState s = Poll(*input);
    EXPECT_EQ(Count(AppEvent::Kind::Pause), 1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(s.pointerReleased);  // its release went to another window
    Window(SDL_WINDOWEVENT_RESTORED);
    Poll(*input);
    EXPECT_TRUE(events.empty());  // still without the focus
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The second gain changes nothing, so it must not resume twice.
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Poll(*input);
    EXPECT_EQ(Count(AppEvent::Kind::Resume), 1);
    EXPECT_EQ(events.size(), 1u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Closing the window can bring both events, and together they ask to quit once.
    Window(SDL_WINDOWEVENT_CLOSE);
    Poll(*input);
    EXPECT_EQ(Count(AppEvent::Kind::Quit), 1);
}

TEST_F(SdlInputTest, AGamepadTiltsWithItsAccelerometerAndItsStick) {
    // A hidden window never has the focus, and SDL drops stick moves without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Made after the hint is set, so the hint already applies when the input first deals with
    // controllers.
    auto input = MakeInput();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis, from 0 up to the count less one; the buttons are marked the same way.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The index is a place in the device list, while events name a pad by its instance id, so both
    // are needed below.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // The test's own handle on the pad, needed to move its stick and buttons.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick);
    // Lets the input take in the newly attached pad before any reading arrives from it.
    Poll(*input);

    // Sends an accelerometer reading given in g; SDL reports m/s², hence the factor.
    auto sense = [&](float x, float y, float z) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERSENSORUPDATE;
        e.csensor.which = id;
        e.csensor.sensor = SDL_SENSOR_ACCEL;
        e.csensor.data[0] = x * SDL_STANDARD_GRAVITY;
        e.csensor.data[1] = y * SDL_STANDARD_GRAVITY;
        e.csensor.data[2] = z * SDL_STANDARD_GRAVITY;
        Push(e);
    };
    // A pad at rest reads one g along its y axis, which the game expects as z = -1.
    sense(0, 1, 0);  // held level
    InputState s = Poll(*input);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Controller);
    EXPECT_NEAR(s.acceleration.z, -1, 1e-5f);
    // Far edge down by 20 degrees: up now leans towards the player.
    const float a = 20 * Mathf::Deg2Rad;
    // The pad's z becomes the game's x, and below, the pad's x becomes the game's y. At 20 degrees
    // either is about 0.342.
    sense(0, std::cos(a), std::sin(a));
    s = Poll(*input);
    EXPECT_NEAR(s.acceleration.x, std::sin(a), 1e-5f);  // rolls away, as a key leaning away does
    EXPECT_NEAR(s.acceleration.y, 0, 1e-5f);
    // Right side down.
    sense(-std::sin(a), std::cos(a), 0);
    s = Poll(*input);
    EXPECT_NEAR(s.acceleration.y, -std::sin(a), 1e-5f);  // rolls right

    // Once the pad lies still, its stick steers.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // The first part outlasts the time a sensor stays in charge after its last movement; the
    // remaining half second lets the stick's lean build up.
    s = PollFor(*input, SdlInput::kRecentSeconds + 0.5);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Emulated);
    EXPECT_LT(s.acceleration.y, -0.15f);
    EXPECT_EQ(s.tiltSource, TiltSource::Stick);
    EXPECT_TRUE(s.motionSensor);  // the pad's, at rest
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    s = Poll(*input);
    EXPECT_TRUE(s.backPressed);
    // The pad's back button goes back but does not count as the keyboard's.
    EXPECT_FALSE(s.keyboardBackPressed);

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // With the pad gone and no key held nothing can tilt, so the source falls to Flat and the
    // remaining lean dies away.
    s = PollFor(*input, 1.0);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Flat);
    EXPECT_EQ(s.acceleration, (Vector3{0, 0, -1}));
    // Hints belong to the whole process and would otherwise reach later tests.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// A moving sensor takes charge over held keys; one that has stopped changing gives way to them,
// and gets the board back once they are released.
TEST_F(SdlInputTest, ARealSensorThatMovesWinsOverKeysUntilItRests) {
    enginetest::FakeSysfs sysfs;
    auto tilt = [&](float degreesAway) {
        // A tablet whose top edge dips: up leans towards its bottom edge.
        float a = degreesAway * Mathf::Deg2Rad;
        // Raw values are whole steps of a thousandth of a g, so 20 degrees becomes y = -342 and z
        // = 940. Writing again replaces the reading of the same device.
        sysfs.Write("iio:device0", {{"in_accel_x_raw", "0"},
                                    {"in_accel_y_raw", std::to_string(std::lround(-1000 * std::sin(a)))},
                                    {"in_accel_z_raw", std::to_string(std::lround(1000 * std::cos(a)))},
                                    {"in_accel_scale", "0.00980665"}});
    };
    tilt(0);
    auto input = MakeInput(sysfs.root);
    InputState s = Poll(*input);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Iio);
    EXPECT_NEAR(s.acceleration.z, -1, 1e-3f);

    Key(SDL_KEYDOWN, SDLK_UP);
    // The sensor reads the same throughout, which counts as rest, so the key wins.
    s = PollFor(*input, 0.5);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Emulated);
    Key(SDL_KEYUP, SDLK_UP);
    PollFor(*input, 1.0);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Iio);  // at rest, the last real reading

    tilt(20);
    // The key leans the opposite way to the sensor, so the sign of x tells which of the two was
    // followed.
    Key(SDL_KEYDOWN, SDLK_DOWN);
    s = PollFor(*input, 0.5);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Iio);
    EXPECT_NEAR(s.acceleration.x, std::sin(20 * Mathf::Deg2Rad), 2e-3f);  // away, like the Up key
    EXPECT_EQ(s.tiltSource, TiltSource::Sensor);
    EXPECT_TRUE(s.motionSensor);
    // The files have not changed since the tilt, so after this wait the sensor counts as resting
    // and the key, still held, takes over with a negative x.
    s = PollFor(*input, SdlInput::kRecentSeconds);
    EXPECT_EQ(input->ActiveTiltSource(), Source::Emulated);
    EXPECT_EQ(s.tiltSource, TiltSource::Keys);
    EXPECT_LT(s.acceleration.x, -0.15f);
}

}  // namespace
}  // namespace engine
