/*
 * Pins down how SoundManager shares out its four effect channels and separate music source, and
 * how volume, mute, pitch, pause and fades act on them. Clips are silent stand-alone tones
 * carrying the game's names, because the tests look at channel state and not at audio. The fixture
 * starts a headless engine, fills the clip list and only then wakes the manager; each test then
 * drives it through direct calls or named events and reads the sources back. Many expectations
 * depend on a new clip taking the lowest idle channel and on no frame running between calls, so
 * that earlier clips are still playing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless/HeadlessBackends.h"
#include "platform/AudioSource.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Trace.h"
#include "sound/SoundManager.h"

using namespace engine;
using tiltmaze::SoundManager;

namespace {

// Silent, and at a low rate so a table of them costs nothing to build.
ClipPtr Tone(std::string name, float seconds = 1.0f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = 1000;
    // One second at this rate is 1000 zero samples. The length is what keeps a channel busy, so it
    // must not be 0.
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0);
    return clip;
}

std::vector<ClipPtr> GameClips() {
    std::vector<ClipPtr> out;
    for (const auto& n : SoundManager::ClipNames()) out.push_back(Tone(n));
    return out;
}

// Collects trace lines while it lives.
struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        // The sink holds a pointer to this object, so the destructor has to remove it; otherwise
        // the next trace line would write into a dead capture.
        Trace::SetSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~TraceCapture() { Trace::SetSink(nullptr); }
};

// The engine is declared first because the audio reference is taken from it, and it is therefore
// destroyed last. The cast to HeadlessAudio holds only while the engine is built with the headless
// defaults. Tests outside the fixture use Build as well and must have an Engine of their own alive
// first.
struct SoundManagerTest : ::testing::Test {
    Engine engine{engine::WithHeadlessDefaults()};
    HeadlessAudio& audio = static_cast<HeadlessAudio&>(engine.GetAudioBackend());
    LogCapture log;
    SoundManager* sm = nullptr;

    void SetUp() override { sm = &Build(GameClips()); }

    // The clip list has to be in place before Awake, which AddComponent runs on an
    // active object: so the object wakes only once it is filled.
    static SoundManager& Build(std::vector<ClipPtr> clips, float minPitch = 0, float maxPitch = 0) {
        auto& go = GameObject::Create("Sound");
        go.SetActive(false);
        auto& m = go.AddComponent<SoundManager>();
        m.clips = std::move(clips);
        m.minPitch = minPitch;
        m.maxPitch = maxPitch;
        go.SetActive(true);
        return m;
    }

    AudioSource& Channel(int i) const { return *sm->sources[i]; }
    // An empty result means the channel holds no clip. A stopped channel can still hold one, so
    // this does not tell whether it is playing.
    std::string ClipOn(int i) const { return Channel(i).Clip() ? Channel(i).Clip()->name : ""; }
    ClipPtr Clip(std::string_view name) const { return sm->GetClip(name); }
};

TEST_F(SoundManagerTest, WakesWithFourChannelsAndAMusicSource) {
    EXPECT_NE(std::find(log.Lines().begin(), log.Lines().end(), "Soundmanager awake "), log.Lines().end());
    EXPECT_EQ(SoundManager::Instance(), sm);
    // The components come back in the order they were added: the four channels first, the music
    // source last. Index 4 of the volume and transition arrays belongs to that music source, hence
    // its different values.
    std::vector<AudioSource*> all;
    sm->gameObject().GetComponents(all);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(sm->musicSource, all[4]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sm->sources[i], all[i]);
    EXPECT_EQ(sm->oldVolume, (std::array<float, 5>{0.5f, 0.5f, 0.5f, 0.5f, 0.7f}));
    EXPECT_EQ(sm->newVolume, sm->oldVolume);
    EXPECT_EQ(sm->transitionTime, (std::array<float, 5>{0.00001f, 0.00001f, 0.00001f, 0.00001f, 0.0f}));
    EXPECT_EQ(sm->musicState, SoundManager::MusicStates::Stopped);
    EXPECT_FALSE(sm->Mute());

    sm->Init();
    EXPECT_EQ(log.Lines().back(), "Soundmanager Init");

    Destroy(sm->gameObject());
    // Destroy does not take effect at once; the instance is expected to be cleared after a frame
    // has run.
    engine.RunFrame();
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundManagerTest, FiveQuickClipsFillChannelsZeroToThreeThenAreDropped) {
    const std::string names[] = {"btn_press", "lvl_star1", "sfx_lock", "pauken", "sfx_harp"};
    const int expected[] = {0, 1, 2, 3, -1};
    // No frame runs inside the loop, so each clip is still playing when the next one asks for a
    // channel. The fifth finds none idle and gets -1 instead of cutting off an older one.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(sm->PlayClip(Clip(names[k]), false), expected[k]) << names[k];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipOn(i), names[i]);

    // Channel 0 is now the only idle one, so the clip that was just dropped gets it.
    sm->StopChannel(0);
    EXPECT_EQ(sm->PlayClip(Clip("sfx_harp"), false), 0);
    EXPECT_EQ(ClipOn(0), "sfx_harp");
}

TEST_F(SoundManagerTest, PlayClipSetsTheChannelToSfxVolumeTwice) {
    int ch = sm->PlayClip(Clip("sfx_gemping"), true);
    EXPECT_FLOAT_EQ(Channel(ch).Volume(), 0.25f);  // 0.5 × 0.5
    EXPECT_TRUE(Channel(ch).Loop());
    EXPECT_TRUE(Channel(ch).IsPlaying());
    // The recorded level carries the 0.5 factor once, while the source's own volume carries it
    // twice.
    EXPECT_FLOAT_EQ(sm->newVolume[ch], 0.5f);
}

TEST_F(SoundManagerTest, MutedClipsStartSilentAndUnmutingRestoresEveryChannel) {
    sm->SetMute(true);
    int ch = sm->PlayClip(Clip("sfx_gemping"), false);
    EXPECT_EQ(ch, 0);
    EXPECT_FLOAT_EQ(Channel(ch).Volume(), 0.0f);
    sm->SetMute(false);
    // Unmuting sets the channels to 0.5, not to the 0.25 a clip normally starts with, and does so
    // on the three idle channels too.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Channel(i).Volume(), 0.5f) << i;
}

// The call returns 0 as for a real clip, but nothing plays there, so the next clip is given
// channel 0 again.
TEST_F(SoundManagerTest, ANullClipTakesAChannelButDoesNotKeepIt) {
    EXPECT_EQ(sm->PlayClip(nullptr, false), 0);
    EXPECT_FALSE(Channel(0).IsPlaying());
    EXPECT_EQ(sm->PlayClip(Clip("btn_press"), false), 0);
}

TEST_F(SoundManagerTest, PitchAndVolumeFollowTheClipOnEveryChannelHoldingIt) {
    ClipPtr star = Clip("lvl_star1");
    sm->PlayClip(star, false);
    sm->PlayClip(Clip("btn_press"), false);
    sm->PlayClip(star, false);
    sm->StopChannel(2);  // stopped, but still holding the clip
    sm->SetPitch(star, 1.5f);
    // The level is multiplied by the 0.5 effect volume: 0.5 × 0.4 = 0.2. Channel 1 holds another
    // clip and keeps its starting 0.25.
    sm->SetVolume(star, 0.4f);
    for (int i : {0, 2}) {
        EXPECT_FLOAT_EQ(Channel(i).Pitch(), 1.5f) << i;
        EXPECT_FLOAT_EQ(Channel(i).Volume(), 0.2f) << i;
    }
    EXPECT_FLOAT_EQ(Channel(1).Pitch(), 1.0f);
    EXPECT_FLOAT_EQ(Channel(1).Volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.Find(0)->pitch, 1.5f);  // reaches the voice, not only the component
}

TEST_F(SoundManagerTest, MaskedPlayUsesOnlyTheChosenChannelsAtSfxVolumeEvenWhenMuted) {
    sm->SetMute(true);
    ClipPtr c = Clip("btn_press");
    // Bit i of the mask allows channel i, so 0b1010 allows 1 and 3. They are taken from the lowest
    // up, and the third call gets -1 although channels 0 and 2 are idle.
    EXPECT_EQ(sm->PlayClip(c, 0b1010, false), 1);
    EXPECT_EQ(sm->PlayClip(c, 0b1010, false), 3);
    EXPECT_EQ(sm->PlayClip(c, 0b1010, false), -1);
    EXPECT_FLOAT_EQ(Channel(3).Volume(), 0.25f);
    EXPECT_FALSE(Channel(0).IsPlaying());
}

TEST_F(SoundManagerTest, PauseMarksOnlyTheSoundingChannelsAndResumesThem) {
    sm->PlayClip(Clip("sfx_atmo"), true);
    sm->PlayClip(Clip("btn_press"), false);
    // Channel 1 still holds its clip but is silent when the pause comes, so it must be neither
    // marked nor started by the resume.
    sm->StopChannel(1);
    sm->Pause(true);
    EXPECT_EQ(sm->pausedSources, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_FALSE(Channel(0).IsPlaying());
    sm->Pause(false);
    EXPECT_TRUE(Channel(0).IsPlaying());
    EXPECT_FALSE(Channel(1).IsPlaying());
    EXPECT_TRUE(sm->pausedSources[0]);  // kept until cleared
    sm->ClearPaused();
    EXPECT_FALSE(sm->pausedSources[0]);
}

TEST_F(SoundManagerTest, FadesAreRecordedWithoutChangingTheVolume) {
    // Moves the clock on first, so that a recorded start time can be told from an untouched zero.
    engine.RunFrames(3);
    auto now = static_cast<float>(Time::GameTime());
    ClipPtr atmo = Clip("sfx_atmo");
    sm->PlayClip(atmo, true);
    sm->SetVolume(atmo, 0.1f, 2.0f);
    // The old level is the source's actual volume, 0.25, while the new one is the bare argument,
    // 0.1, without the 0.5 factor.
    EXPECT_FLOAT_EQ(sm->oldVolume[0], 0.25f);
    EXPECT_FLOAT_EQ(sm->newVolume[0], 0.1f);
    EXPECT_FLOAT_EQ(sm->transitionStart[0], now);
    EXPECT_FLOAT_EQ(sm->transitionTime[0], 2.0f);
    EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.25f);

    // The 0 returned here is not a channel number: channel 0 is holding the atmo loop, and the
    // music plays on its own source. Starting music leaves musicState at Stopped; only
    // BlendOutMusic below changes it.
    EXPECT_EQ(sm->PlayMusicClip(Clip("sfx_harp"), true), 0);
    EXPECT_TRUE(sm->musicSource->IsPlaying());
    EXPECT_FLOAT_EQ(sm->musicSource->Volume(), 0.7f);
    EXPECT_EQ(sm->musicState, SoundManager::MusicStates::Stopped);
    sm->BlendOutMusic();
    EXPECT_EQ(sm->musicState, SoundManager::MusicStates::BlendingOut);
    EXPECT_FLOAT_EQ(sm->oldVolume[4], 0.7f);
    EXPECT_FLOAT_EQ(sm->newVolume[4], 0.0f);
    EXPECT_FLOAT_EQ(sm->transitionStart[4], now);
    EXPECT_FLOAT_EQ(sm->transitionTime[4], 1.3f);
    engine.RunFrames(120);  // nothing advances a fade
    EXPECT_FLOAT_EQ(sm->musicSource->Volume(), 0.7f);
    EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.25f);
}

TEST(SoundManagerClips, TheFirstClipOfANameWins) {
    Engine engine{engine::WithHeadlessDefaults()};
    ClipPtr first = Tone("dup"), second = Tone("dup", 2.0f);
    // The null entry in the middle checks that waking skips gaps in the list and still reads what
    // follows.
    auto& sm = SoundManagerTest::Build({first, nullptr, second});
    EXPECT_EQ(sm.GetClip("dup"), first);
    EXPECT_EQ(sm.GetClip("nothing"), nullptr);
}

// Every row of the game's event table, with a level of 0: the clip's default loudness.
TEST_F(SoundManagerTest, SoundEventsPlayTheirClips) {
    struct Row {
        const char* event;
        const char* clip;
        bool loop;
    };
    // Several events share a clip: star1 to star3 use one, and bonus1 to bonus3 and bonusCube
    // another. The playerMelting event plays sfx_playerMelting2, which is a different clip from
    // the sfx_player_melting2 loop that PlayerMelt uses.
    const Row rows[] = {
        {"winResult", "sfx_win_musicbox", false}, {"winTarget", "sfx_target_musicbox", false},
        {"keypick", "sfx_keypickup", false},      {"unlock", "sfx_lock", false},
        {"boltBrizzle", "sfx_brizzle", false},    {"gemhit", "sfx_gemping", false},
        {"harp", "sfx_harp", false},              {"wallhit", "sfx_marbleclack", false},
        {"atmo", "sfx_atmo", true},               {"armFall", "low_hit", false},
        {"bonus1", "game_collectbonus1", false},  {"bonus2", "game_collectbonus1", false},
        {"bonus3", "game_collectbonus1", false},  {"bonus4", "game_collect_try2", false},
        {"bonusCube", "game_collectbonus1", false}, {"bullseye", "game_collect_try", false},
        {"cubeGlass", "sfx_player_hit_glass", false}, {"failResult", "lvl_failResult", false},
        {"highscore", "lvl_highscore", false},    {"meltDown", "sfx_player_meltingPuff", false},
        {"outOfBounds", "game_OutOfBounds", false}, {"playerMelting", "sfx_playerMelting2", false},
        {"press", "btn_press", false},            {"robotFall", "pauken", false},
        {"rollover", "btn_rollover", false},      {"scoreUp", "evnt_scoreUp", false},
        {"shoot", "game_releaseArrow", false},    {"speedPad", "player_move_fast5", false},
        {"star1", "lvl_star1", false},            {"star2", "lvl_star1", false},
        {"star3", "lvl_star1", false},            {"start", "lvl_start", false},
        {"win", "game_levelCleared", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.event);
        // Frees the channels, so each row's clip lands on channel 0, the one checked below.
        sm->StopAllSounds();
        sm->EventCall(r.event);
        EXPECT_EQ(ClipOn(0), r.clip);
        EXPECT_TRUE(Channel(0).IsPlaying());
        EXPECT_EQ(Channel(0).Loop(), r.loop);
        EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.25f);
        // The fixture leaves minPitch and maxPitch at 0, so even wallhit plays at plain pitch.
        EXPECT_FLOAT_EQ(Channel(0).Pitch(), 1.0f);
    }
}

TEST_F(SoundManagerTest, UnknownEventsAreSilentAndLeaveNoTrace) {
    TraceCapture trace;
    // Event names are case sensitive: "win" is in the table above, "Win" is not.
    sm->EventCall("Win");
    sm->EventCall("");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Channel(i).Clip(), nullptr);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(SoundManagerTest, AnEventLevelScalesBySfxVolumeOnTopOfTheChannel) {
    sm->EventCall("keypick", 0.5f);
    EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.125f);  // 0.5 × (0.5 × 0.5)
    sm->SetMute(true);
    sm->EventCall("keypick", 0.5f);
    // The first keypick is still playing on channel 0, so the muted one is found on channel 1.
    EXPECT_FLOAT_EQ(Channel(1).Volume(), 0.0f);
}

TEST_F(SoundManagerTest, ADroppedEventStillRetunesTheChannelsHoldingItsClip) {
    // Fills the four channels before the capture starts, so that only the dropped event's line is
    // collected.
    for (int i = 0; i < 4; ++i) sm->EventCall("gemhit");
    TraceCapture trace;
    sm->EventCall("gemhit", 0.8f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Channel(i).Volume(), 0.2f) << i;  // 0.5 × 0.8 × 0.5
    ASSERT_EQ(trace.lines.size(), 1u);
    // The trace reports volume 0 and pitch 1 for a dropped event, although the channels holding
    // the clip were just set to 0.2.
    EXPECT_NE(trace.lines[0].find(R"("channel":-1,"volume":0,"pitch":1})"), std::string::npos) << trace.lines[0];
}

TEST_F(SoundManagerTest, EachEventLeavesOneTraceLine) {
    TraceCapture trace;
    sm->EventCall("keypick", 0.5f);
    ASSERT_EQ(trace.lines.size(), 1u);
    // Only the end of the line is matched, from "kind" on, so fields written before it do not
    // matter here.
    EXPECT_NE(trace.lines[0].find(
                  R"("kind":"sound","event":"keypick","clip":"sfx_keypickup","channel":0,"volume":0.125,"pitch":1})"),
              std::string::npos)
        << trace.lines[0];
}

TEST(SoundManagerPitch, WallHitsPickAPitchInTheConfiguredRange) {
    Engine engine{engine::WithHeadlessDefaults()};
    auto& sm = SoundManagerTest::Build(GameClips(), 0.8f, 1.2f);
    // The pitch may differ from hit to hit, so one hit would prove little. Both ends of the range
    // are allowed.
    for (int k = 0; k < 20; ++k) {
        sm.StopAllSounds();
        sm.EventCall("wallhit");
        EXPECT_GE(sm.sources[0]->Pitch(), 0.8f);
        EXPECT_LE(sm.sources[0]->Pitch(), 1.2f);
    }
    sm.minPitch = sm.maxPitch = 0;  // no range set: plain pitch
    sm.StopAllSounds();
    sm.EventCall("wallhit");
    EXPECT_FLOAT_EQ(sm.sources[0]->Pitch(), 1.0f);
}

TEST(SoundBump, SurfaceNamesPickTheHitSound) {
    struct Row {
        const char* surface;
        const char* clip;
    };
    // An empty clip name means the surface makes no sound. The near misses matter: "honey" has its
    // own sound but "padhoney" and "honney" get the plastic one, and trailing text as in
    // "napkins3" or "plate_big" does not prevent a match.
    const Row rows[] = {
        {"napkins3", "sfx_player_hit_metal"},  {"forkLeft", "sfx_player_hit_metal"},
        {"honey", "sfx_playerStuckHoney"},     {"honney", "sfx_player_hit_plastic"},
        {"rampA", "sfx_player_hit_plastic"},   {"iceCube2", "sfx_playerHitCube"},
        {"chair", "sfx_player_hit_cloth2"},    {"racket", "sfx_player_hit_racket"},
        {"padhoney", "sfx_player_hit_plastic"}, {"plate_big", "sfx_player_hit_ceramics"},
        {"tablecup", ""},                      {"Cup", ""},
        {"", ""},                              {"wall", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(SoundManager::BumpEvent(r.surface), r.clip) << r.surface;
}

TEST_F(SoundManagerTest, BumpEventsPlayTheSurfaceSound) {
    // The surface name travels in the third argument, and the level of 0 leaves the clip at its
    // default loudness.
    sm->EventCall("bump", 0, "napkins3");
    EXPECT_EQ(ClipOn(0), "sfx_player_hit_metal");
    EXPECT_TRUE(Channel(0).IsPlaying());
}

TEST_F(SoundManagerTest, SlowRollingTakesChannelThreeAndTheNextSlowStepStopsIt) {
    sm->PlayerMove(0.15f);
    EXPECT_EQ(ClipOn(3), "sfx_marblemove");
    EXPECT_TRUE(Channel(3).IsPlaying());
    EXPECT_TRUE(Channel(3).Loop());
    EXPECT_FLOAT_EQ(Channel(3).Volume(), 0.075f);  // 0.5 × 0.15
    // Repeating the same low level does not keep the loop going: the second call stops it. The
    // clip stays on the channel, which the restart below relies on.
    sm->PlayerMove(0.15f);
    EXPECT_FALSE(Channel(3).IsPlaying());
    sm->PlayerMove(0.6f);  // the stopped channel still holds the loop and restarts
    EXPECT_TRUE(Channel(3).IsPlaying());
    EXPECT_FLOAT_EQ(Channel(3).Volume(), 0.3f);
}

TEST_F(SoundManagerTest, RollingOverridesWhateverChannelThreePlays) {
    // Fills the channels, so an ordinary PlayClip would return -1 here. Rolling replaces the harp
    // on channel 3 instead, and its volume has the 0.5 factor once: 0.5 × 0.5 = 0.25.
    for (int i = 0; i < 4; ++i) sm->PlayClip(Clip("sfx_harp"), false);
    sm->PlayerMove(0.5f);
    EXPECT_EQ(ClipOn(3), "sfx_marblemove");
    EXPECT_TRUE(Channel(3).IsPlaying());
    EXPECT_FLOAT_EQ(Channel(3).Volume(), 0.25f);
}

TEST_F(SoundManagerTest, MutedRollingStopsTheRollingChannel) {
    sm->PlayClip(Clip("sfx_harp"), false);
    // Puts the loop on channel 1 on purpose: a muted PlayerMove has to stop it where it is, leave
    // the harp on channel 0 alone and not claim channel 3.
    ASSERT_EQ(sm->PlayClip(Clip("sfx_marblemove"), true), 1);
    sm->SetMute(true);
    TraceCapture trace;
    sm->PlayerMove(0.3f);
    EXPECT_FALSE(Channel(1).IsPlaying());
    EXPECT_TRUE(Channel(0).IsPlaying());
    EXPECT_EQ(Channel(3).Clip(), nullptr);
    EXPECT_TRUE(trace.lines.empty());
}

// Unlike rolling, melting takes the first idle channel, here 0, and plays until it is switched off
// with false.
TEST_F(SoundManagerTest, MeltingLoopsUntilStopped) {
    sm->PlayerMelt(true);
    EXPECT_EQ(ClipOn(0), "sfx_player_melting2");
    EXPECT_TRUE(Channel(0).Loop());
    EXPECT_TRUE(Channel(0).IsPlaying());
    sm->PlayerMelt(false);
    EXPECT_FALSE(Channel(0).IsPlaying());
}

}  // namespace
