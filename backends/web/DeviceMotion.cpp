#include "web/DeviceMotion.h"

#include <cmath>

#include <emscripten.h>
#include <emscripten/html5.h>

namespace engine {

namespace {

EM_JS(int, ScreenAngle, (), {
    if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
    if (typeof window.orientation === "number") return window.orientation;
    return 0;
});

// iOS reports accelerationIncludingGravity with the opposite sign to the standard's.
EM_JS(int, MotionIsInverted, (), {
    var ua = navigator.userAgent || "";
    return (/iPad|iPhone|iPod/.test(ua) || (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1)) ? 1 : 0;
});

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
    static_cast<DeviceMotion*>(user)->Receive(e->accelerationIncludingGravityX, e->accelerationIncludingGravityY,
                                              e->accelerationIncludingGravityZ);
    return EM_FALSE;
}

}  // namespace

DeviceMotion::DeviceMotion() : _inverted(MotionIsInverted() != 0) {
    emscripten_set_devicemotion_callback(this, EM_FALSE, OnMotion);
}

DeviceMotion::~DeviceMotion() { emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr); }

void DeviceMotion::Receive(double x, double y, double z) {
    // A broken reading keeps the last good one; the engine checks every reading again.
    if (auto g = ToScreen(x, y, z, ScreenAngle(), _inverted)) _last = g;
}

std::optional<Vector3> DeviceMotion::Read(double) { return _last; }

}  // namespace engine
