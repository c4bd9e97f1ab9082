#include "web/DeviceMotion.h"

#include <cmath>

#include <emscripten.h>
#include <emscripten/html5.h>

namespace engine {

namespace {

constexpr double kStandardGravity = 9.80665;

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

std::optional<Vector3> DeviceMotion::ToScreen(double x, double y, double z, int screenAngle, bool inverted) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nullopt;
    double sign = inverted ? -1.0 : 1.0;
    x *= sign / kStandardGravity;
    y *= sign / kStandardGravity;
    z *= sign / kStandardGravity;
    // The page turned by the angle shows the device's axes turned back by it.
    switch (((screenAngle % 360) + 360) % 360) {
        case 90: return Vector3{static_cast<float>(-y), static_cast<float>(x), static_cast<float>(z)};
        case 180: return Vector3{static_cast<float>(-x), static_cast<float>(-y), static_cast<float>(z)};
        case 270: return Vector3{static_cast<float>(y), static_cast<float>(-x), static_cast<float>(z)};
        default: return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
}

}  // namespace engine
