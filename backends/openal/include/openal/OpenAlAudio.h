// Sound output through OpenAL Soft: every voice is an AL source, every clip an AL buffer
// uploaded once and shared by the voices that play it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace engine {

class OpenAlAudio final : public AudioBackend {
public:
    // The named output device (empty: the default one), or null with the reason.
    static std::unique_ptr<OpenAlAudio> Open(std::string& error, std::string_view deviceName = {});
    // A device that mixes only when RenderLoopback asks, into float stereo at `sampleRate`:
    // for measuring what the mixer makes without a sound card.
    static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate, std::string& error);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId v) override;
    void Play(VoiceId v, ClipPtr clip, bool loop, float volume, float pitch) override;
    void Stop(VoiceId v) override;
    void SetPaused(VoiceId v, bool paused) override;
    void SetVolume(VoiceId v, float volume) override;
    void SetPitch(VoiceId v, float pitch) override;
    void SetLoop(VoiceId v, bool loop) override;
    bool IsPlaying(VoiceId v) const override;
    float PlaybackTime(VoiceId v) const override;
    void Update(double realDelta) override;
    void SetApplicationPaused(bool paused) override { SetDevicePaused(paused); }

    // Mixes the next `frames` frames (left, right, left, ...); silence unless opened by OpenLoopback.
    void RenderLoopback(float* interleavedStereo, int frames);
    // Holds the whole output while the application is away, where the device supports it;
    // voices keep their state and go on where they were.
    void SetDevicePaused(bool paused);

    const std::string& DeviceName() const;
    bool IsLoopback() const;
    // Clips with an uploaded buffer.
    std::size_t CachedClipCount() const;

private:
    struct State;
    explicit OpenAlAudio(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

}  // namespace engine
