// Where a level's camera looks and how wide its lens is: the board fills the width or the
// height that the HUD leaves free, in the middle of it, at rest and however far it leans.
#pragma once

#include "core/Game.h"
#include "platform/Math.h"

namespace engine {
class Transform;
}

namespace tiltmaze {

// The room the level's HUD keeps for itself, in canvas units: the clock's bar at the top;
// the calibrate and pause buttons, with the hints between them, at the bottom.
constexpr float kHudTopUnits = 100, kHudBottomUnits = 145;

// Those as shares of the screen's height, for a screen of that many pixels.
struct HudRoom {
    float top = kHudTopUnits / 1280, bottom = kHudBottomUnits / 1280;
};
HudRoom HudRoomFor(float width, float height);

// Turns the camera, standing where the level put it, up or down and returns the vertical field
// of view for a screen of that aspect, with `hud` kept free. `half` is the board's half width, its walls' height and
// its half depth, borders included, round the origin.
float FrameBoard(Transform& camera, Vector3 half, float aspect, HudRoom hud = {});

}  // namespace tiltmaze
