// An electric barrier that switches itself on and off every `interval` physics steps; a
// ball touching it while it is live is struck by lightning.
#pragma once

#include "core/Game.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace tiltmaze {

class Bolt : public Component {
public:
    static constexpr float kLiveAlpha = 1.0f;
    static constexpr float kDeadAlpha = 0.2f;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    // Live again with a fresh first period (every run).
    void Reset();
    void ResetCounter();
    // One physics step of the switching rhythm; driven by the bolt root.
    void ExternalUpdate();

    int Counter() const { return _counter; }
    bool Live() const;

    bool active = true;
    // Level data: steps between two switches (0: drawn once in [90, 120)), never switching
    // off, and a full first period instead of a random one.
    int interval = 0;
    bool permanent = false;
    bool startZero = false;

private:
    void Show(float alpha);

    int _counter = 0;
    Ref<MeshRenderer> _renderer;
    Ref<Collider> _coll;
    Color _color;
};

}  // namespace tiltmaze
