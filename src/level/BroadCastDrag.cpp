#include "level/BroadCastDrag.h"

#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"

namespace tiltmaze {

LevelMain* BroadCastDrag::Level() const { return _levelMain.Get(); }

void BroadCastDrag::OnEnable() {
    // The area shows whenever a level runs; each level brings its own runtime.
    _levelMain = LevelMain::Instance();
    if (_area) return;
    _area = GetComponent<UIDragArea>();
    if (!_area) return;
    _startId = _area->onDragStart.Add([this](Vector2) { OnDragStart(); });
    _dragId = _area->onDrag.Add([this](Vector2 delta) { OnDrag(delta); });
    _endId = _area->onDragEnd.Add([this] { OnDragEnd(); });
}

void BroadCastDrag::OnDestroy() {
    if (!_area) return;
    _area->onDragStart.Remove(_startId);
    _area->onDrag.Remove(_dragId);
    _area->onDragEnd.Remove(_endId);
}

void BroadCastDrag::OnDragStart() {
    if (_levelMain) _levelMain->OnDragStart();
}

void BroadCastDrag::OnDrag(Vector2 delta) {
    // The level's drag rule reads the finger in the device's frame, which our boards show a
    // quarter turn from the screen (as the tilt readings are turned): without this a drag
    // to the right would roll the ball up the screen.
    if (_levelMain) _levelMain->OnDrag({delta.y, -delta.x});
}

void BroadCastDrag::OnDragEnd() {
    if (_levelMain) _levelMain->OnDragEnd();
}

}  // namespace tiltmaze
