/*
 * Passes each new bump on an active diamond to its root, which answers by showing or hiding the
 * pair's colour; the diamond decides only what counts as new. It remembers the last bumper until
 * that has rolled away, is disabled or the diamond is set up again. Start has to run before the
 * root's InitMe, which paints with the neutral colour read there.
 */
#include "level/Diamond.h"

#include "level/DiamondRoot.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

void Diamond::Paint(Color c) {
    if (render) render->material.color = c;
}

DiamondRoot* Diamond::Parent() const { return _parent.Get(); }

Color Diamond::Shown() const { return render ? render->material.color : Color::Clear(); }

void Diamond::Start() {
    render = gameObject().GetComponentInChildren<MeshRenderer>();
    Paint({0, 1, 1, 1});
    _neutral = SettingsManager::Instance()->neutralColor;
    Paint(_neutral);
    _childtrans = &transform();
    _active = true;
}

void Diamond::InitMe(DiamondRoot* parent) {
    _parent = parent;
    _active = true;
    _lastBumper = nullptr;
    Paint(_neutral);
}

void Diamond::OnHit(bool show) { Paint(show ? _activeColor : _neutral); }

void Diamond::SetColor(Color color, int id) {
    colorID = id;
    _activeColor = color;
}

void Diamond::OnDisable() { _lastBumper = nullptr; }

void Diamond::FixedUpdate() {
    if (_lastBumper) {
        const Collider* mine = gameObject().GetComponent<Collider>();
        Bounds ball = _lastBumper->GetBounds();
        Vector3 centre = ball.center;
        // The distance from the ball's centre to this diamond's bounds, less the ball's radius:
        // 0.5 away with radius 0.3 leaves 0.2, above 0.15, so the next touch counts. Without a
        // collider the ball is forgotten at once.
        float gap = mine ? Vector3::Distance(centre, mine->ClosestPointOnBounds(centre)) - ball.extents.x : kRollAway + 1;
        if (gap > kRollAway || !_lastBumper->Enabled()) _lastBumper = nullptr;
    }
    if (!_childtrans) return;
    // Found pairs keep turning, slower, so the board shows what is still in play.
    float degrees = _active ? kTurnActive : kTurnDone;
    _childtrans->SetLocalRotation(_childtrans->LocalRotation() * Quaternion::AngleAxis(degrees, Vector3::Up()));
}

void Diamond::OnCollisionEnter(const Collision& collision) {
    if (!_active || !_parent) return;
    // Passing on a repeated contact would make the root take it for a second bump and hide the
    // colour again.
    if (collision.collider && collision.collider == _lastBumper.Get()) return;
    _lastBumper = collision.collider;
    _parent->Hit(0, *this);
}

}  // namespace tiltmaze
