/*
 * Drives one backend voice for a component. The voice is created by the first Play; until then the
 * setters only store their values, and Stop, Pause and UnPause do nothing. Play hands the stored
 * clip and settings over together.
 */
#include "platform/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

// The voice is left out, so the copy creates its own and neither source destroys the other's.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), _clip(o._clip), _loop(o._loop), _volume(o._volume), _pitch(o._pitch) {}

AudioSource::~AudioSource() {
    // The engine may already be gone when a source is destroyed, so it is looked up here and not
    // through the object.
    if (_hasVoice && Engine::Exists()) Engine::Current().GetAudioBackend().DestroyVoice(_voice);
}

VoiceId AudioSource::Voice() {
    if (!_hasVoice) {
        _voice = gameObject().Engine().GetAudioBackend().CreateVoice();
        _hasVoice = true;
    }
    return _voice;
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (_hasVoice) gameObject().Engine().GetAudioBackend().SetLoop(_voice, loop);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_hasVoice) gameObject().Engine().GetAudioBackend().SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (_hasVoice) gameObject().Engine().GetAudioBackend().SetPitch(_voice, pitch);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    // Settings changed before there was a voice reach the backend here.
    gameObject().Engine().GetAudioBackend().Play(Voice(), _clip, _loop, _volume, _pitch);
}

void AudioSource::Stop() {
    if (_hasVoice) gameObject().Engine().GetAudioBackend().Stop(_voice);
}

void AudioSource::Pause() {
    if (_hasVoice) gameObject().Engine().GetAudioBackend().SetPaused(_voice, true);
}

void AudioSource::UnPause() {
    if (_hasVoice) gameObject().Engine().GetAudioBackend().SetPaused(_voice, false);
}

bool AudioSource::IsPlaying() const {
    return _hasVoice && gameObject().Engine().GetAudioBackend().IsPlaying(_voice);
}

float AudioSource::PlaybackTime() const {
    return _hasVoice ? gameObject().Engine().GetAudioBackend().PlaybackTime(_voice) : 0.0f;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (_hasVoice) gameObject().Engine().GetAudioBackend().DestroyVoice(_voice);
    // Without this the destructor would destroy the same voice again.
    _hasVoice = false;
}

}  // namespace engine
