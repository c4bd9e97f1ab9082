// A running game with its first level open, plus builders for small boards: a floor, balls
// made from a ball template the way level scenes bring them, and trigger or solid boxes for
// the elements under test. Sound events are collected from the session trace.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "level/LevelMain.h"
#include "level/MoveSound.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Trace.h"
#include "support/RunningGame.h"

namespace leveltest {

using namespace engine;

class LevelFixture : public enginetest::RunningGame {
protected:
    static constexpr float kBallRadius = 0.2f;

    LevelFixture() {
        OpenFirstLevel();
        level = tiltmaze::LevelMain::Instance();
        root = &level->gameObject();
        Trace::SetSink([this](std::string_view line) {
            if (line.find("\"kind\":\"sound\"") != std::string_view::npos) _sounds.emplace_back(line);
        });
    }
    ~LevelFixture() override { Trace::SetSink(nullptr); }

    // A static box under the level root; a trigger volume unless told otherwise.
    GameObject& Box(const std::string& name, Vector3 at, Vector3 size, bool trigger = true, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent ? parent : &root->transform());
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>(size).SetTrigger(trigger);
        return go;
    }

    // The board: a solid floor whose top is at y = 0.
    GameObject& Floor() {
        GameObject& floor = Box("Ground", {0, -0.1f, 0}, {20, 0.2f, 20}, false);
        floor.SetTag("Ground");
        return floor;
    }

    // Turns the level into one with these balls (resting on the floor at the given x, z),
    // each with a rolling-sound volume around it unless told, and initialises it again.
    void Balls(std::vector<Vector3> at, bool withListener = true) {
        GameObject& tpl = GameObject::CreateTemplate("Ball");
        tpl.AddComponent<SphereCollider>(kBallRadius);
        auto& body = tpl.AddComponent<Rigidbody>();
        body.SetMass(15);
        if (withListener) {
            GameObject& listener = GameObject::Create("Listener", &tpl.transform());
            listener.AddComponent<SphereCollider>(kBallRadius + 0.05f).SetTrigger(true);
            listener.AddComponent<tiltmaze::_s_MoveSound>()._sphere = &body;
        }
        level->ballTemplate = &tpl;
        level->kugelGOs.clear();
        for (Vector3 p : at) {
            GameObject& placeholder = GameObject::Create("Kugel", &root->transform());
            placeholder.transform().SetPosition({p.x, kBallRadius, p.z});
            level->kugelGOs.emplace_back(&placeholder);
        }
        level->LevelInit();
        // The start rings hold the balls until a run begins; these boards move balls freely.
        for (int i = 0; i < level->BallCount(); ++i)
            if (Rigidbody* ring = level->StartRing(i)) Destroy(ring->gameObject());
        Steps(2);
    }

    Rigidbody& Ball(int i = 0) { return *level->Ball(i); }
    Collider& BallCollider(int i = 0) { return *Ball(i).gameObject().GetComponent<Collider>(); }
    // Puts a ball somewhere at rest.
    void Place(Vector3 at, int i = 0) {
        Ball(i).SetPosition(at);
        Ball(i).SetVelocity(Vector3::Zero());
    }
    // Enough frames for at least n physics steps.
    void Steps(int n) { engine.RunFrames(n + n / 5 + 1); }

    int Sounds(const std::string& event) const {
        std::string key = "\"event\":\"" + event + "\"";
        return static_cast<int>(std::count_if(_sounds.begin(), _sounds.end(),
                                              [&](const std::string& l) { return l.find(key) != std::string::npos; }));
    }
    // The events in the order they were played.
    std::vector<std::string> SoundOrder() const {
        std::vector<std::string> out;
        for (const auto& l : _sounds) {
            auto at = l.find("\"event\":\"");
            if (at == std::string::npos) continue;
            at += 9;
            out.push_back(l.substr(at, l.find('"', at) - at));
        }
        return out;
    }
    void ClearSounds() { _sounds.clear(); }

    tiltmaze::LevelMain* level = nullptr;
    GameObject* root = nullptr;

private:
    std::vector<std::string> _sounds;
};

}  // namespace leveltest
