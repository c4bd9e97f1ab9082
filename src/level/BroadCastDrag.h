// On the screen's drag area: passes finger drags on to the running level's steering.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {
class UIDragArea;
}

namespace tiltmaze {

class LevelMain;

class BroadCastDrag : public Component {
public:
    BroadCastDrag() = default;
    // A clone hooks itself to its own drag area.
    BroadCastDrag(const BroadCastDrag& other) : Component(other) {}

    void OnEnable() override;
    void OnDestroy() override;

    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragEnd();

    LevelMain* Level() const;

private:
    Ref<LevelMain> _levelMain;
    Ref<UIDragArea> _area;
    int _startId = 0, _dragId = 0, _endId = 0;
};

}  // namespace tiltmaze
