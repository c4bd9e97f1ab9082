// Key bindings and tilt sensitivity: editing, the store round trip, and the engine's part
// (loading at start, applying to the backend, the key a rebinding screen captures).
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/EmulatedTilt.h"
#include "platform/Engine.h"
#include "platform/InputSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"

namespace engine {
namespace {

using Action = InputSettings::Action;

// Bind keeps a key under one action at a time: giving it to a new slot empties the slot that held
// it, and the key the new slot held before ends up bound to nothing. Names match without regard to
// case, so a key bound as "s" is found as "S".
TEST(InputSettingsTest, DefaultsAndBindingMovesAKeyOffItsOldSlot) {
    InputSettings s;
    EXPECT_EQ(s.Key(Action::TiltUp, 0), "Up");
    EXPECT_EQ(s.Key(Action::TiltUp, 1), "W");
    EXPECT_EQ(s.Key(Action::TiltRight, 1), "D");
    EXPECT_EQ(s.Key(Action::Back, 0), "Escape");
    EXPECT_EQ(s.ActionFor("a"), Action::TiltLeft);
    EXPECT_FLOAT_EQ(s.TiltSensitivity(), EmulatedTilt::kDefaultSensitivity);

    s.Bind(Action::TiltUp, 0, "s");  // S tilted down until now
    EXPECT_EQ(s.ActionFor("S"), Action::TiltUp);
    EXPECT_EQ(s.Key(Action::TiltDown, 1), "");
    EXPECT_EQ(s.Key(Action::TiltUp, 1), "W");
    EXPECT_FALSE(s.ActionFor("Up"));
    // An empty name clears the slot, after which W belongs to no action.
    s.Bind(Action::TiltUp, 1, "");
    EXPECT_FALSE(s.ActionFor("W"));
    s.Bind(Action::Back, 5, "Q");  // no such slot
    EXPECT_FALSE(s.ActionFor("Q"));

    // Out-of-range values are clamped, not refused: 500 becomes the upper limit of 60.
    s.SetTiltSensitivity(500);
    EXPECT_FLOAT_EQ(s.TiltSensitivity(), 60);
}

// Save followed by Load must give an equal object, including slots that were emptied, and must
// leave unrelated entries of the store alone.
TEST(InputSettingsTest, StoreRoundTripKeepsUnboundSlotsAndOtherKeys) {
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("Age", 30);
    // This name shares its first eight letters with the real "inputKey_" entries, so it would be
    // damaged if saving matched keys by too short a prefix.
    store->SetString("inputKeys", "someone else's");
    InputSettings s;
    s.Bind(Action::TiltLeft, 1, "J");
    s.Bind(Action::TiltUp, 1, "");
    s.Bind(Action::Back, 1, "Backspace");
    s.SetTiltSensitivity(37.5f);
    s.Save(*store);
    // A binding is stored under "inputKey_", the action's name and the slot number; the
    // sensitivity is stored as text, not as a number.
    EXPECT_EQ(store->GetString("inputKey_TiltLeft_1"), "J");
    EXPECT_EQ(store->GetString(InputSettings::kSensitivityKey), "37.5");

    InputSettings loaded = InputSettings::Load(*store);
    EXPECT_EQ(loaded, s);
    EXPECT_EQ(loaded.Key(Action::TiltUp, 1), "");  // unbound stays unbound, not back to W
    EXPECT_EQ(store->GetInt("Age"), 30);
    EXPECT_EQ(store->GetString("inputKeys"), "someone else's");
    // The temporary store lives until the end of the full expression, long enough for Load, and an
    // empty store yields plain defaults.
    EXPECT_EQ(InputSettings::Load(*std::make_unique<MemoryStore>()), InputSettings{});
}

// Each case stores one value in a fresh store and reads back two settings, so a bad entry is seen
// to reset itself and nothing else.
TEST(InputSettingsTest, UnreadableValuesFallBackToDefaults) {
    constexpr float kDefault = EmulatedTilt::kDefaultSensitivity;
    struct Case {
        const char* key;
        // The alternative held here picks SetInt or SetString below, which lets a case store a
        // value of the wrong type.
        std::variant<int, std::string> stored;
        std::string upKey;  // what TiltUp slot 0 reads
        float sensitivity;
    };
    // Text that is no complete number gives the default, but "1e9" is a valid number and is
    // clamped to 60. The integer 40 is ignored, because the sensitivity is read as text.
    const Case cases[] = {
        {"inputKey_TiltUp_0", 7, "Up", kDefault},
        {"inputKey_TiltUp_0", std::string("Up\nDown"), "Up", kDefault},
        {"inputKey_TiltUp_0", std::string(200, 'K'), "Up", kDefault},
        {"inputKey_TiltUp_0", std::string("Keypad 8"), "Keypad 8", kDefault},
        {"tiltSensitivity", std::string("steep"), "Up", kDefault},
        {"tiltSensitivity", std::string("12.5 degrees"), "Up", kDefault},
        {"tiltSensitivity", std::string("nan"), "Up", kDefault},
        {"tiltSensitivity", 40, "Up", kDefault},
        {"tiltSensitivity", std::string("1e9"), "Up", 60},
        {"tiltSensitivity", std::string("12.5"), "Up", 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto store = std::make_unique<MemoryStore>();
        if (auto* i = std::get_if<int>(&c.stored))
            store->SetInt(c.key, *i);
        else
            store->SetString(c.key, std::get<std::string>(c.stored));
        InputSettings s = InputSettings::Load(*store);
        EXPECT_EQ(s.Key(Action::TiltUp, 0), c.upKey);
        EXPECT_EQ(s.Key(Action::TiltDown, 0), "Down");
        EXPECT_FLOAT_EQ(s.TiltSensitivity(), c.sensitivity);
    }
}

TEST(InputSettingsTest, EngineLoadsAppliesAndStoresThemAndReportsTheKeyPressed) {
    auto store = std::make_unique<MemoryStore>();
    // The entry has to be in the store before the engine is constructed, since the checks right
    // after construction expect it loaded and applied without a frame having run.
    store->SetString("inputKey_Back_0", "Q");
    // Ownership passes to the backends at the reset below; the raw pointer is kept only to drive
    // the input and must not be deleted here.
    auto* input = new HeadlessInput();
    EngineBackends backends;
    backends.store = std::move(store);
    backends.input.reset(input);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    EXPECT_EQ(Input::Settings().Key(Action::Back, 0), "Q");
    EXPECT_EQ(input->AppliedSettings().Key(Action::Back, 0), "Q");

    InputSettings s = Input::Settings();
    s.Bind(Action::TiltUp, 0, "I");
    // SetSettings takes effect at once: both the backend and the store show the new key before the
    // next frame.
    Input::SetSettings(s);
    EXPECT_EQ(input->AppliedSettings().Key(Action::TiltUp, 0), "I");
    EXPECT_EQ(engine.Store().GetString("inputKey_TiltUp_0"), "I");

    // A key press is visible for a single frame; the second RunFrame clears the name again.
    input->PressKey("F");
    engine.RunFrame();
    EXPECT_EQ(Input::LastKeyName(), "F");
    EXPECT_FALSE(Input::BackPressed());
    engine.RunFrame();
    EXPECT_EQ(Input::LastKeyName(), "");

    // The bound back key is the keyboard's; a gamepad's or a phone's is not.
    input->PressKey("Q");
    engine.RunFrame();
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_TRUE(Input::KeyboardBackPressed());
    input->PressBack();
    engine.RunFrame();
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_FALSE(Input::KeyboardBackPressed());
    engine.RunFrame();
    EXPECT_FALSE(Input::BackPressed() || Input::KeyboardBackPressed());
}

TEST(InputSettingsTest, HeadlessInputTellsWhatLeansTheTilt) {
    HeadlessInput input;
    std::vector<AppEvent> events;
    // Every poll fills a fresh InputState, so a value cannot linger from an earlier poll.
    auto poll = [&] {
        InputState state;
        input.Poll(state, events);
        return state;
    };
    InputState s = poll();
    EXPECT_EQ(s.tiltSource, TiltSource::Flat);
    EXPECT_FALSE(s.motionSensor);
    input.SetEmulatedTilt({0, -0.2f, -0.98f}, TiltSource::Mouse);
    s = poll();
    EXPECT_EQ(s.tiltSource, TiltSource::Mouse);
    EXPECT_FALSE(s.motionSensor);
    // A real acceleration takes over from the mouse tilt set earlier, without that tilt being
    // cleared first.
    input.SetAcceleration({0.1f, 0, -0.99f});
    s = poll();
    EXPECT_EQ(s.tiltSource, TiltSource::Sensor);
    EXPECT_TRUE(s.motionSensor);
    input.SetAcceleration({0, 0, -1});  // a sensor lying still is still there
    s = poll();
    EXPECT_EQ(s.tiltSource, TiltSource::Sensor);
    EXPECT_TRUE(s.motionSensor);
}

}  // namespace
}  // namespace engine
