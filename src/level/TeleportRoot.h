// A group of teleporters; random-target teleporters draw their target from it.
#pragma once

#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace tiltmaze {

class TeleportCollision;

class TeleportRoot : public Component {
public:
    void Start() override;

    // Any teleporter of the group but the starter; none when the group has no other.
    TeleportCollision* GetRandomTarget(const TeleportCollision* starter) const;

    const std::vector<Ref<TeleportCollision>>& Teleporters() const { return _teleporter; }

private:
    std::vector<Ref<TeleportCollision>> _teleporter;
};

}  // namespace tiltmaze
