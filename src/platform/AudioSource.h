// Plays one clip at a time on its object, through the engine's audio backend, with its
// own volume, pitch and loop flag. Disabling the component stops it.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const ClipPtr& Clip() const { return _clip; }
    void SetClip(ClipPtr clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);

    // From the start of the clip; does nothing on an inactive or disabled source.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Seconds into the clip.
    float PlaybackTime() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceId Voice();

    ClipPtr _clip;
    bool _loop = false;
    float _volume = 1;
    float _pitch = 1;
    bool _hasVoice = false;
    VoiceId _voice = 0;
};

}  // namespace engine
