/*
 * Exercises the object model on a headless engine: lookups by name, tag, type and hierarchy,
 * transforms, cloning from templates, deferred destruction and messages. Lookups and messages are
 * checked with some objects switched off, since an inactive object or ancestor normally hides a
 * subtree. Destruction takes effect only when a frame runs, so those tests call RunFrame before
 * expecting references to be empty. Recorder and a small marker component provide the state that
 * the tests look for.
 */
#include <gtest/gtest.h>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "support/Recorder.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Carries a plain value and two kinds of reference, so the cloning test can tell what is copied as
// it is and what is redirected to the clone.
struct Marker : Component {
    int value = 0;
    Ref<GameObject> link;
    Ref<Marker> peer;
};
// Exists to show that a lookup for the base type also returns subclasses, but not the other way
// round.
struct SubMarker : Marker {};

class ObjectsTest : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it; recorders may still write here while
    // the engine shuts down.
    Journal journal;
    Engine engine{engine::WithHeadlessDefaults()};
};

TEST_F(ObjectsTest, FindSeesOnlyActiveObjectsInCreationOrder) {
    GameObject& first = GameObject::Create("twin");
    GameObject& second = GameObject::Create("twin");
    GameObject& parent = GameObject::Create("parent");
    GameObject::Create("hidden", &parent.transform());
    // With two objects of the same name, the one created first wins for as long as it is active.
    EXPECT_EQ(GameObject::Find("twin"), &first);
    first.SetActive(false);
    EXPECT_EQ(GameObject::Find("twin"), &second);
    EXPECT_NE(GameObject::Find("hidden"), nullptr);
    // The child's own flag is untouched; it disappears from the search because its parent is
    // inactive.
    parent.SetActive(false);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
}

TEST_F(ObjectsTest, TagLookupsSkipInactiveObjects) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    for (GameObject* go : {&a, &b, &c}) go->SetTag("Walls");
    b.SetActive(false);
    std::vector<GameObject*> found;
    GameObject::FindGameObjectsWithTag("Walls", found);
    EXPECT_EQ(found, (std::vector<GameObject*>{&a, &c}));
    EXPECT_EQ(GameObject::FindWithTag("Walls"), &a);
    EXPECT_TRUE(a.CompareTag("Walls"));
    EXPECT_EQ(GameObject::FindWithTag("Ground"), nullptr);
}

TEST_F(ObjectsTest, ByTypeLookupsFollowCreationOrderAndSkipInactive) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    // Components are added in the order c, a, b on purpose, so that object order and component
    // order give different results.
    auto& mc = c.AddComponent<SubMarker>();
    auto& ma = a.AddComponent<Marker>();
    auto& mb = b.AddComponent<Marker>();
    std::vector<Marker*> all;
    FindObjectsOfType<Marker>(all);
    EXPECT_EQ(all, (std::vector<Marker*>{&mc, &ma, &mb}));  // component creation order, subclasses included
    c.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), &ma);
    EXPECT_EQ(FindObjectOfType<SubMarker>(), nullptr);
}

TEST_F(ObjectsTest, ChildLookupsAreDepthFirstAndHonourInactive) {
    GameObject& root = GameObject::Create("root");
    GameObject& left = GameObject::Create("left", &root.transform());
    GameObject& leftLeaf = GameObject::Create("leftLeaf", &left.transform());
    GameObject& right = GameObject::Create("right", &root.transform());
    auto& deep = leftLeaf.AddComponent<Marker>();
    auto& shallow = right.AddComponent<Marker>();
    // Depth-first search goes down the left branch to its leaf before it looks at the right child,
    // so the deeper marker wins over the one nearer the root.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &deep);
    left.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &shallow);
    // Passing true includes inactive objects, which brings the leaf under the deactivated left
    // branch back as the first hit.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &deep);
    std::vector<Marker*> all;
    root.GetComponentsInChildren<Marker>(all, true);
    EXPECT_EQ(all, (std::vector<Marker*>{&deep, &shallow}));
    // The search upwards starts at the object itself, and it finds the marker although the left
    // branch is inactive here.
    EXPECT_EQ(leftLeaf.GetComponentInParent<Marker>(), &deep);
    EXPECT_EQ(root.transform().Find("right"), &right.transform());
    EXPECT_EQ(right.transform().SiblingIndex(), 1u);
}

TEST_F(ObjectsTest, WorldPoseFollowsParentsAndSurvivesReparenting) {
    GameObject& board = GameObject::Create("board");
    board.transform().SetPosition({10, 0, 0});
    board.transform().SetEulerAngles({0, 90, 0});
    board.transform().SetLocalScale({2, 2, 2});
    GameObject& ball = GameObject::Create("ball", &board.transform());
    ball.transform().SetLocalPosition({1, 0, 0});
    // Turned 90° about Y, +X maps to -Z; scaled by 2.
    ExpectNear(ball.transform().Position(), {10, 0, -2});
    ExpectNear(ball.transform().LossyScale(), {2, 2, 2});

    GameObject& other = GameObject::Create("other");
    other.transform().SetPosition({0, 5, 0});
    // By default re-parenting keeps the world pose and recomputes the local one: (10, 0, -2) less
    // the new parent's (0, 5, 0) gives (10, -5, -2). The scale of 2 inherited from the board is
    // kept as well.
    ball.transform().SetParent(&other.transform());
    ExpectNear(ball.transform().Position(), {10, 0, -2});
    ExpectNear(ball.transform().LocalPosition(), {10, -5, -2});
    ExpectNear(ball.transform().LossyScale(), {2, 2, 2});
    EXPECT_NEAR(Quaternion::Angle(ball.transform().Rotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-2f);

    // With false the local pose is kept instead, so the old local position (10, -5, -2) becomes
    // the world position.
    ball.transform().SetParent(nullptr, false);
    ExpectNear(ball.transform().Position(), {10, -5, -2});
    // An object cannot become its own descendant.
    other.transform().SetParent(&other.transform());
    // The request above is ignored rather than reported, and the object stays a root.
    EXPECT_EQ(other.transform().Parent(), nullptr);
}

TEST_F(ObjectsTest, SettingWorldPositionUnderARotatedParent) {
    GameObject& parent = GameObject::Create("p");
    parent.transform().SetEulerAngles({30, 45, 10});
    parent.transform().SetPosition({1, 2, 3});
    GameObject& child = GameObject::Create("c", &parent.transform());
    child.transform().SetPosition({-4, 5, 6});
    ExpectNear(child.transform().Position(), {-4, 5, 6});
    // The stored local position must be the world point taken through the parent's inverse,
    // rotation included.
    ExpectNear(parent.transform().InverseTransformPoint({-4, 5, 6}), child.transform().LocalPosition());
}

TEST_F(ObjectsTest, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 0, 5}, Vector3{0, 270, 0}, Vector3{45, 180, 300}}) {
        Quaternion q = Quaternion::Euler(e);
        // Different angle triples can describe the same rotation, so the test compares the
        // rotations by the angle between them and not the angles read back.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(q.EulerAngles()), q), 0, 0.05f);
    }
    ExpectNear(Quaternion::FromToRotation({0, 0, -1}, {0, 1, 0}) * Vector3{0, 0, -1}, {0, 1, 0});
    // Opposite directions are the special case: their cross product is zero and gives no axis, yet
    // the result must still be a half turn.
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3{1, 0, 0}, {-1, 0, 0});
}

// Cloning copies the whole hierarchy. References to objects or components inside the template are
// redirected to their copies, and references to anything outside are kept.
TEST_F(ObjectsTest, InstantiateClonesHierarchyAndRemapsInnerReferences) {
    GameObject& tmpl = GameObject::CreateTemplate("Ball");
    GameObject& shell = GameObject::Create("Shell", &tmpl.transform());
    shell.transform().SetLocalPosition({0, 1, 0});
    GameObject& outside = GameObject::Create("outside");
    auto& rootMarker = tmpl.AddComponent<Marker>();
    auto& shellMarker = shell.AddComponent<Marker>();
    rootMarker.value = 7;
    rootMarker.link = &shell;      // inside the template: follows the clone
    rootMarker.peer = &shellMarker;
    shellMarker.link = &outside;   // outside: stays
    tmpl.AddComponent<Recorder>(&journal, "ball");

    // Templates never wake and are never found.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(GameObject::Find("Ball"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);

    GameObject& parent = GameObject::Create("board");
    parent.transform().SetPosition({5, 0, 0});
    // The position is in world space even though a parent is given: the clone ends up at (1, 2,
    // 3), not offset by the parent's 5 along X. Its shell, one unit higher, is then at (1, 3, 3).
    GameObject& clone = Instantiate(tmpl, Vector3{1, 2, 3}, Quaternion::Identity(), &parent.transform());
    // The clone wakes inside Instantiate, before the caller gets it back.
    EXPECT_EQ(journal, (Journal{"ball.Awake", "ball.OnEnable"}));
    EXPECT_EQ(clone.Name(), "Ball");
    EXPECT_EQ(clone.transform().Parent(), &parent.transform());
    ExpectNear(clone.transform().Position(), {1, 2, 3});
    auto* m = clone.GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->value, 7);
    GameObject& clonedShell = clone.transform().GetChild(0)->gameObject();
    EXPECT_EQ(m->link.Get(), &clonedShell);
    EXPECT_EQ(m->peer.Get(), clonedShell.GetComponent<Marker>());
    EXPECT_EQ(clonedShell.GetComponent<Marker>()->link.Get(), &outside);
    ExpectNear(clonedShell.transform().Position(), {1, 3, 3});
    // The template is untouched.
    EXPECT_EQ(rootMarker.link.Get(), &shell);
}

TEST_F(ObjectsTest, InstantiateByResourcePathBuildsTheTemplateOnce) {
    // The builder runs once, however many times the path is loaded; later loads and clones use the
    // template it filled.
    int builds = 0;
    Resources::Register("effects/spark", [&](GameObject& root) {
        ++builds;
        root.AddComponent<Marker>().value = 3;
        root.SetActive(false);
    });
    const GameObject* t = Resources::Load("effects/spark");
    ASSERT_NE(t, nullptr);
    // The template is named after the last part of its path.
    EXPECT_EQ(t->Name(), "spark");
    GameObject& a = Instantiate(*Resources::Load("effects/spark"));
    Instantiate(*Resources::Load("effects/spark"));
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(a.ActiveSelf());  // the clone keeps the template's own active flag
    EXPECT_EQ(a.GetComponent<Marker>()->value, 3);
    EXPECT_EQ(Resources::Load("nothing"), nullptr);
}

TEST_F(ObjectsTest, DestroyedReferencesTurnEmpty) {
    GameObject& go = GameObject::Create("x");
    Ref<GameObject> ref = &go;
    Ref<Marker> comp = &go.AddComponent<Marker>();
    // Destroying the object also empties references to its components, but not before a frame has
    // run.
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the current phase ends
    engine.RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    // The fixture creates no objects of its own, so the count falls to zero.
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(ObjectsTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& go = GameObject::Create("x");
    auto& r = go.AddComponent<Recorder>(&journal, "r");
    go.AddComponent<Marker>();
    Destroy(r);
    engine.RunFrame();
    // Start and Update are missing because the component is removed before it reaches either.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go.GetComponent<Marker>(), nullptr);
}

TEST_F(ObjectsTest, MessagesReachReceiversOnActiveObjectsOnly) {
    struct Listener : Component {
        Journal* journal = nullptr;
        std::string label;
        // The handler is named by a member pointer, with no object attached; the copy at the end
        // of the test must receive the message itself.
        Listener() { Receive("Init", &Listener::OnInit); }
        void OnInit() { journal->push_back(label); }
    };
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& off = GameObject::Create("off", &root.transform());
    GameObject& grandchild = GameObject::Create("grandchild", &child.transform());
    for (GameObject* go : {&root, &child, &off, &grandchild}) {
        auto& l = go->AddComponent<Listener>();
        l.journal = &journal;
        l.label = go->Name();
    }
    off.SetActive(false);
    // A broadcast covers the object and its active descendants, parent first; the inactive child
    // is passed over.
    root.BroadcastMessage("Init");
    EXPECT_EQ(journal, (Journal{"root", "child", "grandchild"}));
    journal.clear();
    child.SendMessage("Init");
    // A message that nobody receives is simply dropped.
    root.BroadcastMessage("NobodyListens");
    EXPECT_EQ(journal, (Journal{"child"}));
    // Cloned receivers call the clone, not the original.
    GameObject& copy = Instantiate(child);
    // The clone already has the journal pointer of its source, so only the label needs changing.
    // SendMessage reaches the addressed object alone, so the cloned grandchild adds no line.
    copy.GetComponent<Listener>()->label = "copy";
    copy.SendMessage("Init");
    EXPECT_EQ(journal, (Journal{"child", "copy"}));
}

}  // namespace
