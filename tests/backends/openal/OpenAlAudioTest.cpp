/*
 * Plays generated sine clips through the OpenAL backend, renders the mix into memory and measures
 * the samples, so results are checked by number instead of by ear. Each test creates voices on the
 * fixture's loopback, starts a clip, and calls Render, which both returns sound and moves playback
 * on. The expected positions therefore follow from how many seconds were rendered before each
 * check. Measure then recovers level and pitch from the rendered stereo. The last test counts
 * cached clips instead, as voices take them up and let them go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "headless/HeadlessBackends.h"
#include "openal/OpenAlAudio.h"
#include "platform/Debug.h"

using namespace engine;

namespace {

// The output rate. The loopback is opened with it, and Render and Measure use it to turn seconds
// into frames, so all three must agree.
constexpr int kRate = 48000;
constexpr float kAmplitude = 0.5f;
// At the default clip rate of 22050 one cycle is exactly 50 samples.
constexpr float kTone = 441;

// A sine on the left (and on the right too when mono), at the game's clip rate so the
// mixer has to resample.
ClipPtr Sine(float seconds, int channels = 1, int sampleRate = 22050) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    clip->sampleRate = sampleRate;
    clip->channels = channels;
    // Counts frames, not samples: 0.1 s at 22050 is 2205 frames, and a stereo clip holds twice as
    // many samples.
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(sampleRate));
    for (std::size_t f = 0; f < frames; ++f) {
        double t = static_cast<double>(f) / sampleRate;
        clip->samples.push_back(engine::AudioClip::Pcm(kAmplitude * static_cast<float>(std::sin(2 * std::numbers::pi * kTone * t))));
        // Samples are interleaved, so the silent right one must directly follow its left one.
        if (channels == 2) clip->samples.push_back(0);
    }
    return clip;
}

// Levels are indexed by channel, left then right. The frequency stays 0 when the range holds no
// whole cycle, as in silence.
struct Measured {
    double rms[2] = {0, 0};
    double frequency = 0;  // of the left channel
};

// Over the frames [from, to) of interleaved stereo; frequency and level over the whole
// cycles between the first and last upward zero crossing of the left channel.
Measured Measure(const std::vector<float>& stereo, double fromSeconds, double toSeconds) {
    auto from = static_cast<std::size_t>(fromSeconds * kRate), to = static_cast<std::size_t>(toSeconds * kRate);
    double first = -1, last = -1;
    // Starts at -1 because the first crossing only opens a cycle: three crossings make two cycles.
    int cycles = -1;
    for (std::size_t f = from + 1; f < to; ++f) {
        float a = stereo[2 * (f - 1)], b = stereo[2 * f];
        if (a < 0 && b >= 0) {
            // Places the crossing between two frames by a straight line. With a = -0.01 and b =
            // 0.03 it lies 0.25 of a frame after the first. The test above makes a - b negative,
            // so the division is sound.
            double at = static_cast<double>(f - 1) + a / (a - b);
            if (first < 0) first = at;
            last = at;
            ++cycles;
        }
    }
    Measured m;
    // Without a whole cycle the level is taken over the full range, which is what the silence
    // checks rely on.
    std::size_t begin = from, end = to;
    if (cycles > 0) {
        // Ten cycles spread over 1088.4 frames at 48000 give 441 Hz.
        m.frequency = cycles * kRate / (last - first);
        // Cutting to whole cycles keeps a partial one at either end from shifting the level.
        begin = static_cast<std::size_t>(first);
        end = static_cast<std::size_t>(last);
    }
    for (int c = 0; c < 2; ++c) {
        double sum = 0;
        for (std::size_t f = begin; f < end; ++f) sum += stereo[2 * f + c] * stereo[2 * f + c];
        m.rms[c] = end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0;
    }
    return m;
}

// Opens a fresh loopback for every test, so voices and cached clips do not carry over from one to
// the next. A failed ASSERT in SetUp keeps the test body from running with a null audio.
struct OpenAlAudioTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        audio = OpenAlAudio::OpenLoopback(kRate, error);
        ASSERT_NE(audio, nullptr) << error;
    }
    // Advances playback by the given time and returns interleaved stereo. 0.3 s is 14400 frames,
    // or 28800 floats; RenderLoopback is given the number of frames, hence the half.
    std::vector<float> Render(double seconds) {
        std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate));
        audio->RenderLoopback(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }
    // Level of what comes out, leaving out the first milliseconds where gains ramp.
    double Loudness(const std::vector<float>& stereo) {
        return Measure(stereo, 0.01, static_cast<double>(stereo.size() / 2) / kRate).rms[0];
    }
    std::unique_ptr<OpenAlAudio> audio;
    // The RMS of a sine is its peak over the square root of two, here about 0.354.
    const double sineRms = kAmplitude / std::numbers::sqrt2;
};

// The clip lasts one second and 0.3 s are rendered, so even an octave up, which uses 0.6 s of it,
// the clip does not end during the measurement.
TEST_F(OpenAlAudioTest, VolumeSetsTheLevelAndPitchTheFrequency) {
    struct Case {
        const char* name;
        int channels;
        float volume, pitch;
    };
    const Case cases[] = {
        {"mono", 1, 1, 1},
        {"quarter volume", 1, 0.25f, 1},
        {"octave up", 1, 1, 2},
        {"quarter volume, octave up", 1, 0.25f, 2},
        {"stereo keeps its sides", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceId v = audio->CreateVoice();
        audio->Play(v, Sine(1, c.channels), false, c.volume, c.pitch);
        Measured m = Measure(Render(0.3), 0.02, 0.3);
        EXPECT_NEAR(m.frequency, kTone * c.pitch, kTone * c.pitch * 0.01);
        EXPECT_NEAR(m.rms[0], sineRms * c.volume, sineRms * c.volume * 0.03);
        // A mono clip comes out equally on both sides, while the stereo clip's silent right side
        // must stay silent.
        EXPECT_NEAR(m.rms[1], c.channels == 1 ? m.rms[0] : 0.0, 1e-3);
        // The position counts seconds of the clip, not of output: 0.3 s at pitch 2 is 0.6.
        EXPECT_NEAR(audio->PlaybackTime(v), 0.3 * c.pitch, 0.005);
        // Destroyed while still playing, with no Stop before it.
        audio->DestroyVoice(v);
        EXPECT_LT(Loudness(Render(0.05)), 1e-4) << "a destroyed voice is silent";
    }
}

TEST_F(OpenAlAudioTest, ALoopSoundsPastItsClipWhileAOneShotEndsAndStops) {
    ClipPtr clip = Sine(0.1f);
    VoiceId looped = audio->CreateVoice();
    audio->Play(looped, clip, true, 1, 1);
    auto out = Render(0.35);
    EXPECT_TRUE(audio->IsPlaying(looped));
    // This window starts past the second lap and spans the seam at 0.3 s, so a gap there would
    // lower the level.
    EXPECT_NEAR(Measure(out, 0.25, 0.35).rms[0], sineRms, sineRms * 0.03);
    EXPECT_NEAR(audio->PlaybackTime(looped), 0.05, 0.005);  // 3.5 laps of 0.1 s
    audio->Stop(looped);
    EXPECT_FALSE(audio->IsPlaying(looped));
    EXPECT_EQ(audio->PlaybackTime(looped), 0);
    EXPECT_LT(Loudness(Render(0.05)), 1e-4);

    VoiceId once = audio->CreateVoice();
    audio->Play(once, clip, false, 1, 1);
    Render(0.05);
    EXPECT_TRUE(audio->IsPlaying(once));
    EXPECT_NEAR(audio->PlaybackTime(once), 0.05, 0.005);
    // Half of the clip is left, so it ends 0.05 s into this block; the level is checked from 0.06
    // s on.
    out = Render(0.1);
    EXPECT_FALSE(audio->IsPlaying(once));
    EXPECT_EQ(audio->PlaybackTime(once), 0);
    EXPECT_LT(Measure(out, 0.06, 0.1).rms[0], 1e-4);
    audio->SetPaused(once, false);  // an ended voice has nothing to resume
    EXPECT_FALSE(audio->IsPlaying(once));
}

TEST_F(OpenAlAudioTest, PauseHoldsTheVoiceWhereItWasAndPlayStartsOver) {
    ClipPtr clip = Sine(1);
    VoiceId v = audio->CreateVoice();
    audio->SetPaused(v, true);  // nothing playing: nothing to pause
    audio->Play(v, clip, false, 1, 1);
    Render(0.1);
    audio->SetPaused(v, true);
    EXPECT_FALSE(audio->IsPlaying(v));
    // Kept to compare exactly after more rendering: a paused voice must not creep forward at all.
    float held = audio->PlaybackTime(v);
    EXPECT_NEAR(held, 0.1, 0.005);
    EXPECT_LT(Loudness(Render(0.2)), 1e-4);
    EXPECT_EQ(audio->PlaybackTime(v), held);

    audio->SetPaused(v, false);
    EXPECT_TRUE(audio->IsPlaying(v));
    EXPECT_NEAR(Loudness(Render(0.1)), sineRms, sineRms * 0.03);
    // Resuming goes on from the held position, and the 0.2 s rendered during the pause do not
    // count.
    EXPECT_NEAR(audio->PlaybackTime(v), held + 0.1, 0.005);

    // Play on a voice that is already playing starts from the beginning, with no Stop needed.
    audio->Play(v, clip, false, 1, 1);
    EXPECT_LT(audio->PlaybackTime(v), 0.002);
    audio->Play(v, nullptr, false, 1, 1);  // a null clip ends at once
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_LT(Loudness(Render(0.05)), 1e-4);
}

// The cache holds one entry per clip in use, however many voices play it, and drops the entry with
// its last user.
TEST_F(OpenAlAudioTest, VoicesShareAClipsBufferUntilTheLastOneLetsGo) {
    ClipPtr first = Sine(0.1f), second = Sine(0.2f);
    VoiceId a = audio->CreateVoice(), b = audio->CreateVoice();
    audio->Play(a, first, false, 1, 1);
    audio->Play(b, first, true, 1, 1);
    EXPECT_EQ(audio->CachedClipCount(), 1u);
    // Voice a moves to the second clip while b still holds the first, so both stay cached. Playing
    // the same clip again must not add another use, or the final count would not reach 0.
    audio->Play(a, second, false, 1, 1);
    audio->Play(a, second, false, 1, 1);
    EXPECT_EQ(audio->CachedClipCount(), 2u);
    audio->DestroyVoice(b);
    EXPECT_EQ(audio->CachedClipCount(), 1u);

    VoiceId c = audio->CreateVoice();
    EXPECT_EQ(c, b) << "freed voices are reused";
    // The reused voice has to work like a new one, and brings the first clip back into the cache
    // after b's end had dropped it.
    audio->Play(c, first, false, 1, 1);
    EXPECT_TRUE(audio->IsPlaying(c));
    audio->DestroyVoice(a);
    audio->DestroyVoice(c);
    EXPECT_EQ(audio->CachedClipCount(), 0u);
}

}  // namespace
