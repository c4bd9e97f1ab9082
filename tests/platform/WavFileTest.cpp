/*
 * Writes audio clips to temporary WAV files and reads them back, at the same rate and at half of
 * it, then feeds the loader damaged files. Load returns an empty pointer on failure and explains
 * it through the error string, so the tests check both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/WavFile.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side from overwriting each other's files.
fs::path TempFile(const char* name) { return fs::temp_directory_path() / (std::to_string(::getpid()) + name); }

TEST(WavFile, ClipsRoundTripAndResample) {
    AudioClip tone;
    tone.name = "tone";
    tone.sampleRate = 48000;
    // 4800 samples at 48000 Hz are 0.1 s of sound.
    for (int i = 0; i < 4800; ++i) tone.samples.push_back(engine::AudioClip::Pcm(0.5f * std::sin(static_cast<float>(i) * 0.05f)));
    fs::path file = TempFile("tone.wav");
    std::string error;
    ASSERT_TRUE(WavFile::Save(tone, file, 48000, error)) << error;
    ClipPtr back = WavFile::Load(file, "tone", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->sampleRate, 48000);
    ASSERT_EQ(back->samples.size(), tone.samples.size());
    // Looks at every 97th sample. The tolerance of 1/16000 is about two steps of 16-bit audio,
    // which allows for rounding on the way out and back.
    for (std::size_t i = 0; i < tone.samples.size(); i += 97) EXPECT_NEAR(back->At(i), tone.At(i), 1.0f / 16000);
    ASSERT_TRUE(WavFile::Save(tone, file, 24000, error));
    back = WavFile::Load(file, "tone", error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 24000);
    // Half the rate needs half the samples, about 2400, so the duration stays at 0.1 s.
    EXPECT_NEAR(back->Length(), tone.Length(), 0.001f);
    fs::remove(file);
}

TEST(WavFile, BrokenFilesNameTheProblem) {
    struct Case {
        std::string bytes;
        const char* problem;
    };
    // The byte strings hold zero bytes, so their lengths are given explicitly; without them each
    // would end at its first zero. The second announces far more data than its 20 bytes contain,
    // and the third stops before any chunk.
    const Case cases[] = {
        {"hello", "not a WAV file"},
        {std::string("RIFF\x04\0\0\0WAVEdata\xff\xff\xff\x7f", 20), "a chunk runs past the end of the file"},
        {std::string("RIFF\x04\0\0\0WAVE", 12), "only 16-bit mono or stereo PCM is read"},
    };
    fs::path file = TempFile("broken.wav");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // Load opens the file; opening it again discards the previous case.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(WavFile::Load(file, "x", error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(WavFile::Load(TempFile("missing.wav"), "x", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    fs::remove(file);
}

}  // namespace
