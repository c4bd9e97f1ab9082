// Small vector and rotation types for the object model and the game rules.
// Y is up. Euler angles are in degrees and apply Z, then X, then Y (yaw last), so a
// board's tilt about X and Z never depends on its heading.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Euler angles in degrees, applied Z, X, Y.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
    // The shortest rotation that turns direction `from` into direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);

    // Euler angles in degrees, each in [0, 360), for the order Euler() uses.
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q×v) + 2q×(q×v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

namespace Mathf {
constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
}  // namespace Mathf

}  // namespace engine

namespace engine {

// Column-major 4x4 matrix, as OpenGL reads it; the object model only needs affine ones.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector3 MultiplyPoint(Vector3 p) const {
        return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
                At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
                At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }
    // Inverse of an affine matrix (last row 0 0 0 1); a singular one gives the identity.
    Matrix4x4 InverseAffine() const;
};

}  // namespace engine
