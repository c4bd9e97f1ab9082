// Plays one of the game's clips through the real mixer, without a sound card, and writes
// what comes out to a WAV file, to listen to and to measure.
//   build/bin/tiltmaze_render_sound CLIP OUT.wav [--volume V] [--pitch P] [--seconds S]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "openal/OpenAlAudio.h"
#include "platform/Content.h"
#include "platform/WavFile.h"

namespace {

// Shared by the loopback device, the frame count and the written file; if they differed, the file
// would play at the wrong speed or length.
constexpr int kRate = 48000;

// Linear values, where 1 is full scale.
struct Levels {
    double peak = 0, rms = 0;
};

// Takes the samples of all channels together, so stereo gives one figure for both sides. No
// samples gives zeros instead of a division by zero.
Levels Measure(const std::vector<float>& samples) {
    Levels l;
    double sum = 0;
    for (float s : samples) {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(s)));
        sum += static_cast<double>(s) * s;
    }
    l.rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    return l;
}

void Print(const char* what, Levels l) {
    // 20 * log10 of the amplitude: 1 gives 0 dB, 0.5 about -6.0, and silence minus infinity.
    auto dB = [](double v) { return v > 0 ? 20 * std::log10(v) : -INFINITY; };
    std::printf("%-6s peak %.4f (%6.1f dBFS), RMS %.4f (%6.1f dBFS)%s\n", what, l.peak, dB(l.peak), l.rms, dB(l.rms),
                l.peak > 1 ? ", clipped in the file" : "");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tiltmaze_render_sound - the mixer's output for one clip, as a WAV file"};
    std::string name, out;
    float volume = 1, pitch = 1;
    // Zero stands for "not given"; the option's check refuses it as input, so the two cannot be
    // confused.
    double seconds = 0;
    app.add_option("CLIP", name, "Clip name: content/sounds/CLIP.wav")->required();
    app.add_option("OUT", out, "WAV file to write (48 kHz stereo)")->required();
    app.add_option("--volume", volume, "Voice volume, 0..1")->check(CLI::Range(0.0f, 1.0f));
    app.add_option("--pitch", pitch, "Playback speed, 1 as recorded")->check(CLI::PositiveNumber);
    app.add_option("--seconds", seconds, "Length of the output (default: the clip at that pitch)")->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    std::string error;
    engine::ClipPtr clip = engine::WavFile::Load(engine::Content::PathOf("sounds/" + name + ".wav"), name, error);
    if (!clip) {
        std::fprintf(stderr, "tiltmaze_render_sound: %s\n", error.c_str());
        return 1;
    }
    auto audio = engine::OpenAlAudio::OpenLoopback(kRate, error);
    if (!audio) {
        std::fprintf(stderr, "tiltmaze_render_sound: %s\n", error.c_str());
        return 1;
    }
    // Pitch shortens or stretches the clip: 2 s at pitch 2 lasts 1 s.
    if (seconds <= 0) seconds = clip->Length() / pitch;

    engine::AudioClip mixed;
    mixed.name = name;
    mixed.sampleRate = kRate;
    mixed.channels = 2;
    // Half a second makes 24000 frames, which is 48000 interleaved stereo samples. At least one
    // frame is rendered, however short the clip.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * kRate)));
    std::vector<float> rendered(static_cast<std::size_t>(frames) * 2);
    engine::VoiceId voice = audio->CreateVoice();
    audio->Play(voice, clip, false, volume, pitch);
    // The loopback device mixes only when asked, so the voice has to be playing already, and
    // rendering need not take as long as the sound lasts.
    audio->RenderLoopback(rendered.data(), frames);
    // The file gets PCM samples, while the floats are kept for measuring, where a peak above 1 is
    // still visible.
    for (float s : rendered) mixed.samples.push_back(engine::AudioClip::Pcm(s));

    if (!engine::WavFile::Save(mixed, out, kRate, error)) {
        std::fprintf(stderr, "tiltmaze_render_sound: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s (%d Hz, %s, %.3f s) at volume %.2f, pitch %.2f: %.3f s written to %s\n", name.c_str(), clip->sampleRate,
                clip->channels == 1 ? "mono" : "stereo", static_cast<double>(clip->Length()), static_cast<double>(volume),
                static_cast<double>(pitch), static_cast<double>(frames) / kRate, out.c_str());
    std::vector<float> original(clip->samples.size());
    // Brings the clip's stored samples to the same float scale as the mix, so the two printed
    // lines can be compared.
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = clip->At(i);
    Print("clip", Measure(original));
    Print("mixed", Measure(rendered));
    return 0;
}
