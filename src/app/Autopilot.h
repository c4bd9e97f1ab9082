// Plays a level's route: turns its waypoints and waits into accelerometer readings, frame by
// frame, the way a steady-handed player would tilt the device. Not part of the game: the
// level checker and the tests use it to prove levels winnable.
#pragma once

#include <string>
#include <vector>

#include "level/LevelDefinition.h"
#include "platform/Math.h"

namespace engine {
class HeadlessInput;
}

namespace tiltmaze {

class LevelMain;

class Autopilot {
public:
    Autopilot(std::vector<LevelDefinition::RouteStep> route, engine::HeadlessInput& input);

    // Sets this frame's tilt from where ball 0 is; call once per frame before RunFrame.
    void Steer(const LevelMain& level);
    bool Done() const { return _step >= _route.size(); }
    std::size_t StepIndex() const { return _step; }

    // How close counts as "there", and the cruising speed (under the slowest speed limit).
    static constexpr float kArrive = 0.35f;
    static constexpr float kCruise = 2.2f;
    static constexpr float kGone = -1.0f;  // a ball lower than this has left the board

private:
    void Tilt(Vector3 push);

    std::vector<LevelDefinition::RouteStep> _route;
    engine::HeadlessInput& _input;
    std::size_t _step = 0;
    double _waitUntil = -1;
};

}  // namespace tiltmaze
