// Shows the tilt: swings the level's camera round the board's centre so the board seems to
// lean a few degrees towards where the balls are pushed. Only the picture moves; the physics
// board stays level.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace tiltmaze {

class BoardLean : public Component {
public:
    void Start() override;
    void LateUpdate() override;

    // How far the board seems to lean at full tilt, in degrees, and how quickly it follows.
    static constexpr float kMaxDegrees = 5;
    static constexpr float kEaseSeconds = 0.12f;

    // Where a camera standing at `position` with `rotation` goes to show the board round
    // `centre` leaning by `lean` degrees towards +x and +z.
    static void Swing(Vector2 lean, Vector3 centre, Vector3& position, Quaternion& rotation);

    // The object the camera swings round: the board.
    Ref<GameObject> pivot;
    // The board's half width, its walls' height and its half depth, borders included, and
    // the screen aspect the level framed the camera for: another shape frames it anew.
    Vector3 boardHalf;
    float framedAspect = 0;

private:
    Vector2 Wanted() const;
    void FrameForScreen();

    Vector3 _basePosition;
    Quaternion _baseRotation;
    Vector2 _lean;  // degrees towards +x and +z
};

}  // namespace tiltmaze
