#include "headless/HeadlessBackends.h"

#include <cmath>
#include <utility>

#include "platform/Clock.h"
#include "platform/MemoryStore.h"

namespace engine {

void HeadlessInput::SetPointer(Vector2 position, bool held) {
    _pointer = position;
    _held = held;
}

void HeadlessInput::SetEmulatedTilt(Vector3 a, TiltSource source) {
    _acceleration = a;
    _emulatedBy = source;
}

void HeadlessInput::PressKey(std::string name) {
    if (_settings.ActionFor(name) == InputSettings::Action::Back) _back = _keyboardBack = true;
    _key = std::move(name);
}

void HeadlessInput::Poll(InputState& state, std::vector<AppEvent>& events) {
    state.acceleration = _acceleration;
    // Exactly the resting reading counts as flat, so an emulated source is reported only while it
    // really tilts.
    bool flat = _acceleration == Vector3{0, 0, -1};
    state.motionSensor = _sensor;
    state.tiltSource = _emulatedBy ? (flat ? TiltSource::Flat : *_emulatedBy)
                                   : (_sensor ? TiltSource::Sensor : TiltSource::Flat);
    state.pointerPosition = _pointer;
    state.pointerHeld = _held;
    // Edges come from comparing with the previous poll, so _wasHeld may be updated only after both
    // are computed.
    state.pointerPressed = _held && !_wasHeld;
    state.pointerReleased = !_held && _wasHeld;
    _wasHeld = _held;
    state.backPressed = _back;
    state.keyboardBackPressed = _keyboardBack;
    _back = _keyboardBack = false;
    state.lastKeyName = std::move(_key);
    // A moved-from string has no guaranteed content; clearing it keeps the key from showing again
    // in the next frame.
    _key.clear();
    events.insert(events.end(), _events.begin(), _events.end());
    _events.clear();
}

// Reuses the most recently freed slot before growing the table: with voices 0 and 1, destroying 0
// makes the next id 0 again.
VoiceId HeadlessAudio::CreateVoice() {
    VoiceId id;
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<VoiceId>(_voices.size());
        _voices.emplace_back();
    }
    _voices[id] = Voice{};
    _voices[id].alive = true;
    return id;
}

void HeadlessAudio::DestroyVoice(VoiceId v) {
    // Get yields null for a dead voice, so destroying one twice cannot put its id on the free list
    // twice.
    if (Voice* voice = Get(v)) {
        *voice = Voice{};
        _free.push_back(v);
    }
}

void HeadlessAudio::Play(VoiceId v, ClipPtr clip, bool loop, float volume, float pitch) {
    Voice* voice = Get(v);
    if (!voice) return;
    voice->clip = std::move(clip);
    voice->loop = loop;
    voice->volume = volume;
    voice->pitch = pitch;
    voice->position = 0;
    voice->paused = false;
    // A null or zero-length clip never starts playing, though the call still counts in starts.
    voice->playing = voice->clip && voice->clip->Length() > 0;
    ++voice->starts;
}

void HeadlessAudio::Stop(VoiceId v) {
    if (Voice* voice = Get(v)) {
        voice->playing = false;
        voice->paused = false;
        voice->position = 0;
    }
}

void HeadlessAudio::SetPaused(VoiceId v, bool paused) {
    // Pausing a voice that is not playing leaves it unpaused, so the flag cannot hold back a later
    // Play.
    if (Voice* voice = Get(v)) voice->paused = paused && voice->playing;
}

void HeadlessAudio::SetVolume(VoiceId v, float volume) {
    if (Voice* voice = Get(v)) voice->volume = volume;
}

void HeadlessAudio::SetPitch(VoiceId v, float pitch) {
    if (Voice* voice = Get(v)) voice->pitch = pitch;
}

void HeadlessAudio::SetLoop(VoiceId v, bool loop) {
    if (Voice* voice = Get(v)) voice->loop = loop;
}

bool HeadlessAudio::IsPlaying(VoiceId v) const {
    const Voice* voice = Find(v);
    return voice && voice->playing && !voice->paused;
}

float HeadlessAudio::PlaybackTime(VoiceId v) const {
    const Voice* voice = Find(v);
    return voice ? static_cast<float>(voice->position) : 0.0f;
}

void HeadlessAudio::Update(double realDelta) {
    for (Voice& voice : _voices) {
        if (!voice.alive || !voice.playing || voice.paused) continue;
        double length = voice.clip ? voice.clip->Length() : 0;
        // Speed is the size of the pitch, so a negative one also runs forward. At pitch 2, a
        // 3-second clip ends after 1.5 seconds.
        voice.position += realDelta * std::fabs(voice.pitch);
        if (voice.position >= length) {
            if (voice.loop && length > 0) {
                // Keeps the overshoot so loops don't drift: a 2-second clip reaching 2.2 continues
                // at about 0.2.
                voice.position = std::fmod(voice.position, length);
            } else {
                voice.playing = false;
                voice.position = 0;
            }
        }
    }
}

}  // namespace engine

namespace engine {

// A start still pending in frame is dropped: there is no frame left for it to complete in.
HeadlessServices::~HeadlessServices() {
    {
        // Changing the flag under the mutex means the worker cannot miss the wake-up between
        // testing it and going to sleep.
        std::lock_guard lock(_mutex);
        _released = true;
    }
    _gate.notify_all();
    // A worker still waiting runs its continuation before this returns; destroying a joinable
    // std::thread would terminate the program.
    if (_worker.joinable()) _worker.join();
}

std::optional<std::string> HeadlessServices::InitializeOnlineServices(const InitializationOptions& options,
                                                                      std::function<void(TaskStatus)> continuation) {
    // Taking the message out makes only this one start fail; the state and environment stay
    // untouched.
    if (_startError) return std::exchange(_startError, std::nullopt);
    if (_worker.joinable() || _pending) return std::string("the online services are already starting");
    _environment = options.environment;
    _state = OnlineServicesState::Initializing;
    if (_completion == Completion::InFrame) {
        _pending = std::move(continuation);
        return std::nullopt;
    }
    _worker = std::thread([this, continuation = std::move(continuation)] {
        {
            std::unique_lock lock(_mutex);
            _gate.wait(lock, [this] { return _released; });
        }
        // Set before the continuation runs, so code called from it already sees the new state.
        if (_outcome == TaskStatus::Completed) _state = OnlineServicesState::Initialized;
        continuation(_outcome);
    });
    return std::nullopt;
}

void HeadlessServices::BeginFrame() {
    ++_frame;
    // With a ready frame of 3, the third call completes the start; one requested later completes
    // at the next call.
    if (_frame >= _readyFrame && _pending) {
        // What the worker does, where the engine would wait for it; its log lines reach the
        // sink at once instead of through the queue, in the same frame.
        if (_outcome == TaskStatus::Completed) _state = OnlineServicesState::Initialized;
        // Empties _pending before calling, so a new start made from the continuation is not
        // refused as already running.
        std::exchange(_pending, {})(_outcome);
        return;
    }
    if (_frame < _readyFrame || !_worker.joinable()) return;
    {
        // The lock must end before the join below: the worker needs this mutex to return from its
        // wait.
        std::lock_guard lock(_mutex);
        if (_released) return;
        _released = true;
    }
    _gate.notify_all();
    // Wait for the continuation, so it lands in this frame on every run.
    _worker.join();
}

EngineBackends WithHeadlessDefaults(EngineBackends b) {
    if (!b.clock) b.clock = std::make_unique<SimulatedClock>();
    if (!b.input) b.input = std::make_unique<HeadlessInput>();
    if (!b.audio) b.audio = std::make_unique<HeadlessAudio>();
    if (!b.window) b.window = std::make_unique<HeadlessWindow>();
    if (!b.store) b.store = std::make_unique<MemoryStore>();
    if (!b.services) b.services = std::make_unique<HeadlessServices>();
    return b;
}

}  // namespace engine
