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
    Paint(_neutral);
}

void Diamond::OnHit(bool show) { Paint(show ? _activeColor : _neutral); }

void Diamond::SetColor(Color color, int id) {
    colorID = id;
    _activeColor = color;
}

void Diamond::FixedUpdate() {
    if (!_childtrans) return;
    // Found pairs keep turning, slower, so the board shows what is still in play.
    float degrees = _active ? kTurnActive : kTurnDone;
    _childtrans->SetLocalRotation(_childtrans->LocalRotation() * Quaternion::AngleAxis(degrees, Vector3::Up()));
}

void Diamond::OnCollisionEnter(const Collision& collision) {
    (void)collision;
    if (!_active || !_parent) return;
    _parent->Hit(0, *this);
}

}  // namespace tiltmaze
