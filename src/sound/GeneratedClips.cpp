#include "sound/GeneratedClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Random.h"

namespace tiltmaze {

using engine::AudioClip;
using engine::ClipPtr;

namespace {

constexpr int kRate = 48000;
constexpr double kTau = 6.283185307179586;

enum class Voice : std::uint8_t {
    Chime,   // music-box phrase: one struck tine per note
    Knock,   // short struck surface: a few inharmonic partials and a tick of noise
    Thud,    // soft low impact whose pitch sinks
    Click,   // interface tick
    Puff,    // noise that swells and fades
    Glide,   // tone sliding from freq by `notes[0]` semitones
    Crackle, // sparse electric sparks
    Rumble,  // rolling marble, loops
    Pad,     // ambience drone, loops
    Sizzle,  // melting, loops
};

struct Recipe {
    std::string_view name;
    Voice voice;
    float seconds;
    float freq;  // Hz: the first note, the partial base, or the noise colour
    int noteCount = 0;
    std::array<int, 8> notes{};  // semitones above freq
    float peak = 0.7f;           // the loudest sample, after any drive
    float drive = 0;             // soft saturation: more weight in a short sound at the same peak
};

constexpr Recipe kRecipes[] = {
    {"sfx_win_musicbox", Voice::Chime, 2.2f, 523.25f, 8, {0, 4, 7, 12, 7, 12, 16, 24}},
    {"sfx_target_musicbox", Voice::Chime, 1.8f, 587.33f, 6, {0, 5, 9, 12, 9, 17}},
    {"sfx_keypickup", Voice::Chime, 0.45f, 987.77f, 2, {0, 7}},
    {"sfx_lock", Voice::Knock, 0.35f, 310.0f},
    {"sfx_brizzle", Voice::Crackle, 0.8f, 3000.0f},
    {"sfx_gemping", Voice::Chime, 0.6f, 1318.5f, 1, {0}},
    {"sfx_harp", Voice::Chime, 1.6f, 392.0f, 8, {0, 2, 4, 7, 9, 12, 14, 16}},
    // A wall hit has only a small share of the effect volume, and sounds over the rolling.
    {"sfx_marbleclack", Voice::Knock, 0.14f, 2200.0f, 0, {}, 0.98f, 5.0f},
    {"sfx_atmo", Voice::Pad, 6.0f, 110.0f},
    // A marble dropping into a hole: a hollow knock high enough for a phone's speaker.
    {"low_hit", Voice::Thud, 0.5f, 170.0f},
    {"game_collectbonus1", Voice::Chime, 0.4f, 1046.5f, 3, {0, 7, 12}},
    {"game_collect_try2", Voice::Chime, 0.5f, 880.0f, 4, {0, 4, 7, 12}},
    {"game_collect_try", Voice::Chime, 0.5f, 784.0f, 2, {0, 12}},
    {"sfx_player_hit_glass", Voice::Knock, 0.18f, 3200.0f},
    {"lvl_failResult", Voice::Chime, 1.6f, 392.0f, 4, {7, 5, 3, 0}},
    {"lvl_highscore", Voice::Chime, 2.0f, 523.25f, 7, {0, 4, 7, 12, 16, 19, 24}},
    {"sfx_player_meltingPuff", Voice::Puff, 0.5f, 1200.0f},
    {"game_OutOfBounds", Voice::Glide, 0.8f, 660.0f, 1, {-19}},
    {"sfx_playerMelting2", Voice::Sizzle, 1.5f, 2500.0f},
    {"btn_press", Voice::Click, 0.08f, 1500.0f},
    {"pauken", Voice::Thud, 0.9f, 95.0f},
    {"btn_rollover", Voice::Click, 0.05f, 2500.0f},
    {"evnt_scoreUp", Voice::Glide, 0.3f, 880.0f, 1, {12}},
    {"game_releaseArrow", Voice::Puff, 0.35f, 2000.0f},
    {"player_move_fast5", Voice::Glide, 0.6f, 220.0f, 1, {24}},
    {"lvl_star1", Voice::Chime, 0.6f, 1174.7f, 2, {0, 12}},
    {"lvl_start", Voice::Chime, 1.0f, 659.25f, 3, {0, 7, 12}},
    {"game_levelCleared", Voice::Chime, 2.0f, 523.25f, 6, {0, 4, 7, 12, 7, 12}},
    {"sfx_player_hit_plastic", Voice::Knock, 0.12f, 900.0f},
    {"sfx_player_hit_metal", Voice::Knock, 0.2f, 1800.0f},
    {"sfx_playerHitCube", Voice::Knock, 0.15f, 2600.0f},
    {"sfx_player_hit_cloth2", Voice::Thud, 0.15f, 140.0f},
    {"sfx_player_hit_racket", Voice::Knock, 0.15f, 600.0f},
    {"sfx_playerStuckHoney", Voice::Glide, 0.45f, 180.0f, 1, {-7}},
    {"sfx_player_hit_ceramics", Voice::Knock, 0.15f, 2000.0f},
    // A bed under everything else: quiet, so that wall hits and events stand out of it.
    {"sfx_marblemove", Voice::Rumble, 3.0f, 300.0f, 0, {}, 0.15f},
    {"sfx_player_melting2", Voice::Sizzle, 2.0f, 2500.0f},
};

// Every clip gets its own noise, seeded by its name, so adding a clip changes no other.
std::uint64_t Fnv1a(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

class Noise {
public:
    explicit Noise(std::uint64_t seed) : _rng(seed) {}
    float White() { return static_cast<float>(_rng.Next() >> 8) * (2.0f / 16777215.0f) - 1.0f; }
    float Uniform() { return static_cast<float>(_rng.Next() >> 8) / 16777215.0f; }
    // One-pole low-pass; `cutoff` in Hz.
    float Coloured(float cutoff) {
        float a = 1.0f - static_cast<float>(std::exp(-kTau * cutoff / kRate));
        _low += a * (White() - _low);
        return _low;
    }

private:
    engine::Pcg32 _rng;
    float _low = 0;
};

double Semitones(double freq, int steps) { return freq * std::pow(2.0, steps / 12.0); }

// A struck tine: its overtones are not harmonic, and the high ones die first.
void AddTine(std::vector<float>& out, std::size_t start, double freq, double ring, float gain) {
    constexpr double kRatio[] = {1.0, 2.76, 5.40};
    constexpr double kLevel[] = {1.0, 0.35, 0.12};
    for (std::size_t i = start; i < out.size(); ++i) {
        double t = static_cast<double>(i - start) / kRate;
        double attack = std::min(1.0, t / 0.002);
        double s = 0;
        for (int k = 0; k < 3; ++k) s += kLevel[k] * std::exp(-t * (k + 1) / ring) * std::sin(kTau * freq * kRatio[k] * t);
        out[i] += static_cast<float>(gain * attack * s);
    }
}

void Chime(std::vector<float>& out, const Recipe& r) {
    // Notes fill the first two thirds; the last one rings out in the rest.
    double spacing = r.noteCount > 1 ? r.seconds * 0.66 / (r.noteCount - 1) : 0;
    double ring = std::max(0.08, r.seconds * 0.25);
    for (int n = 0; n < r.noteCount; ++n) {
        auto start = static_cast<std::size_t>(n * spacing * kRate);
        AddTine(out, start, Semitones(r.freq, r.notes[n]), ring, 1.0f);
    }
}

void Knock(std::vector<float>& out, const Recipe& r, Noise& noise) {
    constexpr double kRatio[] = {1.0, 2.32, 4.25};
    constexpr double kLevel[] = {1.0, 0.5, 0.25};
    double decay = 5.0 / r.seconds;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (int k = 0; k < 3; ++k) s += kLevel[k] * std::exp(-t * decay * (1 + k)) * std::sin(kTau * r.freq * kRatio[k] * t);
        if (t < 0.004) s += noise.White() * (1.0 - t / 0.004);
        out[i] = static_cast<float>(s);
    }
}

void Thud(std::vector<float>& out, const Recipe& r, Noise& noise) {
    double phase = 0;
    double decay = 4.0 / r.seconds;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = r.freq * (1.0 + 0.5 * std::exp(-t * 30.0));
        phase += kTau * f / kRate;
        double env = std::exp(-t * decay);
        out[i] = static_cast<float>(env * (std::sin(phase) + 0.3 * noise.Coloured(r.freq * 4)));
    }
}

void Click(std::vector<float>& out, const Recipe& r, Noise& noise) {
    double decay = 6.0 / r.seconds;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::exp(-t * decay);
        out[i] = static_cast<float>(env * (0.7 * std::sin(kTau * r.freq * t) + 0.3 * noise.White()));
    }
}

void Puff(std::vector<float>& out, const Recipe& r, Noise& noise) {
    double peak = r.seconds * 0.2;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = t < peak ? t / peak : std::exp(-(t - peak) * 5.0 / r.seconds);
        out[i] = static_cast<float>(env * noise.Coloured(r.freq));
    }
}

void Glide(std::vector<float>& out, const Recipe& r) {
    double from = r.freq, to = Semitones(r.freq, r.notes[0]);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = t / r.seconds;
        // Gliding in pitch, not in Hz, so the slide sounds even.
        phase += kTau * from * std::pow(to / from, x) / kRate;
        double env = std::min(1.0, t / 0.01) * (1.0 - x);
        out[i] = static_cast<float>(env * (std::sin(phase) + 0.2 * std::sin(2 * phase)));
    }
}

void Crackle(std::vector<float>& out, const Recipe& r, Noise& noise) {
    double spark = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        if (noise.Uniform() < 0.004f) spark = 1.0;
        spark *= 0.995;
        double env = 1.0 - t / r.seconds;
        out[i] = static_cast<float>(env * (spark * noise.White() + 0.15 * noise.Coloured(r.freq)));
    }
}

// Loop bodies are made one crossfade longer than the clip, then folded back (below).
void Rumble(std::vector<float>& out, const Recipe& r, Noise& noise) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double wobble = 0.8 + 0.2 * std::sin(kTau * 3.0 * t / r.seconds);
        out[i] = static_cast<float>(wobble * noise.Coloured(r.freq));
    }
}

void Pad(std::vector<float>& out, const Recipe& r) {
    // Whole numbers of cycles per loop, so the drone joins itself without a seam.
    constexpr double kInterval[] = {1.0, 1.5, 2.0, 3.0};
    constexpr double kLevel[] = {1.0, 0.5, 0.35, 0.15};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (int k = 0; k < 4; ++k) {
            double f = std::round(r.freq * kInterval[k] * r.seconds) / r.seconds;
            double swell = 0.75 + 0.25 * std::sin(kTau * (k + 1) * t / r.seconds);
            s += kLevel[k] * swell * std::sin(kTau * f * t);
        }
        out[i] = static_cast<float>(s);
    }
}

void Sizzle(std::vector<float>& out, const Recipe& r, Noise& noise) {
    double bubble = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (noise.Uniform() < 0.0015f) bubble = 1.0;
        bubble *= 0.998;
        double hiss = noise.White() - noise.Coloured(r.freq);
        out[i] = static_cast<float>(0.4 * hiss + 0.6 * bubble * std::sin(kTau * 350.0 * static_cast<double>(i) / kRate));
    }
}

bool Loops(Voice v) { return v == Voice::Rumble || v == Voice::Pad || v == Voice::Sizzle; }

// Crossfades the extra tail into the start: the last sample then runs straight into the first.
void FoldLoop(std::vector<float>& body, std::size_t length) {
    std::size_t fade = body.size() - length;
    for (std::size_t i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        body[i] = body[i] * w + body[length + i] * (1.0f - w);
    }
    body.resize(length);
}

void Normalise(std::vector<float>& s, const Recipe& r) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    if (peak <= 0) return;
    if (r.drive > 0) {
        const float k = r.drive / peak, norm = std::tanh(r.drive);
        for (float& x : s) x = std::tanh(k * x) / norm;
        peak = 1;
    }
    float gain = r.peak / peak;
    for (float& x : s) x *= gain;
}

ClipPtr Make(const Recipe& r) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(r.name);
    clip->sampleRate = kRate;
    clip->channels = 1;
    auto length = static_cast<std::size_t>(std::lround(r.seconds * kRate));
    std::size_t fade = Loops(r.voice) ? kRate / 10 : 0;
    std::vector<float> s(length + fade, 0.0f);
    Noise noise(Fnv1a(r.name));
    switch (r.voice) {
        case Voice::Chime: Chime(s, r); break;
        case Voice::Knock: Knock(s, r, noise); break;
        case Voice::Thud: Thud(s, r, noise); break;
        case Voice::Click: Click(s, r, noise); break;
        case Voice::Puff: Puff(s, r, noise); break;
        case Voice::Glide: Glide(s, r); break;
        case Voice::Crackle: Crackle(s, r, noise); break;
        case Voice::Rumble: Rumble(s, r, noise); break;
        case Voice::Pad: Pad(s, r); break;
        case Voice::Sizzle: Sizzle(s, r, noise); break;
    }
    if (fade > 0) FoldLoop(s, length);
    Normalise(s, r);
    clip->samples.reserve(s.size());
    for (float x : s) clip->samples.push_back(AudioClip::Pcm(x));
    return clip;
}

}  // namespace

std::vector<ClipPtr> MakeGeneratedClips() {
    std::vector<ClipPtr> out;
    out.reserve(std::size(kRecipes));
    for (const auto& r : kRecipes) out.push_back(Make(r));
    return out;
}

void RegisterGeneratedClips() {
    for (auto& c : MakeGeneratedClips()) engine::Audio::RegisterClip(std::move(c));
}

}  // namespace tiltmaze
