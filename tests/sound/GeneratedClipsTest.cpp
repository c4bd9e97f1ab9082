#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/Engine.h"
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
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(Generated().size(), names.size());
    for (const auto& n : names) EXPECT_TRUE(Generated().count(n)) << n;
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
        for (float x : c->samples) peak = std::max(peak, std::abs(x));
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
        const auto& s = Generated().at(n)->samples;
        float largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << n;
    }
}

TEST(SoundClips, GenerationIsDeterministic) {
    for (const auto& c : tiltmaze::MakeGeneratedClips()) EXPECT_EQ(c->samples, Generated().at(c->name)->samples) << c->name;
}

TEST(SoundClips, RegisteredClipsAreFoundByName) {
    Engine engine;
    tiltmaze::RegisterGeneratedClips();
    for (const auto& n : SoundManager::ClipNames()) {
        ClipPtr c = Audio::LoadClip(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->name, n);
    }
}

}  // namespace
