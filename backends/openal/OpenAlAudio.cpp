/*
 * Plays clips through OpenAL by giving each voice slot a reusable source and each clip in use one
 * reference-counted buffer. Open and OpenLoopback both fill a State, let it create the mixing
 * context and hand it to the new object, whose destruction then frees sources, buffers, context
 * and device in that order. Methods that take a voice id make this context current, look the slot
 * up with Get and do nothing for a dead or silent voice. Play goes through Attach, which swaps the
 * clip on the source and moves the use counts with Acquire and Release.
 */
#include "openal/OpenAlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AlExtensions.h"
#include "platform/Debug.h"

namespace engine {

namespace {

// The buffer of one clip and the number of voices whose clip field points at it. A buffer of 0
// marks a clip that could not be uploaded; the entry is kept all the same, so the failure is not
// retried or logged again while a voice holds the clip.
struct ClipBuffer {
    ClipPtr clip;  // holds the key's address so no other clip can take it over
    ALuint buffer = 0;
    int users = 0;
};

// A slot indexed by VoiceId. Its source outlives the voice: a dead slot keeps it for the next
// voice that gets the slot. The bare clip pointer stays valid because the ClipBuffer entry, in
// which this voice is counted, owns a share of the clip.
struct Voice {
    ALuint source = 0;  // 0 when the device had no source left
    bool alive = false;
    const AudioClip* clip = nullptr;
};

// The cast checks nothing, so Fn must match the named entry point exactly. The result can be null
// and has to be tested before it is called.
template <class Fn>
Fn AlcFunction(ALCdevice* device, const char* name) {
    return reinterpret_cast<Fn>(alcGetProcAddress(device, name));
}

// Every clip goes up as stereo: with direct channels the two channels reach the speakers
// unpanned, so a mono clip sounds centred at exactly its gain instead of at a panning law's.
std::vector<std::int16_t> ToStereo16(const AudioClip& clip) {
    const auto channels = static_cast<std::size_t>(clip.channels);
    // The division drops an incomplete last frame: 7 stereo samples make 3 frames and 6 output
    // values. The channel count must not be 0, which Acquire checks before it calls.
    const std::size_t frames = clip.samples.size() / channels;
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        out[2 * f] = clip.samples[f * channels];
        // With one channel the index is f * 1 + 0, the same sample as on the left; with two it is
        // f * 2 + 1, the right one.
        out[2 * f + 1] = clip.samples[f * channels + channels - 1];
    }
    return out;
}

// NaN and infinities become silence and negative volumes are raised to 0, while values above 1
// pass through: -0.5 gives 0 and 1.5 stays 1.5.
float AlGain(float volume) { return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f; }
// Played backwards is not a thing AL does; like the headless backend, only the speed counts.
float AlPitch(float pitch) { return std::isfinite(pitch) ? std::fabs(pitch) : 1.0f; }

}  // namespace

struct OpenAlAudio::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool directChannels = false;
    bool canTellConnected = false;
    // This flag and the next limit a lasting condition to one log line; once set, neither is
    // cleared.
    bool disconnectReported = false;
    bool outOfSourcesReported = false;
    // Set only by OpenLoopback. The two pointers after it are set only for a real device that has
    // the pause extension, so null means the call is not available.
    LPALCRENDERSAMPLESSOFT render = nullptr;
    LPALCDEVICEPAUSESOFT pause = nullptr;
    LPALCDEVICERESUMESOFT resume = nullptr;
    std::string name;
    std::vector<Voice> voices;
    // Ids of dead slots, the last one freed being reused first. Slots are not removed from voices,
    // so an id remains a valid index.
    std::vector<VoiceId> free;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers;

    // Also runs on a half-opened State when opening fails, hence the checks for a missing context
    // or device.
    ~State() {
        if (context) {
            MakeCurrent();
            // Sources go before buffers, because AL refuses to delete a buffer that is still
            // attached to a source.
            for (Voice& v : voices)
                if (v.source) alDeleteSources(1, &v.source);
            for (auto& [clip, entry] : buffers)
                if (entry.buffer) alDeleteBuffers(1, &entry.buffer);
            // A context should not be current when it is destroyed, and a device can be closed
            // only after its contexts are gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Several backends may live at once (a test beside the game's); AL calls go to the current one.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Expects device, name and loopback to be set already: the name goes into the error text and
    // loopback decides whether the pause functions are fetched. On failure the caller drops the
    // State, which closes the device.
    bool CreateContext(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        if (!context) {
            error = "the audio device \"" + name + "\" gave no mixing context (ALC error " +
                    std::to_string(alcGetError(device)) + ")";
            return false;
        }
        // The distance model and the AL extension query below act on the current context, so this
        // has to come first.
        MakeCurrent();
        alDistanceModel(AL_NONE);
        directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        canTellConnected = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
        if (!loopback && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
            pause = AlcFunction<LPALCDEVICEPAUSESOFT>(device, "alcDevicePauseSOFT");
            resume = AlcFunction<LPALCDEVICERESUMESOFT>(device, "alcDeviceResumeSOFT");
        }
        return true;
    }

    // Gives null for an id past the end or a dead slot. Don't keep the pointer across CreateVoice,
    // which may grow the vector and move the slots.
    Voice* Get(VoiceId v) { return v < voices.size() && voices[v].alive ? &voices[v] : nullptr; }
    const Voice* Get(VoiceId v) const { return v < voices.size() && voices[v].alive ? &voices[v] : nullptr; }

    // A voice without a source reads as AL_INITIAL, so it counts as neither playing nor paused.
    ALint SourceState(const Voice& voice) const {
        ALint state = AL_INITIAL;
        if (voice.source) alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Sounds are not placed in space: at the listener, unattenuated, straight to the speakers.
    void SetUpSource(ALuint source) const {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        if (directChannels) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    // Counts one more user of the clip and uploads it if it is the first. Returns 0 if the clip
    // can't be heard, but the user is counted even then, so each Acquire needs its Release.
    ALuint Acquire(const ClipPtr& clip) {
        auto [it, added] = buffers.try_emplace(clip.get());
        ClipBuffer& entry = it->second;
        ++entry.users;
        if (!added) return entry.buffer;
        entry.clip = clip;
        if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) {
            Debug::Warning("sound \"" + clip->name + "\" is silent: only mono or stereo clips play");
            return 0;
        }
        std::vector<std::int16_t> pcm = ToStereo16(*clip);
        // Clears an older error, which would otherwise be taken for a failed upload below.
        alGetError();
        alGenBuffers(1, &entry.buffer);
        alBufferData(entry.buffer, AL_FORMAT_STEREO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->sampleRate);
        if (ALenum e = alGetError(); e != AL_NO_ERROR) {
            Debug::Warning("sound \"" + clip->name + "\" is silent: OpenAL refused its samples (" + alGetString(e) + ")");
            alDeleteBuffers(1, &entry.buffer);
            entry.buffer = 0;
        }
        return entry.buffer;
    }

    // Drops one user and, with the last, deletes the buffer and the entry. The source must have
    // let go of the buffer by then, as in Attach and DestroyVoice.
    void Release(const AudioClip* clip) {
        auto it = buffers.find(clip);
        if (it == buffers.end() || --it->second.users > 0) return;
        if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }

    // The source must be stopped. Leaves voice.clip null when there is nothing to hear.
    ALuint Attach(Voice& voice, const ClipPtr& clip) {
        const AudioClip* wanted = clip && clip->Length() > 0 ? clip.get() : nullptr;
        // Playing the same clip again keeps the buffer and the count as they are. This also
        // returns 0 for a clip whose upload failed earlier.
        if (voice.clip == wanted) return wanted ? buffers[wanted].buffer : 0;
        // Detaching comes before Release, which may delete the old buffer, and AL won't delete one
        // in use.
        alSourcei(voice.source, AL_BUFFER, 0);
        if (voice.clip) Release(voice.clip);
        voice.clip = wanted;
        if (!wanted) return 0;
        ALuint buffer = Acquire(clip);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        return buffer;
    }
};

OpenAlAudio::OpenAlAudio(std::unique_ptr<State> state) : _state(std::move(state)) {}

OpenAlAudio::~OpenAlAudio() = default;

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string& error, std::string_view deviceName) {
    auto state = std::make_unique<State>();
    std::string wanted(deviceName);
    state->device = alcOpenDevice(wanted.empty() ? nullptr : wanted.c_str());
    if (!state->device) {
        error = wanted.empty() ? "OpenAL found no default output device" : "OpenAL could not open the output device \"" + wanted + "\"";
        return nullptr;
    }
    // The enumerate-all name is preferred where the extension exists; the plain specifier and then
    // the requested name are the fallbacks.
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(state->device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
        name = alcGetString(state->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name) name = alcGetString(state->device, ALC_DEVICE_SPECIFIER);
    state->name = name ? name : wanted;
    if (!state->CreateContext(nullptr, error)) return nullptr;
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(state)));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate, std::string& error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "this OpenAL has no loopback devices";
        return nullptr;
    }
    auto openLoopback = AlcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto formatSupported = AlcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto state = std::make_unique<State>();
    state->loopback = true;
    state->name = "loopback";
    state->render = AlcFunction<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    // The device is opened last, once the three functions are known to exist. Storing it in the
    // State at once means the early returns below close it.
    if (!openLoopback || !formatSupported || !state->render || !(state->device = openLoopback(nullptr))) {
        error = "OpenAL could not open a loopback device";
        return nullptr;
    }
    if (sampleRate <= 0 || formatSupported(state->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = "OpenAL does not mix float stereo at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // What comes out is what was mixed: no head-related filters, no limiter squashing peaks.
    const ALCint attributes[] = {ALC_FREQUENCY, sampleRate,   ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    if (!state->CreateContext(attributes, error)) return nullptr;
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(state)));
}

VoiceId OpenAlAudio::CreateVoice() {
    State& s = *_state;
    s.MakeCurrent();
    VoiceId id;
    if (!s.free.empty()) {
        id = s.free.back();
        s.free.pop_back();
    } else {
        id = static_cast<VoiceId>(s.voices.size());
        s.voices.emplace_back();
    }
    Voice& voice = s.voices[id];
    voice.alive = true;
    // A recycled slot normally still has its source. A slot that got none earlier tries again
    // here, so it can recover once sources are available.
    if (!voice.source) {
        alGetError();
        alGenSources(1, &voice.source);
        if (alGetError() == AL_NO_ERROR) {
            s.SetUpSource(voice.source);
        } else {
            voice.source = 0;
            if (!std::exchange(s.outOfSourcesReported, true))
                Debug::Log("the audio device has no more voices; further sounds stay silent");
        }
    }
    return id;
}

void OpenAlAudio::DestroyVoice(VoiceId v) {
    State& s = *_state;
    s.MakeCurrent();
    Voice* voice = s.Get(v);
    if (!voice) return;
    if (voice->source) {
        // The source is stopped and emptied but not deleted. Its gain, pitch and looping stay as
        // they were, which is harmless because Play sets all three before it starts.
        alSourceStop(voice->source);
        alSourcei(voice->source, AL_BUFFER, 0);
    }
    if (voice->clip) s.Release(voice->clip);
    voice->clip = nullptr;
    voice->alive = false;
    s.free.push_back(v);
}

void OpenAlAudio::Play(VoiceId v, ClipPtr clip, bool loop, float volume, float pitch) {
    State& s = *_state;
    s.MakeCurrent();
    Voice* voice = s.Get(v);
    if (!voice || !voice->source) return;
    // AL rejects a buffer change on a playing or paused source, so the stop must precede Attach.
    // It also means that playing a null or empty clip silences the voice.
    alSourceStop(voice->source);
    if (!s.Attach(*voice, clip)) return;
    alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice->source, AL_GAIN, AlGain(volume));
    alSourcef(voice->source, AL_PITCH, AlPitch(pitch));
    alSourcePlay(voice->source);
}

void OpenAlAudio::Stop(VoiceId v) {
    _state->MakeCurrent();
    if (const Voice* voice = _state->Get(v); voice && voice->source) alSourceStop(voice->source);
}

void OpenAlAudio::SetPaused(VoiceId v, bool paused) {
    State& s = *_state;
    s.MakeCurrent();
    const Voice* voice = s.Get(v);
    if (!voice || !voice->source) return;
    ALint state = s.SourceState(*voice);
    // Acting only on the matching state matters: alSourcePlay on a source that is playing or
    // stopped would start it again from the beginning.
    if (paused && state == AL_PLAYING) alSourcePause(voice->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(voice->source);
}

void OpenAlAudio::SetVolume(VoiceId v, float volume) {
    _state->MakeCurrent();
    if (const Voice* voice = _state->Get(v); voice && voice->source) alSourcef(voice->source, AL_GAIN, AlGain(volume));
}

void OpenAlAudio::SetPitch(VoiceId v, float pitch) {
    _state->MakeCurrent();
    if (const Voice* voice = _state->Get(v); voice && voice->source) alSourcef(voice->source, AL_PITCH, AlPitch(pitch));
}

void OpenAlAudio::SetLoop(VoiceId v, bool loop) {
    _state->MakeCurrent();
    if (const Voice* voice = _state->Get(v); voice && voice->source)
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudio::IsPlaying(VoiceId v) const {
    _state->MakeCurrent();
    const Voice* voice = _state->Get(v);
    return voice && _state->SourceState(*voice) == AL_PLAYING;
}

float OpenAlAudio::PlaybackTime(VoiceId v) const {
    _state->MakeCurrent();
    const Voice* voice = _state->Get(v);
    if (!voice) return 0;
    ALint state = _state->SourceState(*voice);
    // Leaves before the query for a voice without a source, whose state is AL_INITIAL. The offset
    // counts seconds of the clip, not of real time: at pitch 2, one real second moves it by 2.
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALfloat seconds = 0;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudio::Update(double) {
    // The mixer moves the voices on by itself; only a lost device needs saying.
    State& s = *_state;
    if (!s.canTellConnected || s.disconnectReported) return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE) {
        s.disconnectReported = true;
        Debug::Log("the audio device \"{}\" is gone; the game goes on silently", s.name);
    }
}

void OpenAlAudio::RenderLoopback(float* interleavedStereo, int frames) {
    if (frames <= 0) return;
    if (_state->loopback) {
        _state->render(_state->device, interleavedStereo, frames);
    } else {
        // A frame is two floats, so 256 frames clear 512 values. A real device has no render
        // function to call.
        std::fill_n(interleavedStereo, static_cast<std::size_t>(frames) * 2, 0.0f);
    }
}

void OpenAlAudio::SetDevicePaused(bool paused) {
    if (paused && _state->pause) _state->pause(_state->device);
    if (!paused && _state->resume) _state->resume(_state->device);
}

const std::string& OpenAlAudio::DeviceName() const { return _state->name; }

bool OpenAlAudio::IsLoopback() const { return _state->loopback; }

std::size_t OpenAlAudio::CachedClipCount() const { return _state->buffers.size(); }

}  // namespace engine
