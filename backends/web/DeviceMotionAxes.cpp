// The turn from the browser's motion readings to the engine's, apart from the page's events
// so that the desktop test suite checks it too.
#include <cmath>

#include "web/DeviceMotion.h"

namespace engine {

namespace {
constexpr double kStandardGravity = 9.80665;
}

std::optional<Vector3> DeviceMotion::ToScreen(double x, double y, double z, int screenAngle, bool inverted) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nullopt;
    // Upwards, as every accelerometer device reads (+z lying face up), as the standard has it.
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
