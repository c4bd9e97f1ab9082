// Sound: clips by name, and voices a backend mixes. Game code plays clips through
// AudioSource components (AudioSource.h); the backend is headless in tests and sessions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 48000;
    int channels = 1;
    // Interleaved 16-bit PCM, as the files hold it: half the memory of floats.
    std::vector<std::int16_t> samples;
    float At(std::size_t i) const { return static_cast<float>(samples[i]) / 32768.0f; }
    // -1..1 to a sample, clipped.
    static std::int16_t Pcm(float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    }
    // Seconds, at pitch 1.
    float Length() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
    }
};
using ClipPtr = std::shared_ptr<const AudioClip>;

using VoiceId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId v) = 0;
    // Starts the clip from its beginning (a null clip plays nothing and ends at once).
    virtual void Play(VoiceId v, ClipPtr clip, bool loop, float volume, float pitch) = 0;
    virtual void Stop(VoiceId v) = 0;
    virtual void SetPaused(VoiceId v, bool paused) = 0;
    virtual void SetVolume(VoiceId v, float volume) = 0;
    virtual void SetPitch(VoiceId v, float pitch) = 0;
    virtual void SetLoop(VoiceId v, bool loop) = 0;
    // Playing and not paused, or paused mid-clip, count as playing only when not paused.
    virtual bool IsPlaying(VoiceId v) const = 0;
    // Seconds into the clip.
    virtual float PlaybackTime(VoiceId v) const = 0;
    // Called once per frame with the real seconds that passed.
    virtual void Update(double realDelta) = 0;
    // The application went to the background (true) or came back: a device may hold its
    // whole output meanwhile. Voices keep their state either way.
    virtual void SetApplicationPaused(bool paused) { (void)paused; }
};

class Audio {
public:
    // Loads clips that are not registered (from the content folder, in the real game).
    using ClipLoader = std::function<ClipPtr(std::string_view name)>;
    static void RegisterClip(ClipPtr clip);
    static void SetClipLoader(ClipLoader loader);
    // Registered clip of that name, else whatever the loader finds (kept), else null.
    static ClipPtr LoadClip(std::string_view name);
};

}  // namespace engine
