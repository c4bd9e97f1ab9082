#include "level/BoardFraming.h"

#include <algorithm>
#include <cmath>

#include "level/BoardLean.h"
#include "platform/Transform.h"

namespace tiltmaze {

namespace {

// How the board, borders included, shows from the camera, at rest and however far it seems
// to lean: the lowest and highest view slopes up and the widest one sideways.
struct Extent {
    float low = 1e9f, high = -1e9f, side = 0;
};
Extent Measure(const Transform& camera, Vector3 half) {
    const float m = BoardLean::kMaxDegrees, k = m * 0.7071f;
    Extent e;
    for (Vector2 lean : {Vector2{0, 0}, Vector2{m, 0}, Vector2{-m, 0}, Vector2{0, m}, Vector2{0, -m}, Vector2{k, k},
                         Vector2{k, -k}, Vector2{-k, k}, Vector2{-k, -k}}) {
        Vector3 eye = camera.Position();
        Quaternion facing = camera.Rotation();
        BoardLean::Swing(lean, Vector3::Zero(), eye, facing);
        const Quaternion toView = Quaternion::Inverse(facing);
        for (float x : {-half.x, half.x})
            for (float z : {-half.z, half.z})
                for (float y : {0.0f, half.y}) {
                    Vector3 v = toView * (Vector3{x, y, z} - eye);
                    if (v.z <= 0.1f) continue;
                    e.low = std::min(e.low, v.y / v.z);
                    e.high = std::max(e.high, v.y / v.z);
                    e.side = std::max(e.side, std::fabs(v.x) / v.z);
                }
    }
    return e;
}

}  // namespace

HudRoom HudRoomFor(float width, float height) {
    if (width <= 0 || height <= 0) return {};
    // The HUD is drawn at the canvas's scale: as large as the 720×1280 design fits.
    const float unit = std::min(width / 720, height / 1280);
    return {kHudTopUnits * unit / height, kHudBottomUnits * unit / height};
}

float FrameBoard(Transform& camera, Vector3 half, float aspect, HudRoom hud) {
    const float freeX = 0.98f, freeY = 1 - hud.top - hud.bottom, middle = hud.bottom - hud.top;
    float need = 0.05f;
    for (int pass = 0; pass < 6; ++pass) {
        Extent e = Measure(camera, half);
        if (e.high < e.low) break;
        need = std::max({0.05f, (e.high - e.low) / (2 * freeY), e.side / (aspect * freeX)});
        // Where the board's middle shows against the middle of the free space, as an angle.
        float off = std::atan((e.high + e.low) / 2) - std::atan(need * middle);
        camera.SetRotation(camera.Rotation() * Quaternion::AngleAxis(-off * Mathf::Rad2Deg, Vector3::Right()));
    }
    return 2 * std::atan(need) * Mathf::Rad2Deg;
}

}  // namespace tiltmaze
