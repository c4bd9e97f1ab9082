/*
 * Checks that the generated audio matches the names the game asks for and has a usable length,
 * level and loop seam, then measures a wall hit's loudness against rolling and other events. The
 * checks on the raw clips share one table, built on first use, and need no engine. The last two
 * tests start a headless one: the first looks clips up by name, the second lets a SoundManager
 * play them and combines each source's volume with its clip's samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "headless/HeadlessBackends.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "sound/GeneratedClips.h"
#include "sound/SoundManager.h"

using namespace engine;
using tiltmaze::SoundManager;

namespace {

// Built once: the whole set is several seconds of audio.
const std::map<std::string, ClipPtr>& Generated() {
    static const std::map<std::string, ClipPtr> byName = [] {
        std::map<std::string, ClipPtr> m;
        for (auto& c : tiltmaze::MakeGeneratedClips()) m.emplace(c->name, c);
        return m;
    }();
    return byName;
}

TEST(SoundClips, EveryNameTheGameUsesHasExactlyOneClip) {
    const auto& names = SoundManager::ClipNames();
    // A set drops repeats, so equal sizes mean no name is listed twice. With the counts equal and
    // each name found below, the table's keys and the name list are the same set.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(Generated().size(), names.size());
    for (const auto& n : names) EXPECT_TRUE(Generated().count(n)) << n;
    // These spellings are written out, so a rename made in both the list and the clips, which the
    // checks above would accept, fails here.
    for (const char* n : {"sfx_marblemove", "sfx_player_melting2", "sfx_player_hit_ceramics", "game_levelCleared"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(SoundClips, ClipsAreMonoAudibleAndWithinRange) {
    for (const auto& [name, c] : Generated()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c->sampleRate, 48000);
        EXPECT_EQ(c->channels, 1);
        EXPECT_GT(c->Length(), 0.03f);
        EXPECT_LE(c->Length(), 8.0f);
        float peak = 0;
        for (std::size_t i = 0; i < c->samples.size(); ++i) peak = std::max(peak, std::abs(c->At(i)));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(SoundClips, LengthsSuitWhatTheSoundIs) {
    struct Row {
        const char* name;
        float min, max;
    };
    const Row rows[] = {
        {"sfx_win_musicbox", 1.5f, 2.5f},       {"sfx_target_musicbox", 1.5f, 2.5f},
        {"sfx_marbleclack", 0.1f, 0.2f},        {"sfx_player_hit_plastic", 0.1f, 0.2f},
        {"sfx_player_hit_metal", 0.1f, 0.2f},   {"sfx_player_hit_ceramics", 0.1f, 0.2f},
        {"sfx_player_hit_glass", 0.1f, 0.2f},   {"sfx_playerHitCube", 0.1f, 0.2f},
        {"sfx_marblemove", 2.0f, 6.0f},         {"sfx_atmo", 2.0f, 8.0f},
        {"sfx_player_melting2", 1.0f, 4.0f},    {"btn_press", 0.03f, 0.15f},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(Generated().count(r.name)) << r.name;
        float len = Generated().at(r.name)->Length();
        EXPECT_GE(len, r.min) << r.name;
        EXPECT_LE(len, r.max) << r.name;
    }
}

// The jump from the last sample back to the first is no bigger than any step inside.
TEST(SoundClips, LoopsJoinWithoutAClick) {
    for (const char* n : {"sfx_marblemove", "sfx_atmo", "sfx_player_melting2"}) {
        const AudioClip& c = *Generated().at(n);
        const std::size_t size = c.samples.size();
        float largestStep = 0;
        for (std::size_t i = 1; i < size; ++i) largestStep = std::max(largestStep, std::abs(c.At(i) - c.At(i - 1)));
        EXPECT_LE(std::abs(c.At(0) - c.At(size - 1)), largestStep) << n;
    }
}

TEST(SoundClips, GenerationIsDeterministic) {
    // Makes a second set and compares it with the cached one sample by sample, with no tolerance.
    for (const auto& c : tiltmaze::MakeGeneratedClips()) EXPECT_EQ(c->samples, Generated().at(c->name)->samples) << c->name;
}

TEST(SoundClips, RegisteredClipsAreFoundByName) {
    Engine engine{engine::WithHeadlessDefaults()};
    tiltmaze::RegisterGeneratedClips();
    for (const auto& n : SoundManager::ClipNames()) {
        ClipPtr c = Audio::LoadClip(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->name, n);
    }
}

// Loudness as the ear takes a short sound: the loudest 50 ms, in dB of full scale.
double LoudestDb(const AudioClip& clip, float volume) {
    // A twentieth of a second: 2400 samples at 48000 Hz.
    const auto window = static_cast<std::size_t>(clip.sampleRate / 20);
    const std::size_t size = clip.samples.size();
    auto square = [&](std::size_t i) { return static_cast<double>(clip.At(i)) * clip.At(i); };
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum += square(i);
        // Keeps a running sum: at i = 2400 sample 2400 comes in and sample 0 goes out, leaving
        // samples 1 to 2400.
        if (i >= window) sum -= square(i - window);
        best = std::max(best, sum);
    }
    // A clip shorter than the window is averaged over its own length. Volume scales amplitude, so
    // halving it takes off about 6 dB; a silent clip or a volume of 0 gives minus infinity.
    return 20 * std::log10(volume * std::sqrt(best / static_cast<double>(std::min(window, size))));
}

// At the volumes the game plays them: a wall hit stands out of the loudest rolling and is
// not lost among the other events.
TEST(SoundClips, AWallHitIsHeardOverTheRollingMarble) {
    Engine engine{engine::WithHeadlessDefaults()};
    auto& go = GameObject::Create("Sound");
    // AddComponent wakes the component at once on an active object, so the object stays inactive
    // until the clips are in place.
    go.SetActive(false);
    auto& sm = go.AddComponent<SoundManager>();
    sm.clips = tiltmaze::MakeGeneratedClips();
    go.SetActive(true);
    auto played = [&](std::string_view clip) {
        for (AudioSource* s : sm.sources)
            if (s->Clip() && s->Clip()->name == clip) return LoudestDb(*s->Clip(), s->Volume());
        // ADD_FAILURE records the failure but does not leave the lambda, so a value still has to
        // be returned.
        ADD_FAILURE() << clip << " does not play";
        return -1000.0;
    };
    sm.PlayerMove(0.74f);  // the rolling level at the hardest difficulty's top speed
    sm.EventCall("wallhit", 0.2f);
    const double wall = played("sfx_marbleclack"), rolling = played("sfx_marblemove");
    EXPECT_GT(wall, rolling + 5) << "wall " << wall << " dB, rolling " << rolling << " dB";

    struct Sent {
        const char* event;
        float volume;
        const char* clip;
    };
    const Sent others[] = {{"keypick", 0.5f, "sfx_keypickup"}, {"unlock", 0.8f, "sfx_lock"},
                           {"gemhit", 0.8f, "sfx_gemping"},    {"harp", 0.8f, "sfx_harp"},
                           {"winResult", 0, "sfx_win_musicbox"}};
    for (const Sent& e : others) {
        sm.Reset();
        sm.EventCall(e.event, e.volume);
        // The hit may be up to 10 dB quieter: at -20 dB it passes against an event at -12 dB and
        // fails against one at -9 dB.
        EXPECT_GT(wall, played(e.clip) - 10) << e.event;
    }
}

}  // namespace
