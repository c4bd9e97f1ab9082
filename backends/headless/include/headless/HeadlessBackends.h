// Backends for running with no display and no sound card: tests, headless sessions, CI.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace engine {

// A screen of a fixed size that draws nothing; counts its frames.
class HeadlessWindow final : public WindowBackend {
public:
    explicit HeadlessWindow(int width = 720, int height = 1280) : _width(width), _height(height) {}
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    void SetSleepAllowed(bool allowed) override { _sleepAllowed = allowed; }
    void SetCursorVisible(bool visible) override { _cursorVisible = visible; }
    void SetCursorLock(CursorLockMode mode) override { _cursorLock = mode; }
    void Render() override { ++_rendered; }

    bool SleepAllowed() const { return _sleepAllowed; }
    bool CursorVisible() const { return _cursorVisible; }
    CursorLockMode CursorLock() const { return _cursorLock; }
    long RenderedFrames() const { return _rendered; }

private:
    int _width, _height;
    bool _sleepAllowed = true;
    bool _cursorVisible = true;
    CursorLockMode _cursorLock = CursorLockMode::None;
    long _rendered = 0;
};

// Input that a test or a session script sets; each change shows in the next frame.
class HeadlessInput final : public InputBackend {
public:
    void Poll(InputState& state, std::vector<AppEvent>& events) override;

    // A reading of the accelerometer, as from a real motion sensor.
    void SetAcceleration(Vector3 a) {
        _acceleration = a;
        _emulatedBy.reset();
        _sensor = true;
    }
    // Readings come from the emulated tilt (keys, stick or mouse) instead: no motion sensor.
    void SetEmulatedTilt(Vector3 a, TiltSource source);
    void SetPointer(Vector2 position, bool held);
    // The back key of a gamepad or a phone.
    void PressBack() { _back = true; }
    // A key going down, by name, as a rebinding screen sees it; a key bound to going back
    // is also the keyboard's back key.
    void PressKey(std::string name);
    void SendAppEvent(AppEvent::Kind kind) { _events.push_back({kind}); }
    void ApplySettings(const InputSettings& settings) override { _settings = settings; }
    const InputSettings& AppliedSettings() const { return _settings; }

private:
    Vector3 _acceleration{0, 0, -1};
    std::optional<TiltSource> _emulatedBy;
    bool _sensor = false;
    Vector2 _pointer;
    bool _held = false, _wasHeld = false;
    bool _back = false, _keyboardBack = false;
    std::string _key;
    std::vector<AppEvent> _events;
    InputSettings _settings;
};

// Mixes nothing but keeps the state of every voice as a real device would: a clip plays
// for its length divided by its pitch, in real time, unless it loops.
class HeadlessAudio final : public AudioBackend {
public:
    struct Voice {
        ClipPtr clip;
        bool alive = false;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        float volume = 1;
        float pitch = 1;
        double position = 0;  // seconds into the clip
        int starts = 0;       // how many times Play was called
    };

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
    void SetApplicationPaused(bool paused) override { _applicationPaused = paused; }
    bool ApplicationPaused() const { return _applicationPaused; }

    const Voice* Find(VoiceId v) const { return v < _voices.size() && _voices[v].alive ? &_voices[v] : nullptr; }
    std::size_t VoiceCount() const { return _voices.size(); }

private:
    Voice* Get(VoiceId v) { return v < _voices.size() && _voices[v].alive ? &_voices[v] : nullptr; }
    std::vector<Voice> _voices;
    std::vector<VoiceId> _free;
    bool _applicationPaused = false;
};

}  // namespace engine

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Services.h"

namespace engine {

// Opens nothing (it only remembers the URIs), speaks a fixed language, lives on a fixed
// date, and completes the online start at a fixed frame, so the ready flag turns up in the
// same frame every run: on a real worker thread that the engine waits for, or inside that
// frame's BeginFrame where the build has no threads, with the same log lines either way.
class HeadlessServices final : public PlatformServices {
public:
    enum class Completion { OnWorker, InFrame };
    // A web build without pthreads aborts on starting a thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr Completion kDefaultCompletion = Completion::InFrame;
#else
    static constexpr Completion kDefaultCompletion = Completion::OnWorker;
#endif

    explicit HeadlessServices(std::string language = "English", int onlineReadyFrame = 3,
                              Completion completion = kDefaultCompletion)
        : _language(std::move(language)), _readyFrame(onlineReadyFrame), _completion(completion) {}
    ~HeadlessServices() override;

    bool OpenUrl(std::string_view uri) override {
        _opened.emplace_back(uri);
        return true;
    }
    std::string SystemLanguage() const override { return _language; }
    Date Now() const override { return _now; }
    std::optional<std::string> InitializeOnlineServices(const InitializationOptions& options,
                                                        std::function<void(TaskStatus)> continuation) override;
    OnlineServicesState OnlineState() const override { return _state.load(); }
    void BeginFrame() override;

    void SetNow(Date d) { _now = d; }
    void SetOnlineOutcome(TaskStatus s) { _outcome = s; }
    // Makes the next start fail at once with this message.
    void FailNextStart(std::string message) { _startError = std::move(message); }
    const std::vector<std::string>& OpenedUrls() const { return _opened; }
    const std::string& Environment() const { return _environment; }

private:
    std::string _language;
    int _readyFrame;
    Completion _completion;
    int _frame = 0;
    Date _now{2026, 1, 1, 12, 0, 0};
    std::vector<std::string> _opened;
    std::string _environment;
    std::optional<std::string> _startError;
    TaskStatus _outcome = TaskStatus::Completed;
    std::atomic<OnlineServicesState> _state{OnlineServicesState::Uninitialized};
    std::thread _worker;
    std::function<void(TaskStatus)> _pending;  // the start's continuation, when completed in frame
    std::mutex _mutex;
    std::condition_variable _gate;
    bool _released = false;
};

// Fills whatever `backends` leaves empty with the headless ones: a simulated clock at 1/60 s
// per frame, scripted input, silent audio, no window, a store in memory, fixed services.
EngineBackends WithHeadlessDefaults(EngineBackends backends = {});

}  // namespace engine
