#include "platform/EmulatedTilt.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vector2 LimitLength(Vector2 v, float limit) {
    float length = v.Magnitude();
    return length > limit ? v * (limit / length) : v;
}
}  // namespace

Vector3 EmulatedTilt::Update(Vector2 direction, float seconds) {
    Vector2 target{Mathf::Clamp(direction.x, -1, 1), Mathf::Clamp(direction.y, -1, 1)};
    // Diagonals lean as far as straight pushes, not further.
    target = LimitLength(target, 1);
    float step = seconds > 0 ? seconds / kRampSeconds : 0;
    _lean = _lean + LimitLength(target - _lean, step);
    return Reading();
}

void EmulatedTilt::MoveMouseLean(Vector2 degrees) { _mouseLean = LimitLength(_mouseLean + degrees, kMaxMouseLean); }

bool EmulatedTilt::Leaning() const { return _lean.Magnitude() > 1e-4f || _mouseLean.Magnitude() > 1e-3f; }

Vector3 EmulatedTilt::Reading() const {
    // Leaning right rolls balls to the right (a negative y reading), leaning away rolls
    // them away (a positive x reading); the rest of gravity stays on the device's z.
    Vector2 degrees = _lean * _sensitivity + _mouseLean;
    degrees = LimitLength(degrees, std::max(_sensitivity, kMaxMouseLean));
    float gx = std::sin(degrees.y * Mathf::Deg2Rad);
    float gy = -std::sin(degrees.x * Mathf::Deg2Rad);
    float gz = -std::sqrt(std::max(0.0f, 1 - gx * gx - gy * gy));
    return {gx, gy, gz};
}

}  // namespace engine
