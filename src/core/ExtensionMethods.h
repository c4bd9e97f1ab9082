// Transform and activation shortcuts the screens use. Each coordinate helper reads the
// position once, changes one coordinate and writes it once.
#pragma once

#include "core/Game.h"
#include "platform/GameObject.h"

namespace tiltmaze {

class ExtensionMethods {
public:
    static void ResetTransformation(Transform& t) {
        t.SetPosition(Vector3::Zero());
        t.SetLocalRotation(Quaternion::Identity());
        t.SetLocalScale(Vector3::One());
    }
    static void Setx(Transform& t, float v) { Vector3 p = t.Position(); p.x = v; t.SetPosition(p); }
    static void Sety(Transform& t, float v) { Vector3 p = t.Position(); p.y = v; t.SetPosition(p); }
    static void Setz(Transform& t, float v) { Vector3 p = t.Position(); p.z = v; t.SetPosition(p); }
    static void SetLocalx(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.x = v; t.SetLocalPosition(p); }
    static void SetLocaly(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.y = v; t.SetLocalPosition(p); }
    static void SetLocalz(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.z = v; t.SetLocalPosition(p); }
    static void MoveLocalx(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.x += v; t.SetLocalPosition(p); }
    static void MoveLocaly(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.y += v; t.SetLocalPosition(p); }
    static void MoveLocalz(Transform& t, float v) { Vector3 p = t.LocalPosition(); p.z += v; t.SetLocalPosition(p); }
    // Each direct child, in child order, then the object itself.
    static void SetAllActive(GameObject& go, bool active) {
        for (std::size_t i = 0; i < go.transform().ChildCount(); ++i) go.transform().GetChild(i)->gameObject().SetActive(active);
        go.SetActive(active);
    }
    static void SetLocalScale(Transform& t, Vector3 scale) { t.SetLocalScale(scale); }
};

class MathHelp {
public:
    // The linear map sending from1 to from2 and to1 to to2, unclamped.
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};

}  // namespace tiltmaze
