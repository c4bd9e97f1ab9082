// The game's sound: four effect channels and one music source on its own object, the
// clips by name, the named sound events the game raises, the rolling and melting loops.
//
// Effect volumes are two factors: the source plays at sfxVolume × the channel's own
// level (newVolume[i]). Fades are only recorded (oldVolume, newVolume, transitionStart,
// transitionTime); nothing advances them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"

namespace tiltmaze {

class SoundManager : public Component {
public:
    enum class MusicStates { Playing = 0, BlendingOut = 1, Stopped = 2 };

    static constexpr int kChannels = 4;

    // Set by whoever builds the scene object, before the component wakes.
    std::vector<ClipPtr> clips;
    float sfxVolume = 0.5f;
    float musicVolume = 0.7f;
    float minPitch = 0;  // range of the wall-hit pitch
    float maxPitch = 0;
    float musicBlendOutTime = 1.3f;

    MusicStates musicState = MusicStates::Stopped;
    std::array<AudioSource*, kChannels> sources{};
    AudioSource* musicSource = nullptr;
    int musicSourceChan = 4;  // the music's entry in the volume lists
    std::array<bool, kChannels + 1> pausedSources{};
    std::array<float, kChannels + 1> oldVolume{};
    std::array<float, kChannels + 1> newVolume{};
    std::array<float, kChannels + 1> transitionStart{};
    std::array<float, kChannels + 1> transitionTime{0.00001f, 0.00001f, 0.00001f, 0.00001f, 0.0f};

    // The live instance: cached, else found in the loaded scenes; null when none exists.
    static SoundManager* Instance();
    // Every clip name the game plays, for a scene builder to fill `clips`.
    static const std::vector<std::string>& ClipNames();

    void Awake() override;
    void Init();

    ClipPtr GetClip(std::string_view name) const;

    // The channel the clip went to, or -1 when all four are busy.
    int PlayClip(const ClipPtr& c, bool loop = false);
    // Only the channels whose bit is set in `mask` are candidates.
    int PlayClip(const ClipPtr& c, int mask, bool loop);
    void StopClip(const ClipPtr& c);
    void StopChannel(int i);
    void StopAllSounds();
    void Reset();
    void ClearPaused();
    // Pausing remembers which channels were sounding so that only those resume.
    void Pause(bool pause);

    void SetVolume(int i, float newVol);
    void SetVolume(const ClipPtr& c, float newVol);
    // Record a fade towards newVol over `time` seconds of game time.
    void SetVolume(int i, float newVol, float time);
    void SetVolume(const ClipPtr& c, float newVol, float time);
    void SetPitch(const ClipPtr& c, float p);
    void SetSFXVolume(float v);

    bool Mute() const { return _mute; }
    void SetMute(bool mute);

    void SetMusicVolume(float v);
    int PlayMusicClip(const ClipPtr& c, bool loop);
    void BlendOutMusic();

    void EventCall(std::string_view e) { SoundEvent(e, 0, ""); }
    void EventCall(std::string_view e, float v) { SoundEvent(e, v, ""); }
    void EventCall(std::string_view e, float v, std::string_view name) { SoundEvent(e, v, name); }
    // Plays the event's clip; v > 0 sets its level, tName is the surface a bump hit.
    void SoundEvent(std::string_view e, float v, std::string_view tName);
    // The clip name for bumping into the named surface; empty for a silent one.
    static std::string_view BumpEvent(std::string_view tString);

    // Called every physics step with the rolling speed's share; keeps the rolling loop going.
    void PlayerMove(float tMove);
    void PlayerMelt(bool melting);

private:
    static inline Ref<SoundManager> _instance;

    ClipPtr _meltClip;
    ClipPtr _moveClip;
    std::map<std::string, ClipPtr, std::less<>> _clips;
    bool _mute = false;
};

}  // namespace tiltmaze
