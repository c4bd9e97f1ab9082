// The point of view the scene is drawn from: the object's position and facing (+z), a
// perspective or orthographic lens, and the colour behind everything.
#pragma once

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 200;
    bool orthographic = false;
    float orthographicSize = 5;  // half the visible height, metres
    Color backgroundColor{0.16f, 0.22f, 0.29f, 1};

    // The first enabled camera on an active object, in creation order; none without one.
    static Camera* Main();

    // World to a right-handed view space looking down -z (GL's convention).
    Matrix4x4 ViewMatrix() const;
    // View space to clip space for a picture of that width / height.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // Pixels from the bottom-left of a width x height picture; z is the distance in front
    // of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world, float width, float height) const;
};

}  // namespace engine
