// Switches a pooled effect off once it has played, so its pool can hand it out again.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace tiltmaze {

class EffectLifetime : public Component {
public:
    explicit EffectLifetime(float seconds = 1) : lifetime(seconds) {}

    // Every activation plays the effect from the start.
    void OnEnable() override;

    float lifetime;  // seconds of game time

private:
    Routine Expire(double seconds);
};

}  // namespace tiltmaze
