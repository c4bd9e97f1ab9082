#include "app/Autopilot.h"

#include <cmath>

#include "headless/HeadlessBackends.h"
#include "level/Bolt.h"
#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace tiltmaze {

Autopilot::Autopilot(std::vector<LevelDefinition::RouteStep> route, engine::HeadlessInput& input)
    : _route(std::move(route)), _input(input) {}

void Autopilot::Tilt(Vector3 push) {
    // The steering turns a reading's y into a push along -x and its x into a push along +z;
    // the rest of gravity stays on the device's z, as when it is held almost flat.
    float gx = Mathf::Clamp(push.z, -1, 1);
    float gy = Mathf::Clamp(-push.x, -1, 1);
    float gz = -std::sqrt(std::max(0.0f, 1 - gx * gx - gy * gy));
    _input.SetAcceleration({gx, gy, gz});
}

void Autopilot::Steer(const LevelMain& level) {
    while (!Done()) {
        const auto& step = _route[_step];
        int which = step.ball < level.BallCount() ? step.ball : 0;
        Rigidbody* ball = level.BallCount() > 0 ? level.Ball(which) : nullptr;
        if (!ball) return;
        Vector3 p = ball->Position(), v = ball->Velocity();
        Vector3 flatV{v.x, 0, v.z};
        if (step.kind == "to") {
            // A ball already in its goal (put away below the board) has nowhere left to go.
            if (p.y < kGone) {
                ++_step;
                continue;
            }
            Vector3 to{step.at.x, p.y, step.at.z};
            Vector3 d = to - p;
            float distance = d.Magnitude();
            if (distance < kArrive) {
                ++_step;
                continue;
            }
            // Cruise towards the waypoint, slowing on the approach so corners are taken cleanly.
            float speed = std::min(kCruise, 0.3f + distance * 1.6f);
            Vector3 wanted = d / distance * speed;
            Tilt((wanted - flatV) * 0.5f);
            return;
        }
        if (step.kind == "wait") {
            if (_waitUntil < 0) _waitUntil = Time::GameTime() + step.seconds;
            if (Time::GameTime() >= _waitUntil) {
                _waitUntil = -1;
                ++_step;
                continue;
            }
            Tilt(flatV * -0.5f);  // hold still
            return;
        }
        if (step.kind == "wait-bolt-off" || step.kind == "wait-bolt-on") {
            std::vector<Bolt*> bolts;
            FindObjectsOfType<Bolt>(bolts);
            bool wantLive = step.kind == "wait-bolt-on";
            bool ready = step.index < 0 || step.index >= static_cast<int>(bolts.size()) ||
                         bolts[static_cast<std::size_t>(step.index)]->Live() == wantLive;
            if (ready) {
                ++_step;
                continue;
            }
            Tilt(flatV * -0.5f);
            return;
        }
        ++_step;  // an unknown step is skipped
    }
    if (Rigidbody* ball = level.BallCount() > 0 ? level.Ball(0) : nullptr) {
        Vector3 v = ball->Velocity();
        Tilt(Vector3{v.x, 0, v.z} * -0.5f);
    }
}

}  // namespace tiltmaze
