#include <gtest/gtest.h>

#include <memory>

#include "app/Backends.h"
#include "headless/HeadlessBackends.h"
#include "platform/Debug.h"

using namespace engine;
using app::OpenAudioOutput;

namespace {

ClipPtr Silence() {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "silence";
    clip->sampleRate = 22050;
    clip->channels = 1;
    clip->samples.assign(22050, 0);
    return clip;
}

TEST(OpenAudioOutputTest, GivesSilentAudioWithOneLineWhenThereIsNoDevice) {
    LogCapture log;
    std::unique_ptr<AudioBackend> audio = OpenAudioOutput("no such device");
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<HeadlessAudio*>(audio.get()), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("silently")) << log.Lines()[0];

    // Whatever this machine has, the default output works as a backend.
    audio = OpenAudioOutput();
    ASSERT_NE(audio, nullptr);
    VoiceId v = audio->CreateVoice();
    audio->Play(v, Silence(), false, 0, 1);  // not a sound out of the test machine's speakers
    EXPECT_TRUE(audio->IsPlaying(v));
}

}  // namespace
