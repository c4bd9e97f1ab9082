#include "level/BoardLean.h"

#include <cmath>

#include "level/BoardFraming.h"
#include "level/LevelMain.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

void BoardLean::Start() {
    _basePosition = transform().Position();
    _baseRotation = transform().Rotation();
}

// The lean follows the push the balls feel, as a share of the strongest push.
Vector2 BoardLean::Wanted() const {
    const LevelMain* level = LevelMain::Instance();
    if (!level || !level->IsRunning() || level->Clamp() <= 0) return {};
    // A player holding a real device already feels the tilt; a moving picture would fight it.
    if (Input::ActiveTiltSource() == TiltSource::Sensor && !Input::Settings().SensorLean()) return {};
    Vector2 push;
    if (const GUIRoot* gui = GUIRoot::Instance(); gui && gui->joyEnabled) {
        // Dragging steers by this frame's pointer movement, which the physics step caps at 20.
        const Vector2 d = level->DragDelta();
        push = {-Mathf::Clamp(d.y, -20, 20) / 20, Mathf::Clamp(d.x, -20, 20) / 20};
    } else {
        const Vector3 g = level->DeviceGravity();
        const float c = level->Clamp();
        push = {-Mathf::Clamp(g.y, -c, c) / c, Mathf::Clamp(g.x, -c, c) / c};
    }
    if (float m = push.Magnitude(); m > 1) push = {push.x / m, push.y / m};
    return {push.x * kMaxDegrees, push.y * kMaxDegrees};
}

// The board's normal tips towards the lean, so that side seems lower; the camera turns the
// other way round the board's centre.
void BoardLean::Swing(Vector2 lean, Vector3 centre, Vector3& position, Quaternion& rotation) {
    const Vector3 normal = Vector3{std::tan(lean.x * Mathf::Deg2Rad), 1, std::tan(lean.y * Mathf::Deg2Rad)}.Normalized();
    const Quaternion swing = Quaternion::Inverse(Quaternion::FromToRotation(Vector3::Up(), normal));
    position = centre + swing * (position - centre);
    rotation = swing * rotation;
}

void BoardLean::FrameForScreen() {
    const auto w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (w <= 0 || h <= 0 || framedAspect <= 0 || std::fabs(w / h - framedAspect) < 1e-4f) return;
    Transform& t = transform();
    t.SetPosition(_basePosition);
    t.SetRotation(_baseRotation);
    const float fov = FrameBoard(t, boardHalf, w / h, HudRoomFor(w, h));
    if (auto* camera = GetComponent<Camera>()) camera->fieldOfView = fov;
    _basePosition = t.Position();
    _baseRotation = t.Rotation();
    framedAspect = w / h;
}

void BoardLean::LateUpdate() {
    FrameForScreen();
    const Vector2 want = Wanted();
    const float k = 1 - std::exp(-Time::DeltaTime() / kEaseSeconds);
    _lean = {_lean.x + (want.x - _lean.x) * k, _lean.y + (want.y - _lean.y) * k};
    // Back at rest the camera stands exactly where the level put it.
    if (want == Vector2{} && _lean.Magnitude() < 0.01f) _lean = {};
    Transform& t = transform();
    if (_lean == Vector2{}) {
        t.SetPosition(_basePosition);
        t.SetRotation(_baseRotation);
        return;
    }
    Vector3 position = _basePosition;
    Quaternion rotation = _baseRotation;
    Swing(_lean, pivot ? pivot->transform().Position() : Vector3::Zero(), position, rotation);
    t.SetPosition(position);
    t.SetRotation(rotation);
}

}  // namespace tiltmaze
