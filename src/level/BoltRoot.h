// The parent of a level's bolts: drives their switching once per physics step.
#pragma once

#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace tiltmaze {

class Bolt;

class BoltRoot : public Component {
public:
    void Start() override;
    void FixedUpdate() override;

    // Every bolt live again with a fresh phase (every run).
    void Reset();

    const std::vector<Ref<Bolt>>& Bolts() const { return _bolts; }

private:
    std::vector<Ref<Bolt>> _bolts;
};

}  // namespace tiltmaze
