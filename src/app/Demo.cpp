/*
 * Builds a small physics scene that plays itself and then ends the program. BuildDemo lays out a
 * floor, a wall, a trigger box and a ball; the ball's Roller pushes it along +z from -4, through
 * the gate at 1.5, toward the wall at 5. Gate and Roller print what physics reports to them, and
 * Roller's routine prints the resting place and quits.
 */
#include "app/Demo.h"

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/Routine.h"
#include "platform/Scenes.h"
#include "platform/Time.h"

namespace demo {

using namespace engine;

namespace {

void Trace(const std::string& line) { fmt::print("{:6.2f}s  {}\n", Time::GameTime(), line); }

// Logs what passes through its trigger.
class Gate : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Trace(fmt::format("{} entered the gate", other.gameObject().Name())); }
    void OnTriggerExit(Collider& other) override { Trace(fmt::format("{} left the gate", other.gameObject().Name())); }
};

// Pushes the ball toward the wall for a moment, then reports where it came to rest.
class Roller : public Component {
public:
    void Start() override {
        _body = GetComponent<Rigidbody>();
        StartRoutine("Report", Report());
    }
    void FixedUpdate() override {
        // A force of 120 on a mass of 15 is 8 units/s², so 0.6 s of it gives at most about 4.8
        // units/s before friction.
        if (Time::GameTime() < 0.6) _body->AddForce({0, 0, 120}, ForceMode::Force);
    }
    void OnCollisionEnter(const Collision& c) override {
        Trace(fmt::format("ball hit {} at {:.1f} units/s", c.gameObject->Name(), c.relativeVelocity.Magnitude()));
    }

private:
    Routine Report() {
        // Waiting here hands control back to the engine, so the ball keeps moving during the three
        // seconds.
        co_await WaitForSeconds(3.0);
        Vector3 p = transform().Position();
        Trace(fmt::format("ball resting at ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
        Application::Quit();
    }
    Rigidbody* _body = nullptr;
};

bool BuildDemo(std::string&) {
    Physics::SetGravity({0, -18, 0});

    GameObject& floor = GameObject::Create("Floor");
    floor.SetTag("Ground");
    // A box 1 high centred at -0.5 has its top at y = 0, where the ball, radius 0.25 at y = 0.25,
    // just touches it.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({6, 1, 12});

    GameObject& wall = GameObject::Create("Wall");
    wall.SetTag("Walls");
    // The near face is at z = 5 - 0.25 = 4.75, so the ball's centre gets to about 4.5.
    wall.transform().SetPosition({0, 0.5f, 5});
    wall.AddComponent<BoxCollider>().SetSize({6, 1, 0.5f});

    GameObject& gate = GameObject::Create("Gate");
    gate.transform().SetPosition({0, 0.5f, 1.5f});
    auto& volume = gate.AddComponent<BoxCollider>();
    volume.SetSize({6, 1, 1});
    // As a trigger the box reports the ball without stopping it.
    volume.SetTrigger(true);
    gate.AddComponent<Gate>();

    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 0.25f, -4});
    ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetMass(15);
    body.SetContinuousCollision(true);
    ball.AddComponent<Roller>();

    KeyValueStore& store = Engine::Current().Store();
    int runs = store.GetInt("DemoRuns") + 1;
    store.SetInt("DemoRuns", runs);
    store.Flush();
    Trace(fmt::format("demo scene built (run {} with this data directory)", runs));
    return true;
}

}  // namespace

void RegisterDemoScene() { Scenes::Register("Demo", BuildDemo); }

}  // namespace demo
