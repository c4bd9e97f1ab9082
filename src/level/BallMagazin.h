// Decorative balls that screens show; held as data only.
#pragma once

#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class GameObject;
}

namespace tiltmaze {

struct DecoBall {
    Ref<GameObject> Ball;
};

class BallMagazin : public Component {
public:
    std::vector<DecoBall> DekoBalls;
};

}  // namespace tiltmaze
