#include "platform/EmulatedTilt.h"

#include <cmath>

namespace engine {

Vector3 EmulatedTilt::Update(Vector2 direction, float seconds) {
    Vector2 target{Mathf::Clamp(direction.x, -1, 1), Mathf::Clamp(direction.y, -1, 1)};
    // Diagonals lean as far as straight pushes, not further.
    float length = target.Magnitude();
    if (length > 1) target = target * (1 / length);
    float k = seconds > 0 ? 1 - std::exp(-seconds / kEaseSeconds) : 0;
    _lean = _lean + (target - _lean) * k;
    return Reading();
}

Vector3 EmulatedTilt::Reading() const {
    // Leaning right rolls balls to the right (a negative y reading), leaning away rolls
    // them away (a positive x reading); the rest of gravity stays on the device's z.
    float angle = _sensitivity * Mathf::Deg2Rad;
    float gx = std::sin(_lean.y * angle);
    float gy = -std::sin(_lean.x * angle);
    float gz = -std::sqrt(std::max(0.0f, 1 - gx * gx - gy * gy));
    return {gx, gy, gz};
}

}  // namespace engine
