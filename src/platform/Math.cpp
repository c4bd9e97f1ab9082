/*
 * Builds, compares and takes apart rotations held as quaternions, and composes and inverts 4x4
 * transforms. Angles go in and come out in degrees, with radians used only inside. Matrices are
 * addressed as row, column and act on column vectors, so translation sits in column 3. Euler and
 * EulerAngles must agree on the axis order, and the matrix formulas hold only for unit
 * quaternions, which TRS expects from its caller.
 */
#include "platform/Math.h"

namespace engine {

// The axis is normalized because its length would otherwise end up in the quaternion. For 90
// degrees about (0, 1, 0) the half angle is 45, giving (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AngleAxis(d.x, Vector3::Right());
    Quaternion qy = AngleAxis(d.y, Vector3::Up());
    Quaternion qz = AngleAxis(d.z, Vector3::Forward());
    // EulerAngles solves for exactly this product, so a change of order here needs the same change
    // there.
    return qy * qx * qz;
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: any axis perpendicular to `a` will do.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // `a` lies along the Right axis, so the first cross product has almost no length to give a
        // direction.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin t and the dot product is cos t, so (c, 1 + d) points along
    // the half-angle quaternion without any trigonometry. For perpendicular inputs both parts have
    // length 1, which normalizes to a half angle of 45 degrees.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign is dropped and the result stays within 0 to 180
    // degrees. The cap at 1 keeps rounding from making acos return NaN.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    float r02 = 2 * (q.x * q.z + q.y * q.w);
    float r12 = 2 * (q.y * q.z - q.x * q.w);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.z * q.w);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.y * q.w);
    float ex, ey, ez;
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    ex = std::asin(sx);
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: fold the roll into the heading.
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    auto wrap = [](float rad) {
        float deg = rad * Mathf::Rad2Deg;
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which belongs at 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine

namespace engine {

// Scales first, then rotates, then moves: each scale factor multiplies a whole column of the
// rotation. The bottom row stays as the default constructor sets it.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    float x = r.x, y = r.y, z = r.z, w = r.w;
    float r00 = 1 - 2 * (y * y + z * z), r01 = 2 * (x * y - z * w), r02 = 2 * (x * z + y * w);
    float r10 = 2 * (x * y + z * w), r11 = 1 - 2 * (x * x + z * z), r12 = 2 * (y * z - x * w);
    float r20 = 2 * (x * z - y * w), r21 = 2 * (y * z + x * w), r22 = 1 - 2 * (x * x + y * y);
    o.At(0, 0) = r00 * s.x; o.At(0, 1) = r01 * s.y; o.At(0, 2) = r02 * s.z; o.At(0, 3) = t.x;
    o.At(1, 0) = r10 * s.x; o.At(1, 1) = r11 * s.y; o.At(1, 2) = r12 * s.z; o.At(1, 3) = t.y;
    o.At(2, 0) = r20 * s.x; o.At(2, 1) = r21 * s.y; o.At(2, 2) = r22 * s.z; o.At(2, 3) = t.z;
    return o;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += At(r, k) * b.At(k, c);
            o.At(r, c) = sum;
        }
    return o;
}

// Inverts the upper 3x3 part by cofactors over the determinant, then derives the translation. The
// bottom row is not read, so the matrix must be affine.
Matrix4x4 Matrix4x4::InverseAffine() const {
    float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A flattened matrix, such as one with a zero scale, has no inverse and yields the identity.
    if (std::fabs(det) < 1e-20f) return Identity();
    float inv = 1.0f / det;
    Matrix4x4 o;
    o.At(0, 0) = A * inv;
    o.At(0, 1) = -(b * i - c * h) * inv;
    o.At(0, 2) = (b * f - c * e) * inv;
    o.At(1, 0) = B * inv;
    o.At(1, 1) = (a * i - c * g) * inv;
    o.At(1, 2) = -(a * f - c * d) * inv;
    o.At(2, 0) = C * inv;
    o.At(2, 1) = -(a * h - b * g) * inv;
    o.At(2, 2) = (a * e - b * d) * inv;
    Vector3 t{At(0, 3), At(1, 3), At(2, 3)};
    // Undoing p -> M p + t takes -(inverse of M) t as its translation. With scale 2 and t.x = 4
    // that is -2: x = 6 goes back to 0.5 * 6 - 2 = 1.
    Vector3 it = o.MultiplyVector(t);
    o.At(0, 3) = -it.x;
    o.At(1, 3) = -it.y;
    o.At(2, 3) = -it.z;
    return o;
}

}  // namespace engine
