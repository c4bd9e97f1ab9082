#include "level/Bolt.h"

#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace tiltmaze {

void Bolt::Awake() {
    _renderer = GetComponent<MeshRenderer>();
    _coll = GetComponent<Collider>();
    if (_renderer) _color = _renderer->material.color;
    active = true;
    ResetCounter();
}

bool Bolt::Live() const { return _coll && _coll->Enabled(); }

void Bolt::Show(float alpha) {
    _color.a = alpha;
    if (_renderer) _renderer->material.color = _color;
}

void Bolt::ResetCounter() {
    // A drawn interval is kept for the rest of the level, so only the phase varies per run.
    if (interval == 0) interval = Random::Range(90, 120);
    _counter = startZero ? interval : Random::Range(1, interval);
    if (_coll) _coll->SetEnabled(true);
    Show(kLiveAlpha);
}

void Bolt::Reset() {
    active = true;
    ResetCounter();
}

void Bolt::ExternalUpdate() {
    if (!active || permanent) return;
    if (--_counter > 0) return;
    _counter = interval;
    if (!_coll) return;
    bool wasLive = _coll->Enabled();
    _coll->SetEnabled(!wasLive);
    Show(wasLive ? kDeadAlpha : kLiveAlpha);
}

void Bolt::OnTriggerEnter(Collider& other) {
    if (!active) return;
    // A spent bolt keeps its look but stays harmless until the next run.
    if (!permanent) active = false;
    Vector3 p = _coll ? _coll->ClosestPointOnBounds(other.gameObject().transform().Position())
                      : transform().Position();
    GameManager::Instance()->boltHit(p, other);
}

}  // namespace tiltmaze
