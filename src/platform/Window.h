// The screen the game draws to: its size, whether it may sleep, the cursor, and the
// render step of the frame loop.
#pragma once

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetSleepAllowed(bool allowed) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorLock(CursorLockMode mode) = 0;
    // The render phase of the frame loop.
    virtual void Render() = 0;
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static int Width();
    static int Height();
    // kNeverSleep keeps the screen on while the game runs; any other value lets the
    // system's own time-out apply.
    static void SetSleepTimeout(int value);
    static int SleepTimeout();
};

class Cursor {
public:
    static void SetVisible(bool visible);
    static bool Visible();
    static void SetLockMode(CursorLockMode mode);
    static CursorLockMode LockMode();
};

}  // namespace engine
