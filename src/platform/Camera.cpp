/*
 * Finds the camera in use and takes world points to the screen. ViewMatrix expresses a point in
 * the camera's axes, ProjectionMatrix applies the lens, and WorldToScreenPoint goes through both
 * before scaling to pixels.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace engine {

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    for (Component* c : detail::LiveComponents())
        if (c && c->IsActiveAndEnabled())
            if (auto* camera = dynamic_cast<Camera*>(c)) return camera;
    return nullptr;
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    Quaternion r = t.Rotation();
    Vector3 right = r * Vector3::Right(), up = r * Vector3::Up(), forward = r * Vector3::Forward();
    Vector3 eye = t.Position();
    // The world is left-handed (z away from the viewer); GL looks down -z, so forward flips.
    Matrix4x4 v;
    const Vector3 rows[3] = {right, up, -forward};
    for (int i = 0; i < 3; ++i) {
        v.At(i, 0) = rows[i].x;
        v.At(i, 1) = rows[i].y;
        v.At(i, 2) = rows[i].z;
        // Subtracts the eye's own coordinate along this axis, so the eye lands on the origin.
        v.At(i, 3) = -Vector3::Dot(rows[i], eye);
    }
    return v;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    Matrix4x4 p;
    float n = nearClipPlane, f = farClipPlane;
    // A zero aspect would divide by zero below.
    if (aspect <= 0) aspect = 1;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        p.At(0, 0) = 1 / w;
        p.At(1, 1) = 1 / h;
        p.At(2, 2) = -2 / (f - n);
        p.At(2, 3) = -(f + n) / (f - n);
        return p;
    }
    // At 60 degrees k is 1 / tan(30), about 1.73, so 10 m ahead the top edge lies 10 / 1.73, about
    // 5.8 m, above the centre.
    float k = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    p.At(0, 0) = k / aspect;
    p.At(1, 1) = k;
    p.At(2, 2) = -(f + n) / (f - n);
    p.At(2, 3) = -2 * f * n / (f - n);
    p.At(3, 2) = -1;
    p.At(3, 3) = 0;
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float width, float height) const {
    Vector3 v = ViewMatrix().MultiplyPoint(world);
    Matrix4x4 p = ProjectionMatrix(height > 0 ? width / height : 1);
    float cx = p.At(0, 0) * v.x + p.At(0, 2) * v.z;
    float cy = p.At(1, 1) * v.y + p.At(1, 2) * v.z;
    float cw = orthographic ? 1.0f : -v.z;
    // A point level with the camera has no depth to divide by; the tiny value keeps the result
    // finite.
    if (std::fabs(cw) < 1e-6f) cw = 1e-6f;
    // Maps -1..1 to the picture: 0 lands at half the width, 1 at the full width.
    return {(cx / cw * 0.5f + 0.5f) * width, (cy / cw * 0.5f + 0.5f) * height, -v.z};
}

}  // namespace engine
