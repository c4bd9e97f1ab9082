/*
 * Plays the game's sounds on four effect channels plus one separate music source. A named event is
 * looked up in a table, resolved to a clip name and then to a clip, and started on the first idle
 * channel; pitch and level are applied afterwards to the channels holding that clip. The rolling
 * loop takes another path: it stays with the channel that already holds it and claims the last one
 * if none does. Awake must have run before anything is played, because it creates the sources and
 * fills the name lookup.
 */
#include "sound/SoundManager.h"

#include "core/Singleton.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace tiltmaze {

namespace {

// Rows are filled by position and omitted flags stay false, so wallhit has to spell out two false
// values to reach randomPitch. A field inserted in the middle would shift the meaning of such
// rows.
struct EventRow {
    std::string_view event;
    std::string_view clip;
    bool loop = false;
    bool bySurface = false;   // the clip depends on what was bumped into
    bool randomPitch = false; // between minPitch and maxPitch, so repeated hits differ
};

// SoundEvent searches this table from the top, and ClipNames collects its clips, so a clip named
// in a new row is also requested from the scene builder. The bump row carries no clip because
// BumpEvent supplies one.
constexpr EventRow kEvents[] = {
    {"winResult", "sfx_win_musicbox"},
    {"winTarget", "sfx_target_musicbox"},
    {"keypick", "sfx_keypickup"},
    {"unlock", "sfx_lock"},
    {"boltBrizzle", "sfx_brizzle"},
    {"gemhit", "sfx_gemping"},
    {"harp", "sfx_harp"},
    {"wallhit", "sfx_marbleclack", false, false, true},
    {"atmo", "sfx_atmo", true},
    {"armFall", "low_hit"},
    {"bonus1", "game_collectbonus1"},
    {"bonus2", "game_collectbonus1"},
    {"bonus3", "game_collectbonus1"},
    {"bonus4", "game_collect_try2"},
    {"bonusCube", "game_collectbonus1"},
    {"bullseye", "game_collect_try"},
    {"bump", "", false, true},
    {"cubeGlass", "sfx_player_hit_glass"},
    {"failResult", "lvl_failResult"},
    {"highscore", "lvl_highscore"},
    {"meltDown", "sfx_player_meltingPuff"},
    {"outOfBounds", "game_OutOfBounds"},
    {"playerMelting", "sfx_playerMelting2"},
    {"press", "btn_press"},
    {"robotFall", "pauken"},
    {"rollover", "btn_rollover"},
    {"scoreUp", "evnt_scoreUp"},
    {"shoot", "game_releaseArrow"},
    {"speedPad", "player_move_fast5"},
    {"star1", "lvl_star1"},
    {"star2", "lvl_star1"},
    {"star3", "lvl_star1"},
    {"start", "lvl_start"},
    {"win", "game_levelCleared"},
};

// Surfaces by name fragment; the first rule with a matching fragment decides, so order
// matters: a "tablecup" is a table and stays silent.
struct BumpRule {
    std::array<std::string_view, 5> fragments;  // empty entries never match
    std::string_view clip;
};

constexpr BumpRule kBumpRules[] = {
    {{"display", "ramp", "honney", "pad"}, "sfx_player_hit_plastic"},
    {{"napkins", "fork", "knife"}, "sfx_player_hit_metal"},
    {{"iceCube"}, "sfx_playerHitCube"},
    {{"chair"}, "sfx_player_hit_cloth2"},
    {{"racket"}, "sfx_player_hit_racket"},
    {{"honey"}, "sfx_playerStuckHoney"},
    {{"table"}, ""},
    {{"cup", "plate", "bowl", "dredger", "tray"}, "sfx_player_hit_ceramics"},
};

// These two loops are started directly rather than through an event row, so ClipNames has to add
// them by hand.
constexpr std::string_view kMoveClip = "sfx_marblemove";
constexpr std::string_view kMeltClip = "sfx_player_melting2";

// Below this share of full speed the marble is heard as standing still.
constexpr float kRollingThreshold = 0.2f;

}  // namespace

SoundManager* SoundManager::Instance() { return FindInstance(_instance); }

// The list is built on the first call and kept, so the returned reference stays valid. Names keep
// the order of their first appearance, and repeats are dropped: bonus1, bonus2, bonus3 and
// bonusCube together yield one entry.
const std::vector<std::string>& SoundManager::ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        auto add = [&out](std::string_view n) {
            // Bump and the silent table rule have no clip of their own to load.
            if (n.empty()) return;
            for (const auto& have : out)
                if (have == n) return;
            out.emplace_back(n);
        };
        for (const auto& row : kEvents) add(row.clip);
        for (const auto& rule : kBumpRules) add(rule.clip);
        add(kMoveClip);
        add(kMeltClip);
        return out;
    }();
    return names;
}

// Until this has run the source pointers are null, so no play, stop or volume call may come
// earlier. The clips list must be filled by then too, since it is read only here.
void SoundManager::Awake() {
    Debug::Log("Soundmanager awake ");
    _instance = this;
    _mute = false;
    // When two clips share a name the first one stays. The lookups of the move and melt clips have
    // to follow this loop, or they would find an empty map.
    for (const auto& c : clips)
        if (c) _clips.try_emplace(c->name, c);
    _moveClip = GetClip(kMoveClip);
    _meltClip = GetClip(kMeltClip);
    for (int i = 0; i < kChannels; ++i) {
        sources[i] = &gameObject().AddComponent<AudioSource>();
        oldVolume[i] = newVolume[i] = sfxVolume;
    }
    musicSource = &gameObject().AddComponent<AudioSource>();
    // The music uses index 4, the extra entry behind the effect channels 0 to 3, which is why
    // these arrays hold kChannels + 1 values.
    oldVolume[musicSourceChan] = newVolume[musicSourceChan] = musicVolume;
}

void SoundManager::Init() { Debug::Log("Soundmanager Init"); }

ClipPtr SoundManager::GetClip(std::string_view name) const {
    auto it = _clips.find(name);
    return it != _clips.end() ? it->second : nullptr;
}

// The lowest idle channel gets the clip; a sounding one is not interrupted. While muted the clip
// still starts, at level 0, so it occupies its channel and returns that index as usual.
int SoundManager::PlayClip(const ClipPtr& c, bool loop) {
    for (int i = 0; i < kChannels; ++i) {
        if (sources[i]->IsPlaying()) continue;
        sources[i]->SetClip(c);
        sources[i]->SetLoop(loop);
        sources[i]->Play();
        // The channel still has the level of its previous sound, so a new start has to set its
        // own.
        SetVolume(i, _mute ? 0.0f : sfxVolume);
        return i;
    }
    return -1;
}

int SoundManager::PlayClip(const ClipPtr& c, int mask, bool loop) {
    for (int i = 0; i < kChannels; ++i) {
        // Bit i stands for channel i: a mask of 7 leaves out channel 3, the one PlayerMove falls
        // back on, while a mask of 8 allows nothing else.
        if ((mask & (1 << i)) == 0 || sources[i]->IsPlaying()) continue;
        sources[i]->SetClip(c);
        sources[i]->SetLoop(loop);
        sources[i]->Play();
        SetVolume(i, sfxVolume);
        return i;
    }
    return -1;
}

// One clip may sound on several channels at once; all of them are stopped.
void SoundManager::StopClip(const ClipPtr& c) {
    for (auto* s : sources)
        if (s->Clip() == c && s->IsPlaying()) s->Stop();
}

void SoundManager::StopChannel(int i) { sources[i]->Stop(); }

// Covers the effect channels only, so the music plays on. The clips stay assigned to their
// channels.
void SoundManager::StopAllSounds() {
    for (auto* s : sources) s->Stop();
}

void SoundManager::Reset() { StopAllSounds(); }

// After this, Pause(false) resumes nothing until another Pause(true) has recorded what was
// sounding. Resuming does not clear the flags itself.
void SoundManager::ClearPaused() {
    for (int i = 0; i < kChannels; ++i) pausedSources[i] = false;
}

void SoundManager::Pause(bool pause) {
    for (int i = 0; i < kChannels; ++i) {
        if (pause) {
            pausedSources[i] = sources[i]->IsPlaying();
            if (pausedSources[i]) sources[i]->Pause();
        } else if (pausedSources[i]) {
            sources[i]->UnPause();
        }
    }
}

// Sets the level at once, and equal old and new values leave no fade recorded. With sfxVolume at
// 0.5, a level of 0.6 reaches the source as 0.3.
void SoundManager::SetVolume(int i, float newVol) {
    oldVolume[i] = newVolume[i] = newVol;
    sources[i]->SetVolume(sfxVolume * newVol);
}

void SoundManager::SetVolume(const ClipPtr& c, float newVol) {
    for (int i = 0; i < kChannels; ++i)
        if (sources[i]->Clip() == c) SetVolume(i, newVol);
}

void SoundManager::SetVolume(int i, float newVol, float time) {
    oldVolume[i] = sources[i]->Volume();
    newVolume[i] = newVol;
    transitionStart[i] = static_cast<float>(Time::GameTime());
    transitionTime[i] = time;
}

void SoundManager::SetVolume(const ClipPtr& c, float newVol, float time) {
    for (int i = 0; i < kChannels; ++i)
        if (sources[i]->Clip() == c) SetVolume(i, newVol, time);
}

void SoundManager::SetPitch(const ClipPtr& c, float p) {
    for (auto* s : sources)
        if (s->Clip() == c) s->SetPitch(p);
}

// Despite the name, sfxVolume itself is left alone: v becomes the level of the four effect
// channels. Sounds started later set their own level again.
void SoundManager::SetSFXVolume(float v) {
    for (int i = 0; i < kChannels; ++i) {
        oldVolume[i] = newVolume[i] = v;
        sources[i]->SetVolume(sfxVolume * v);
    }
}

// The flag is kept beside the levels because later starts, events and rolling steps consult it.
// Unmuting puts the effect channels at level 1, whatever they had before; the music is not
// touched.
void SoundManager::SetMute(bool mute) {
    _mute = mute;
    SetSFXVolume(mute ? 0.0f : 1.0f);
}

void SoundManager::SetMusicVolume(float v) { musicSource->SetVolume(v); }

// The music has a single source, so a new clip replaces the current one. The returned 0 is fixed
// and is not a channel index.
int SoundManager::PlayMusicClip(const ClipPtr& c, bool loop) {
    musicSource->SetClip(c);
    musicSource->SetLoop(loop);
    musicSource->Play();
    musicSource->SetVolume(musicVolume);
    return 0;
}

void SoundManager::BlendOutMusic() {
    musicState = MusicStates::BlendingOut;
    oldVolume[musicSourceChan] = musicSource->Volume();
    newVolume[musicSourceChan] = 0;
    transitionStart[musicSourceChan] = static_cast<float>(Time::GameTime());
    transitionTime[musicSourceChan] = musicBlendOutTime;
}

void SoundManager::SoundEvent(std::string_view e, float v, std::string_view tName) {
    const EventRow* row = nullptr;
    for (const auto& r : kEvents)
        if (r.event == e) {
            row = &r;
            break;
        }
    // An unknown event name is ignored, without a trace entry.
    if (!row) return;

    std::string_view n = row->bySurface ? BumpEvent(tName) : row->clip;
    // A random number is drawn only for rows that ask for it. A result of 0 counts as no pitch
    // given and becomes the normal pitch of 1 below.
    float p = row->randomPitch ? Random::Range(minPitch, maxPitch) : 0.0f;
    ClipPtr clip = GetClip(n);
    int ch = PlayClip(clip, row->loop);
    // Level and pitch go to every channel holding the clip, so an earlier start of the
    // same sound follows too, even when this one found no free channel.
    float pitch = p == 0 ? 1.0f : p;
    SetPitch(clip, pitch);
    // A v of 0 keeps the level that PlayClip has just set.
    if (v > 0) SetVolume(clip, _mute ? 0.0f : v * sfxVolume);

    Trace::Event("sound")
        .Str("event", e)
        .Str("clip", n)
        .Int("channel", ch)
        .Num("volume", ch >= 0 ? sources[ch]->Volume() : 0.0f)
        .Num("pitch", pitch);
}

std::string_view SoundManager::BumpEvent(std::string_view tString) {
    // The empty check is essential: find reports an empty fragment as present in every string, so
    // the unused fifth entry of the first rule would turn every surface into plastic. Matching is
    // case-sensitive and follows rule order, so "honeyplate" gets the honey clip, not the ceramics
    // one.
    for (const auto& rule : kBumpRules)
        for (std::string_view f : rule.fragments)
            if (!f.empty() && tString.find(f) != std::string_view::npos) return rule.clip;
    return "";
}

void SoundManager::PlayerMove(float tMove) {
    // Muting counts as standing still, so the loop is stopped rather than played silently.
    if (_mute) tMove = 0;
    for (int i = 0; i < kChannels; ++i) {
        if (sources[i]->Clip() != _moveClip) continue;
        // A share of 0.15 stops the loop, while 0.6 plays it at level 0.6. A stopped channel keeps
        // the clip, so the next step finds it again unless another sound has claimed the channel
        // meanwhile.
        if (tMove < kRollingThreshold) {
            sources[i]->Stop();
            return;
        }
        if (!sources[i]->IsPlaying()) sources[i]->Play();
        SetVolume(i, tMove);
        return;
    }
    // No channel rolls yet: the last one is given over to it, whatever it was playing.
    constexpr int kRollChannel = kChannels - 1;
    sources[kRollChannel]->SetClip(_moveClip);
    sources[kRollChannel]->SetLoop(true);
    sources[kRollChannel]->Play();
    SetVolume(kRollChannel, tMove);
}

// Call this with true once per melt: each further call would start the loop on another idle
// channel. False stops every channel playing it.
void SoundManager::PlayerMelt(bool melting) {
    if (melting)
        PlayClip(_meltClip, true);
    else
        StopClip(_meltClip);
}

}  // namespace tiltmaze
