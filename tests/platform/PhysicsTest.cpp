/*
 * Runs small physics scenes through whole engine frames and checks motion, contacts, friction,
 * bounds and trigger notices. The fixture's driver component counts fixed steps and can act in
 * each one before the simulation, so tests advance by steps instead of frames. NoticeLog
 * components write the notices their object receives, stamped with that count, into a shared
 * journal that tests compare whole or search by fragment. Expected values follow from the 0.02 s
 * step, for example a velocity change of 9.81 * 0.02 per step under gravity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;
using Combine = PhysicMaterial::Combine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

std::size_t Count(const Journal& j, const std::string& fragment) {
    // Matches anywhere in a line, so a fragment such as "Enter" counts the notices of both
    // partners, while "floor." counts whatever the floor received.
    return static_cast<std::size_t>(std::count_if(j.begin(), j.end(), [&](auto& l) { return l.find(fragment) != std::string::npos; }));
}

// The journal without its step numbers.
Journal WithoutSteps(const Journal& j) {
    Journal out;
    // Cuts after the first space: "3 t1.Enter(ball)" becomes "t1.Enter(ball)". For a line without
    // a space, npos + 1 wraps to 0 and the line is kept whole.
    for (auto& l : j) out.push_back(l.substr(l.find(' ') + 1));
    return out;
}

// Counts fixed steps and runs the test's action in each, before the simulation.
class StepDriver : public Component {
public:
    explicit StepDriver(int* steps) : _steps(steps) {}
    void FixedUpdate() override {
        // The count goes up before the action runs, so the action sees 1 in the first step, and
        // notices sent later in the same step carry that number.
        ++*_steps;
        if (onStep) onStep(*_steps);
    }
    std::function<void(int)> onStep;

private:
    int* _steps;
};

// Journals the physics notices its object receives as "<step> <object>.<notice>(<other>)".
class NoticeLog : public Component {
public:
    NoticeLog(Journal* journal, const int* step) : _journal(journal), _step(step) {}
    void OnTriggerEnter(Collider& other) override { Log("Enter", other); }
    void OnTriggerStay(Collider& other) override { Log("Stay", other); }
    void OnTriggerExit(Collider& other) override { Log("Exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        // Kept as copies for later checks; the collider and body pointers inside are good only
        // while those objects exist.
        collisions.push_back(c);
        Log("Collision", *c.collider);
    }
    std::vector<Collision> collisions;

private:
    void Log(const char* what, const Collider& other) {
        _journal->push_back(std::to_string(*_step) + " " + gameObject().Name() + "." + what + "(" + other.gameObject().Name() + ")");
    }
    Journal* _journal;
    const int* _step;
};

class PhysicsScene : public ::testing::Test {
protected:
    // Both outlive the engine, whose shutdown still sends exits.
    Journal journal;
    // Member order matters here: the driver below takes the address of this counter, and creating
    // its object needs the engine to be running.
    int steps = 0;
    Engine engine{engine::WithHeadlessDefaults()};
    StepDriver& driver = GameObject::Create("driver").AddComponent<StepDriver>(&steps);

    void RunSteps(int n) {
        // A 1/60 s frame is shorter than a 0.02 s step, so some frames run no step and none runs
        // two. Looping until the count is reached therefore stops at exactly n more steps.
        int target = steps + n;
        while (steps < target) engine.RunFrame();
    }
    GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>(size).SetTrigger(trigger);
        return go;
    }
    // One unit thick and centred at -0.5, so its top surface lies at y = 0 and a resting ball's
    // centre is at its radius.
    GameObject& Floor() { return Box("floor", {0, -0.5f, 0}, {20, 1, 20}); }
    Rigidbody& Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        go.AddComponent<SphereCollider>(radius);
        return go.AddComponent<Rigidbody>();
    }
    NoticeLog& Log(GameObject& go) { return go.AddComponent<NoticeLog>(&journal, &steps); }
    static Collider& ColliderOf(GameObject& go) { return *go.GetComponent<Collider>(); }
    // Works only when the collider is on the same object as the body, as it is for bodies made by
    // Ball.
    static Collider& ColliderOf(Rigidbody& rb) { return ColliderOf(rb.gameObject()); }
};

// ---------------------------------------------------------------------------------------
// Bodies

class PhysicsBodyTest : public PhysicsScene {};
class PhysicsContactTest : public PhysicsScene {};

TEST_F(PhysicsBodyTest, BallFallsAndRestsOnFloorWithoutSinking) {
    Floor();
    Rigidbody& ball = Ball("ball", {0, 3, 0});
    RunSteps(10);
    // Ten steps are 0.2 s, so the speed is 9.81 * 0.2 = 1.962 downwards.
    EXPECT_NEAR(ball.Velocity().y, -9.81f * 0.2f, 1e-3f);  // free fall
    RunSteps(40);  // landed
    // The lowest point is followed over 100 further steps, because a ball that sinks and is pushed
    // out again could still end at the right height.
    float lowest = ball.Position().y;
    for (int i = 0; i < 100; ++i) {
        RunSteps(1);
        lowest = std::min(lowest, ball.Position().y);
    }
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.005f);
    EXPECT_GT(lowest, 0.49f);
    EXPECT_LT(ball.Velocity().Magnitude(), 0.01f);
    ExpectNear(ball.transform().Position(), ball.Position(), 1e-5f);
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expected;  // velocity change from a push of 10
};

class PhysicsForceTest : public PhysicsScene, public ::testing::WithParamInterface<ForceCase> {};

// The push must count in one step only: the second step checks that the velocity stays the same,
// so nothing is left over to be applied again. Gravity is off to keep it out of the result.
TEST_P(PhysicsForceTest, ChangesVelocityOnceInTheComingStep) {
    Rigidbody& ball = Ball("ball", {0, 10, 0});
    ball.SetUseGravity(false);
    ball.SetMass(GetParam().mass);
    ball.AddForce({10, 0, 0}, GetParam().mode);
    RunSteps(1);
    EXPECT_NEAR(ball.Velocity().x, GetParam().expected, 1e-5f * GetParam().expected);
    RunSteps(1);
    EXPECT_NEAR(ball.Velocity().x, GetParam().expected, 1e-5f * GetParam().expected);
}

// Force gives 10 / mass * 0.02, so 0.2 at mass 1 and 0.02 at mass 10. Acceleration leaves out the
// mass, Impulse leaves out the time step (10 / 10 = 1), and VelocityChange leaves out both.
INSTANTIATE_TEST_SUITE_P(, PhysicsForceTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 1, 0.2f}, ForceCase{ForceMode::Force, 10, 0.02f},
                                           ForceCase{ForceMode::Acceleration, 1, 0.2f},
                                           ForceCase{ForceMode::Acceleration, 10, 0.2f},
                                           ForceCase{ForceMode::Impulse, 1, 10}, ForceCase{ForceMode::Impulse, 10, 1},
                                           ForceCase{ForceMode::VelocityChange, 10, 10}));

TEST_F(PhysicsBodyTest, FrozenAxesNeitherMoveNorKeepVelocity) {
    namespace RC = RigidbodyConstraints;
    Rigidbody& ball = Ball("ball", {0, 5, 0});
    ball.SetConstraints(RC::FreezePositionY | RC::FreezePositionZ | RC::FreezeRotationX | RC::FreezeRotationZ);
    ball.SetVelocity({1, 5, 1});
    ball.SetAngularVelocity({2, 2, 2});
    // Setting a velocity drops the frozen components immediately, before any step, hence the
    // tolerance of zero.
    ExpectNear(ball.Velocity(), {1, 0, 0}, 0);
    ExpectNear(ball.AngularVelocity(), {0, 2, 0}, 0);
    ball.AddForce({0, 50, 50}, ForceMode::VelocityChange);
    RunSteps(25);  // gravity pulls on a frozen axis too
    EXPECT_EQ(ball.Position().y, 5);
    EXPECT_EQ(ball.Position().z, 0);
    // 25 steps of 0.02 s at speed 1 cover 0.5 along the only free axis.
    EXPECT_NEAR(ball.Position().x, 0.5f, 1e-4f);
    Vector3 up = ball.Rotation() * Vector3::Up();
    ExpectNear(up, Vector3::Up());  // turned about Y only
}

TEST_F(PhysicsBodyTest, WorldGravityPullsBodiesThatUseIt) {
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, -9.81f, 0}));
    Rigidbody& pulled = Ball("pulled", {0, 0, 0});
    Rigidbody& floating = Ball("floating", {0, 5, 0});
    floating.SetUseGravity(false);
    // Gravity is a vector of any direction: 2 along X for one 0.02 s step gives 0.04. The body
    // that opted out stays exactly at rest.
    Physics::SetGravity({2, 0, 0});
    RunSteps(1);
    ExpectNear(pulled.Velocity(), {0.04f, 0, 0}, 1e-6f);
    ExpectNear(floating.Velocity(), Vector3::Zero(), 0);
}

TEST_F(PhysicsBodyTest, SleepHoldsUntilSomethingWakesTheBody) {
    Floor();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    RunSteps(5);
    ball.Sleep();
    EXPECT_TRUE(ball.IsSleeping());
    Vector3 at = ball.Position();
    // Sleep must hold the pose exactly, with gravity on and the floor in contact, so this
    // comparison has no tolerance either.
    RunSteps(20);
    EXPECT_TRUE(ball.IsSleeping());
    ExpectNear(ball.Position(), at, 0);

    ball.WakeUp();
    EXPECT_FALSE(ball.IsSleeping());
    ball.Sleep();
    // A force wakes the body as soon as it is added, not when the next step applies it.
    ball.AddForce({1, 0, 0});
    EXPECT_FALSE(ball.IsSleeping());
    ball.Sleep();
    // Setting a zero velocity changes nothing and must not wake the body; any code that writes
    // zero each frame would otherwise keep it awake. A velocity other than zero does wake it.
    ball.SetVelocity(Vector3::Zero());
    EXPECT_TRUE(ball.IsSleeping());
    ball.SetVelocity({1, 0, 0});
    EXPECT_FALSE(ball.IsSleeping());
}

TEST_F(PhysicsBodyTest, BallAtRestFallsAsleepByItself) {
    Floor();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    // Both sides are checked: after 0.2 s at rest the ball is still awake, and after 4.2 s it is
    // asleep.
    RunSteps(10);
    EXPECT_FALSE(ball.IsSleeping());
    RunSteps(200);
    EXPECT_TRUE(ball.IsSleeping());
}

TEST_F(PhysicsBodyTest, ContinuousCollisionStopsAFastBallAtAThinWall) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        GameObject& wall = Box("wall", {5, 0, 0}, {0.1f, 4, 4});
        Rigidbody& ball = Ball("ball", {0, 0, 0}, 0.25f);
        ball.SetUseGravity(false);
        ball.SetContinuousCollision(continuous);
        // 150 units per second are 3 per step. The ball's centre goes from 3 to 6 while the wall
        // fills only 4.95 to 5.05, so no step ever sees them overlap. Without continuous collision
        // the ball is at about 15 after five steps.
        ball.SetVelocity({150, 0, 0});
        RunSteps(5);
        if (continuous)
            EXPECT_LT(ball.Position().x, 5);
        else
            EXPECT_GT(ball.Position().x, 10);
        Destroy(wall);
        Destroy(ball.gameObject());
        // Destruction is deferred, so a frame has to run before the second pass builds its own
        // wall and ball.
        engine.RunFrame();
    }
}

// ---------------------------------------------------------------------------------------
// Shapes and structure

std::shared_ptr<const Mesh> Quad(float half) {
    // Two triangles in the XZ plane. In both, the cross product of the first edge with the second
    // points up, so the floor faces the falling body.
    return std::make_shared<const Mesh>(Mesh{"quad", {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, {0, 2, 1, 0, 3, 2}});
}

std::shared_ptr<const Mesh> Cube() {
    Mesh m{"cube", {}, {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 3, 2, 6, 3, 6, 7}};
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) m.vertices.push_back({x, -0.5f, z});
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) m.vertices.push_back({x, 0.5f, z});
    return std::make_shared<const Mesh>(std::move(m));
}

struct ShapeCase {
    const char* name;
    // Adds the collider under test; restHeight is then the distance from the body's origin down to
    // the lowest point of that shape.
    std::function<void(GameObject&)> add;
    float restHeight;
};

class PhysicsShapeTest : public PhysicsScene, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsShapeTest, DynamicShapeRestsOnATriangleMeshFloor) {
    GameObject::Create("floor").AddComponent<MeshCollider>(Quad(10));
    GameObject& body = GameObject::Create("body");
    // Starting one unit above the rest height makes every shape fall the same distance, and 100
    // steps (2 s) leave time to settle.
    body.transform().SetPosition({0, GetParam().restHeight + 1, 0});
    GetParam().add(body);
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    RunSteps(100);
    EXPECT_NEAR(rb.Position().y, GetParam().restHeight, 0.02f);
    EXPECT_LT(rb.Velocity().Magnitude(), 0.02f);
}

// The rest height is half the shape's height: 0.5 for a sphere of radius 0.5, 1.0 for the cylinder
// of height 2. The function at the end names the cases after their shapes.
INSTANTIATE_TEST_SUITE_P(
    , PhysicsShapeTest,
    ::testing::Values(ShapeCase{"Sphere", [](GameObject& go) { go.AddComponent<SphereCollider>(0.5f); }, 0.5f},
                      ShapeCase{"Box", [](GameObject& go) { go.AddComponent<BoxCollider>(Vector3{1, 1, 1}); }, 0.5f},
                      ShapeCase{"Cylinder", [](GameObject& go) { go.AddComponent<CylinderCollider>(0.5f, 2.0f); }, 1.0f},
                      // a dynamic body gets the mesh's convex hull
                      ShapeCase{"MeshHull", [](GameObject& go) { go.AddComponent<MeshCollider>(Cube()); }, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider without a body is static. It joins a body when one is added to its object or when it
// is moved under an object that has one, and it is released when that body is disabled.
TEST_F(PhysicsBodyTest, CollidersBelongToTheNearestEnabledBody) {
    GameObject& crate = GameObject::Create("crate");
    crate.transform().SetPosition({0, 3, 0});
    Collider& box = crate.AddComponent<BoxCollider>();
    RunSteps(3);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    EXPECT_EQ(crate.transform().Position().y, 3);  // static until a body arrives

    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    GameObject& lid = GameObject::Create("lid");
    lid.transform().SetPosition({0, 3.6f, 0});
    Collider& lidBox = lid.AddComponent<BoxCollider>(Vector3{1, 0.2f, 1});
    // The lid's collider exists before this call, so the membership has to be updated by the
    // change of parent. The world pose is kept, which leaves the lid 0.6 above the crate.
    lid.transform().SetParent(&crate.transform());
    RunSteps(3);
    EXPECT_EQ(lidBox.AttachedRigidbody(), &rb);  // re-parenting joins the body
    EXPECT_LT(crate.transform().Position().y, 3);
    // Both fall as one body, so the offset between them must not change.
    EXPECT_NEAR(lid.transform().Position().y - crate.transform().Position().y, 0.6f, 1e-4f);

    rb.SetEnabled(false);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    float y = crate.transform().Position().y;
    RunSteps(3);
    // An exact comparison: once the body is disabled, its object must not move any further.
    EXPECT_EQ(crate.transform().Position().y, y);
}

TEST_F(PhysicsBodyTest, ClonesCarryTheSettingsAndSimulateOnTheirOwn) {
    Floor();
    GameObject& prefab = GameObject::CreateTemplate("marble");
    prefab.AddComponent<SphereCollider>(0.3f).SetDynamicFriction(0.1f);
    Rigidbody& original = prefab.AddComponent<Rigidbody>();
    original.SetMass(5);
    original.SetContinuousCollision(true);
    GameObject& a = Instantiate(prefab, {-2, 2, 0}, Quaternion::Identity());
    GameObject& b = Instantiate(prefab, {2, 4, 0}, Quaternion::Identity());
    // The template's own collider never enters the physics world; otherwise the count would be 4.
    EXPECT_EQ(engine.Physics().ColliderCount(), 3u);  // the floor and the two clones
    EXPECT_EQ(a.GetComponent<Rigidbody>()->Mass(), 5);
    EXPECT_TRUE(b.GetComponent<Rigidbody>()->ContinuousCollision());
    EXPECT_EQ(b.GetComponent<Collider>()->Material().dynamicFriction, 0.1f);
    RunSteps(100);
    EXPECT_NEAR(a.transform().Position().y, 0.3f, 0.01f);
    EXPECT_NEAR(b.transform().Position().y, 0.3f, 0.01f);
    // Simulating the clones must not move the template.
    EXPECT_EQ(prefab.transform().Position(), Vector3::Zero());
}

TEST_F(PhysicsBodyTest, TriggerRidesWithItsBodyAndIgnoresIt) {
    GameObject& floor = Floor();
    Log(floor);
    Rigidbody& ball = Ball("ball", {0, 3, 0});
    GameObject& sensor = GameObject::Create("sensor", &ball.transform());
    // The sensor sphere encloses the ball it rides on, so the two overlap from the start without a
    // notice.
    sensor.AddComponent<SphereCollider>(1.0f).SetTrigger(true);
    Log(sensor);
    RunSteps(100);
    // The sensor reaches one unit down and the ball only half a unit, so the sensor meets the
    // floor first while the ball is still falling.
    EXPECT_EQ(WithoutSteps(journal).front(), "sensor.Enter(floor)");
    EXPECT_EQ(Count(journal, "floor.Enter(sensor)"), 1u);
    EXPECT_EQ(Count(journal, "sensor.Enter(ball)"), 0u);  // never its own body
    EXPECT_EQ(Count(journal, "floor.Collision(ball)"), 1u);
    ExpectNear(ColliderOf(sensor).GetBounds().center, ball.Position(), 1e-4f);
}

// Heap addresses and absolute instance ids differ between the two runs; nothing may depend on them.
TEST(PhysicsDeterminismTest, SameSceneTwiceGivesBitIdenticalTrajectories) {
    // Builds and destroys a complete engine on each call, so the second run starts from a fresh
    // world in the same process.
    auto run = [] {
        Engine engine{engine::WithHeadlessDefaults()};
        int steps = 0;
        StepDriver& driver = GameObject::Create("driver").AddComponent<StepDriver>(&steps);
        GameObject::Create("floor").AddComponent<BoxCollider>(Vector3{20, 1, 20}).transform().SetPosition({0, -0.5f, 0});
        for (int i = 0; i < 12; ++i) {
            GameObject& post = GameObject::Create("post");
            // Twelve posts one unit apart from -5.5 to 5.5, cycling through z = -1, 0 and 1. Every
            // fourth is a trigger, so the balls meet both solid contacts and overlaps.
            post.transform().SetPosition({-5.5f + static_cast<float>(i), 0.5f, (i % 3) - 1.0f});
            post.AddComponent<BoxCollider>(Vector3{0.4f, 1, 0.4f}).SetTrigger(i % 4 == 0);
        }
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 3; ++i) {
            GameObject& go = GameObject::Create("ball");
            go.transform().SetPosition({-7, 0.5f, static_cast<float>(i) - 1});
            go.AddComponent<SphereCollider>(0.3f);
            balls.push_back(&go.AddComponent<Rigidbody>());
        }
        driver.onStep = [&](int step) {
            // The sideways force follows a sine shifted by the ball's index, so the three balls
            // take different paths between the posts.
            for (std::size_t i = 0; i < balls.size(); ++i)
                balls[i]->AddForce({4, 0, 3 * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(i))});
        };
        while (steps < 300) engine.RunFrame();
        std::vector<float> out;
        for (Rigidbody* b : balls)
            for (float v : {b->Position().x, b->Position().y, b->Position().z, b->Rotation().w}) out.push_back(v);
        return out;
    };
    std::vector<float> first = run();
    // The floats are compared exactly; a tolerance would hide a small divergence that grows with
    // time.
    EXPECT_EQ(run(), first);
}

// ---------------------------------------------------------------------------------------
// Friction

struct FrictionCase {
    float ball;
    Combine ballRule;
    float floor;
    Combine floorRule;
    bool rolls;
};

class PhysicsFrictionTest : public PhysicsScene, public ::testing::WithParamInterface<FrictionCase> {
protected:
    // Pushes the ball along X and returns how much of its speed is rolling (1) or sliding (0).
    float RollingShare(Rigidbody& ball, int pushes) {
        // For a ball rolling without slipping, angular speed times radius equals speed. The 0.5 is
        // the default radius of Ball, so this helper is valid only for balls of that size, and the
        // pushes make sure the divisor is not zero.
        driver.onStep = [&](int) { ball.AddForce({2, 0, 0}); };
        RunSteps(pushes);
        driver.onStep = nullptr;
        return ball.AngularVelocity().Magnitude() * 0.5f / ball.Velocity().Magnitude();
    }
};

TEST_P(PhysicsFrictionTest, CombinedFrictionDecidesBetweenRollingAndSliding) {
    // The combined friction is tested through its effect: with grip the pushes make the ball roll,
    // without it the ball slides and hardly turns.
    const FrictionCase& p = GetParam();
    GameObject& floor = Floor();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    ColliderOf(floor).SetMaterial({p.floor, 0, p.floorRule, Combine::Average});
    ColliderOf(ball).SetMaterial({p.ball, 0, p.ballRule, Combine::Average});
    float share = RollingShare(ball, 30);
    if (p.rolls)
        EXPECT_GT(share, 0.95f);
    else
        EXPECT_LT(share, 0.01f);
}

// With frictions 1 and 0, Average would give 0.5 and make the ball roll. Minimum and Multiply both
// give 0 and win over Average, so it slides. Maximum gives 1 and wins over Minimum and over
// Multiply, so it rolls in the last two cases.
INSTANTIATE_TEST_SUITE_P(, PhysicsFrictionTest,
                         ::testing::Values(FrictionCase{0, Combine::Average, 0, Combine::Average, false},
                                           FrictionCase{0.4f, Combine::Average, 0.4f, Combine::Average, true},
                                           FrictionCase{1, Combine::Minimum, 0, Combine::Average, false},
                                           FrictionCase{1, Combine::Multiply, 0, Combine::Average, false},
                                           // the higher rule wins when the two differ
                                           FrictionCase{0, Combine::Maximum, 1, Combine::Minimum, true},
                                           FrictionCase{1, Combine::Multiply, 0, Combine::Maximum, true}));

TEST_F(PhysicsFrictionTest, FrictionChangedAtRunTimeActsInTheNextStep) {
    GameObject& floor = Floor();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    ColliderOf(floor).SetDynamicFriction(0);
    ColliderOf(ball).SetDynamicFriction(0);
    // Slides at first, since both frictions are 0. The ball is therefore moving but not spinning
    // when the floor changes.
    EXPECT_LT(RollingShare(ball, 10), 1e-3f);
    ColliderOf(floor).SetDynamicFriction(1);
    RunSteps(1);
    // Half the floor's friction (averaged with the ball's 0) spins the ball up at once.
    EXPECT_GT(ball.AngularVelocity().Magnitude(), 0.3f);
}

// ---------------------------------------------------------------------------------------
// Bounds

TEST_F(PhysicsBodyTest, BoundsFollowPoseAndScale) {
    GameObject& boxObject = GameObject::Create("box");
    boxObject.transform().SetPosition({1, 2, 3});
    boxObject.transform().SetLocalScale({2, 1, 1});
    boxObject.transform().SetEulerAngles({0, 90, 0});
    BoxCollider& box = boxObject.AddComponent<BoxCollider>(Vector3{1, 2, 3}, Vector3{0.5f, 0, 0});
    Bounds b = box.GetBounds();
    // The offset of 0.5 along X doubles with the scale and turns to -Z, which puts the centre at
    // (1, 2, 2), not at the object's own position.
    ExpectNear(b.center, boxObject.transform().TransformPoint({0.5f, 0, 0}));
    ExpectNear(b.extents, {1.5f, 1, 1});  // scaled to 2 x 2 x 3, then turned a quarter about Y
    ExpectNear(b.Size(), {3, 2, 2});
    ExpectNear(box.ClosestPointOnBounds({10, 2.5f, -10}), b.ClosestPoint({10, 2.5f, -10}));
    // The point is clamped axis by axis: x to the upper face at 2.5, y kept because 2.5 lies
    // within 1 to 3, z to the lower face at 1.
    ExpectNear(b.ClosestPoint({10, 2.5f, -10}), {b.Max().x, 2.5f, b.Min().z});
    EXPECT_TRUE(b.Contains(b.center + Vector3{1.4f, -0.9f, 0.9f}));
    EXPECT_FALSE(b.Contains(b.center + Vector3{1.6f, 0, 0}));

    GameObject& sphereObject = GameObject::Create("sphere");
    sphereObject.transform().SetPosition({-4, 0, 0});
    sphereObject.transform().SetLocalScale({1, 3, 2});
    SphereCollider& sphere = sphereObject.AddComponent<SphereCollider>(0.5f, Vector3{0, 1, 0});
    Bounds s = sphere.GetBounds();
    // The centre offset follows the scale of its own axis, so 1 along Y becomes 3, while the
    // radius uses the largest axis: 0.5 * 3 = 1.5.
    ExpectNear(s.center, {-4, 3, 0});
    ExpectNear(s.extents, {1.5f, 1.5f, 1.5f});  // the largest scale axis
    ExpectNear(sphere.ClosestPointOnBounds({-4, 3.5f, 0}), {-4, 3.5f, 0});
    // The answer is a corner region of the bounding box, not a point on the sphere: x is clamped
    // to -4 + 1.5 = -2.5 and y to 3 - 1.5 = 1.5.
    ExpectNear(sphere.ClosestPointOnBounds({0, 0, 0}), {-2.5f, 1.5f, 0});
}

// ---------------------------------------------------------------------------------------
// Trigger notices

// Two overlapping triggers along X: t1 covers [0, 4], t2 covers [2, 6]. A ball of radius
// 0.25 crosses them one unit per step, at x = step - 3 when the step detects.
class PhysicsTriggerTest : public PhysicsScene, public ::testing::WithParamInterface<bool> {};

TEST_P(PhysicsTriggerTest, EnterStayExitAcrossTwoTriggersInStableOrder) {
    bool kinematic = GetParam();
    Log(Box("t1", {2, 0, 0}, {4, 2, 2}, true));
    Log(Box("t2", {4, 0, 0}, {4, 2, 2}, true));
    Rigidbody& ball = Ball("ball", {-2, 0, 0}, 0.25f);
    Log(ball.gameObject());
    ball.SetUseGravity(false);
    if (kinematic) {
        ball.SetKinematic(true);
        // The driver acts before the simulation, so a position set in a step is the one that step
        // detects. The dynamic ball covers the same points, as 50 * 0.02 is one unit per step.
        driver.onStep = [&](int step) { ball.transform().SetPosition({step - 3.0f, 0, 0}); };
    } else {
        ball.SetVelocity({50, 0, 0});
    }
    RunSteps(10);
    // A pair gets its Stay in the same step as its Enter. Enters of a step come first, then the
    // pairs follow in a fixed order with either Stay or Exit, and the trigger is told before the
    // ball. At step 8 the ball is at x = 5, past the end of t1, so t1 sends the exit while t2 goes
    // on with Stay.
    EXPECT_EQ(journal, (Journal{
                           "3 t1.Enter(ball)", "3 ball.Enter(t1)", "3 t1.Stay(ball)", "3 ball.Stay(t1)",  //
                           "4 t1.Stay(ball)", "4 ball.Stay(t1)",                                          //
                           "5 t2.Enter(ball)", "5 ball.Enter(t2)", "5 t1.Stay(ball)", "5 ball.Stay(t1)",  //
                           "5 t2.Stay(ball)", "5 ball.Stay(t2)",                                          //
                           "6 t1.Stay(ball)", "6 ball.Stay(t1)", "6 t2.Stay(ball)", "6 ball.Stay(t2)",    //
                           "7 t1.Stay(ball)", "7 ball.Stay(t1)", "7 t2.Stay(ball)", "7 ball.Stay(t2)",    //
                           "8 t1.Exit(ball)", "8 ball.Exit(t1)", "8 t2.Stay(ball)", "8 ball.Stay(t2)",    //
                           "9 t2.Stay(ball)", "9 ball.Stay(t2)",                                          //
                           "10 t2.Exit(ball)", "10 ball.Exit(t2)",
                       }));
}

INSTANTIATE_TEST_SUITE_P(, PhysicsTriggerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "KinematicMovedByCode" : "Dynamic"; });

TEST_F(PhysicsContactTest, BodyAsleepInsideATriggerStaysInside) {
    Floor();
    Log(Box("zone", {0, 0.5f, 0}, {4, 1, 4}, true));
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    RunSteps(250);
    EXPECT_TRUE(ball.IsSleeping());
    EXPECT_EQ(Count(journal, "zone.Enter(ball)"), 1u);
    EXPECT_EQ(Count(journal, "zone.Exit(ball)"), 0u);
    // Stay notices keep coming for a sleeping body, up to the very last step; sleep must not look
    // like leaving.
    EXPECT_EQ(journal.back(), "250 zone.Stay(ball)");
}

enum class Leave { DisableTrigger, DisableBallCollider, DeactivateBall, DestroyBall };

// Pairs a way of leaving with the notices it must cause. The step number in them is still 1, which
// shows that no further step was needed.
struct LeaveCase {
    Leave how;
    Journal expected;  // sent at once
};

class PhysicsTriggerLeaveTest : public PhysicsScene, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsTriggerLeaveTest, LeavingTheWorldSendsTheExitAtOnce) {
    GameObject& trigger = Box("trigger", {0, 0, 0}, {2, 2, 2}, true);
    Log(trigger);
    Rigidbody& ball = Ball("ball", {0, 0, 0}, 0.25f);
    // A kinematic ball does not fall, so it stays inside the trigger until the test takes it away.
    ball.SetKinematic(true);
    Log(ball.gameObject());
    RunSteps(1);
    ASSERT_EQ(Count(journal, "Enter"), 2u);
    journal.clear();

    switch (GetParam().how) {
        case Leave::DisableTrigger: ColliderOf(trigger).SetEnabled(false); break;
        case Leave::DisableBallCollider: ColliderOf(ball).SetEnabled(false); break;
        case Leave::DeactivateBall: ball.gameObject().SetActive(false); break;
        case Leave::DestroyBall:
            Destroy(ball.gameObject());
            engine.RunFrame();  // destruction happens at the end of the frame's first phase
            break;
    }
    EXPECT_EQ(journal, GetParam().expected);
    journal.clear();
    RunSteps(2);
    // After the exit, the pair must be silent: no more Stay and no second Exit in later steps.
    EXPECT_TRUE(journal.empty());

    // Only these two ways can be undone here. One of the two colliders is still enabled, so
    // enabling both covers either case.
    if (GetParam().how == Leave::DisableTrigger || GetParam().how == Leave::DisableBallCollider) {
        ColliderOf(trigger).SetEnabled(true);
        ColliderOf(ball).SetEnabled(true);
        RunSteps(1);
        EXPECT_EQ(Count(journal, "trigger.Enter(ball)"), 1u);  // forgotten, so it enters again
    }
}

INSTANTIATE_TEST_SUITE_P(
    , PhysicsTriggerLeaveTest,
    ::testing::Values(LeaveCase{Leave::DisableTrigger, {"1 trigger.Exit(ball)", "1 ball.Exit(trigger)"}},
                      LeaveCase{Leave::DisableBallCollider, {"1 trigger.Exit(ball)", "1 ball.Exit(trigger)"}},
                      // an inactive object's own components hear nothing
                      LeaveCase{Leave::DeactivateBall, {"1 trigger.Exit(ball)"}},
                      LeaveCase{Leave::DestroyBall, {"1 trigger.Exit(ball)"}}));

// ---------------------------------------------------------------------------------------
// Switching, ignoring, collision enters

enum class Vanish { BecomesTrigger, Disabled, Deactivated };

class PhysicsFloorVanishTest : public PhysicsScene, public ::testing::WithParamInterface<Vanish> {};

TEST_P(PhysicsFloorVanishTest, BallFallsFromTheNextStep) {
    GameObject& floor = Floor();
    Log(floor);
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    RunSteps(20);
    // The ball must be at rest first; otherwise the speed measured after the floor goes would not
    // be that of a single step.
    ASSERT_NEAR(ball.Velocity().y, 0, 0.01f);
    switch (GetParam()) {
        case Vanish::BecomesTrigger: ColliderOf(floor).SetTrigger(true); break;
        case Vanish::Disabled: ColliderOf(floor).SetEnabled(false); break;
        case Vanish::Deactivated: floor.SetActive(false); break;
    }
    RunSteps(1);
    // One step of free fall from rest gives 0.1962. A lower speed would mean that the old contact
    // still held the ball up.
    EXPECT_NEAR(ball.Velocity().y, -9.81f * 0.02f, 1e-3f);
    RunSteps(1);
    // A floor turned into a trigger reports the ball that is already inside it as entering; a
    // disabled or inactive floor reports nothing.
    EXPECT_EQ(Count(journal, "floor.Enter(ball)"), GetParam() == Vanish::BecomesTrigger ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsFloorVanishTest,
                         ::testing::Values(Vanish::BecomesTrigger, Vanish::Disabled, Vanish::Deactivated));

TEST_F(PhysicsContactTest, TriggerBecomingSolidStopsTheBallInTheNextStep) {
    GameObject& floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20}, true);
    Log(floor);
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    RunSteps(2);
    // After two steps of falling through the trigger the speed is about 0.39.
    EXPECT_LT(ball.Velocity().y, -0.3f);
    EXPECT_EQ(Count(journal, "floor.Enter(ball)"), 1u);
    ColliderOf(floor).SetTrigger(false);
    RunSteps(1);
    EXPECT_GT(ball.Velocity().y, -0.01f);
    // The overlap still exists, but it is no longer a trigger overlap, so the pair ends with an
    // Exit.
    EXPECT_EQ(Count(journal, "floor.Exit(ball)"), 1u);
}

TEST_F(PhysicsContactTest, IgnoredPairsNeitherCollideNorNotify) {
    GameObject& floor = Floor();
    GameObject& ignoredTrigger = Box("ignoredTrigger", {0, -2.5f, 0}, {20, 1, 20}, true);
    Log(floor);
    Log(ignoredTrigger);
    // Serves as the control: its one Enter shows that notices work in this scene and that the
    // silence of the other two comes from the ignored pairs.
    Log(Box("seenTrigger", {0, -5.5f, 0}, {20, 1, 20}, true));
    Rigidbody& ball = Ball("ball", {0, 2, 0});
    Physics::IgnoreCollision(ColliderOf(ball), ColliderOf(floor));
    // The order of the two colliders does not matter: here the ball comes second, and the query
    // below reverses the first pair.
    Physics::IgnoreCollision(ColliderOf(ignoredTrigger), ColliderOf(ball));
    EXPECT_TRUE(Physics::GetIgnoreCollision(ColliderOf(floor), ColliderOf(ball)));
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(floor), ColliderOf(ignoredTrigger)));
    // In 1.4 s the ball falls about 9.6 units from y = 2, which takes it through the floor, the
    // ignored trigger and into the last one.
    RunSteps(70);
    EXPECT_LT(ball.Position().y, -6);
    EXPECT_EQ(Count(journal, "floor."), 0u);
    EXPECT_EQ(Count(journal, "ignoredTrigger."), 0u);
    EXPECT_EQ(Count(journal, "seenTrigger.Enter(ball)"), 1u);
}

TEST_F(PhysicsContactTest, IgnoringAndHonouringAgainActInTheNextStep) {
    GameObject& floor = Floor();
    Rigidbody& ball = Ball("ball", {0, 0.5f, 0});
    RunSteps(20);
    Physics::IgnoreCollision(ColliderOf(ball), ColliderOf(floor));
    RunSteps(1);
    EXPECT_NEAR(ball.Velocity().y, -9.81f * 0.02f, 1e-3f);
    // In three steps without support the ball sinks about 0.02 into the floor, so the floor has to
    // stop an existing overlap when it counts again.
    RunSteps(2);
    Physics::IgnoreCollision(ColliderOf(ball), ColliderOf(floor), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(ball), ColliderOf(floor)));
    RunSteps(1);
    EXPECT_GT(ball.Velocity().y, -0.01f);
    RunSteps(30);
    // Being stopped is not enough: the remaining steps must also push the ball back up to its rest
    // height.
    EXPECT_NEAR(ball.Position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsContactTest, CollisionEnterFiresOnceForALandingRollingBall) {
    GameObject& floor = Floor();
    NoticeLog& floorLog = Log(floor);
    Rigidbody& ball = Ball("ball", {0, 1.5f, 0});
    NoticeLog& ballLog = Log(ball.gameObject());
    driver.onStep = [&](int step) {
        // The one-unit drop takes about 0.45 s, or 23 steps, so the push begins only after the
        // ball has landed.
        if (step > 30) ball.AddForce({3, 0, 0});
    };
    RunSteps(150);
    EXPECT_GT(ball.Position().x, 3);  // it did roll
    // Rolling several units over the same floor is one lasting contact, so no further enter notice
    // may appear.
    EXPECT_EQ(WithoutSteps(journal), (Journal{"floor.Collision(ball)", "ball.Collision(floor)"}));

    ASSERT_EQ(ballLog.collisions.size(), 1u);
    const Collision& onBall = ballLog.collisions[0];
    EXPECT_EQ(onBall.collider, &ColliderOf(floor));
    EXPECT_EQ(onBall.gameObject, &floor);
    // The floor has no Rigidbody, so the ball's record leaves this pointer null; the floor's
    // record names the ball's body.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    ExpectNear(onBall.normal, Vector3::Up(), 1e-3f);
    EXPECT_NEAR(onBall.point.y, 0, 0.02f);
    // A fall of one unit ends at sqrt(2 * 9.81), about 4.4. The sign is positive because the
    // velocity is that of the floor relative to the ball.
    EXPECT_GT(onBall.relativeVelocity.y, 4);  // a one-metre drop

    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const Collision& onFloor = floorLog.collisions[0];
    EXPECT_EQ(onFloor.collider, &ColliderOf(ball));
    EXPECT_EQ(onFloor.rigidbody, &ball);
    // The floor's record describes the same contact from the other side, with the normal and the
    // relative velocity reversed.
    ExpectNear(onFloor.normal, -Vector3::Up(), 1e-3f);
    ExpectNear(onFloor.relativeVelocity, -onBall.relativeVelocity);
}

TEST_F(PhysicsContactTest, CompoundBodyNamesTheChildThatTouched) {
    Log(Floor());
    GameObject& bar = GameObject::Create("bar");
    bar.transform().SetPosition({0, 2, 0});
    Rigidbody& body = bar.AddComponent<Rigidbody>();
    // The right end hangs half a unit lower than the left, so it touches the floor first and makes
    // the order of notices predictable.
    for (auto [name, x, y] : {std::tuple{"left", -1.0f, 0.5f}, std::tuple{"right", 1.0f, 0.0f}}) {
        GameObject& end = GameObject::Create(name, &bar.transform());
        end.transform().SetLocalPosition({x, y, 0});
        end.AddComponent<SphereCollider>(0.25f);
        Log(end);
    }
    // The bar has a body but no collider of its own, so the notices it gets come from contacts of
    // its children.
    Log(bar);
    RunSteps(60);
    ASSERT_GE(journal.size(), 3u);
    // The lower end lands first; the body's own object hears of it after the collider's.
    Journal first(journal.begin(), journal.begin() + 3);
    EXPECT_EQ(WithoutSteps(first), (Journal{"floor.Collision(right)", "right.Collision(floor)", "bar.Collision(floor)"}));
    EXPECT_EQ(ColliderOf(*GameObject::Find("left")).AttachedRigidbody(), &body);
    // The left end comes down after the right one and sends its own enter: contacts are tracked by
    // collider, not by body.
    EXPECT_EQ(Count(journal, "floor.Collision(left)"), 1u);
}

}  // namespace
