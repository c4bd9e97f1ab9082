// One diamond of a pair: neutral until bumped, then it shows its pair's colour.
#pragma once

#include "core/Game.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class MeshRenderer;
}

namespace tiltmaze {

class DiamondRoot;

class Diamond : public Component {
public:
    static constexpr float kTurnActive = 1.0f;  // degrees per physics step
    static constexpr float kTurnDone = 0.5f;
    // How far a ball must roll off a diamond before it can bump it again: a fast ball
    // bounces off and is tilted back within a few steps, which is still the same bump.
    static constexpr float kRollAway = 0.15f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    void InitMe(DiamondRoot* parent);
    void OnDisable() override;
    void OnHit(bool show);
    void SetColor(Color color, int id);
    void Done() { _active = false; }

    bool Active() const { return _active; }
    Color ActiveColor() const { return _activeColor; }
    Color Shown() const;
    DiamondRoot* Parent() const;

    int colorID = -1;

private:
    friend class DiamondRoot;

    void Paint(Color c);

    Color _activeColor;
    Color _neutral;
    Ref<MeshRenderer> render;
    Transform* _childtrans = nullptr;  // its own transform, which lives as long as it does
    Ref<DiamondRoot> _parent;
    bool _active = false;
    Ref<Collider> _lastBumper;  // until it has rolled away
};

}  // namespace tiltmaze
