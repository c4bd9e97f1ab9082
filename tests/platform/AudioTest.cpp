/*
 * Checks playback on a headless audio device: how long a clip lasts, looping, pausing,
 * deactivation, application pause and clip loading. Each test drives one AudioSource and advances
 * the engine by frames, since whether a clip has ended depends on the time those frames take.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

// A silent clip: the tests need only its length, which comes from the number of samples, seconds
// times sampleRate.
ClipPtr Tone(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0);
    return clip;
}

struct AudioTest : ::testing::Test {
    // Must stay above source: members are initialised in this order, and the speaker object needs
    // a running engine.
    Engine engine{engine::WithHeadlessDefaults()};
    AudioSource& source = GameObject::Create("speaker").AddComponent<AudioSource>();
};

TEST_F(AudioTest, ClipsPlayForTheirLengthOverPitchInRealTime) {
    Audio::RegisterClip(Tone("click", 0.5f));
    source.SetClip(Audio::LoadClip("click"));
    source.SetPitch(2);
    // At pitch 2 the 0.5 s clip lasts 0.25 s, which falls between the two checks below.
    source.Play();
    Time::SetTimeScale(0);  // sound does not follow game time
    engine.RunFrames(14);   // 0.233 s
    EXPECT_TRUE(source.IsPlaying());
    engine.RunFrames(2);  // 0.267 s > 0.25 s
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, LoopPauseAndDisable) {
    source.SetClip(Tone("roll", 0.1f));
    source.SetLoop(true);
    source.SetVolume(0.4f);
    source.Play();
    // Half a second is five times the clip's length, so only looping can keep it playing.
    engine.RunFrames(30);
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    auto& audio = static_cast<HeadlessAudio&>(engine.GetAudioBackend());
    EXPECT_FLOAT_EQ(audio.Find(0)->volume, 0.4f);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // inactive sources stay silent
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, TheDeviceHearsWhenTheApplicationGoesAwayAndComesBack) {
    auto& input = static_cast<HeadlessInput&>(engine.GetInputBackend());
    auto& audio = static_cast<HeadlessAudio&>(engine.GetAudioBackend());
    input.SendAppEvent(AppEvent::Kind::Pause);
    engine.RunFrame();
    EXPECT_TRUE(audio.ApplicationPaused());
    input.SendAppEvent(AppEvent::Kind::Resume);
    engine.RunFrame();
    EXPECT_FALSE(audio.ApplicationPaused());
}

TEST_F(AudioTest, ClipsComeFromTheLoaderOnceAndUnknownNamesGiveNull) {
    int loads = 0;
    Audio::SetClipLoader([&](std::string_view name) -> ClipPtr {
        ++loads;
        return name == "chime" ? Tone("chime", 1) : nullptr;
    });
    EXPECT_NE(Audio::LoadClip("chime"), nullptr);
    EXPECT_NE(Audio::LoadClip("chime"), nullptr);
    EXPECT_EQ(Audio::LoadClip("nothing"), nullptr);
    // One call for the first "chime" and one for "nothing"; the second "chime" comes from the clip
    // already loaded, or the count would be 3.
    EXPECT_EQ(loads, 2);
    source.SetClip(nullptr);
    source.Play();  // a null clip plays nothing
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
