/*
 * Tests the UI controls both ways input reaches them: a simulated pointer moved frame by frame,
 * and direct calls such as UISystem::Click. Buttons made by the fixture write to a shared journal
 * twice per click, as "OnClick" from a receiver component and as "onClick" from a handler on the
 * button. Comparing the journal therefore checks which controls reacted and in what order. The
 * remaining tests cover toggles, text input, drag areas and what a cloned control keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// Game code listening for clicks the way screens do: an "OnClick" receiver.
struct ClickListener : Component {
    Journal* journal;
    // Registering in the constructor makes the component a receiver from the moment it is added.
    // The journal is borrowed and must outlive the listener.
    explicit ClickListener(Journal* j) : journal(j) { Receive("OnClick", &ClickListener::OnClick); }
    void OnClick() { journal->push_back(gameObject().Name() + ".OnClick"); }
};

class UITest : public ::testing::Test {
protected:
    // A button of the given canvas size at a canvas position, heard by `journal`.
    GameObject& Button(const std::string& name, Vector2 at, Vector2 size = {200, 80}, Transform* parent = nullptr) {
        // Without a parent the button goes under UIRoot, whose UISystem does the hit testing.
        GameObject& go = GameObject::Create(name, parent ? parent : &root.transform());
        go.transform().SetLocalPosition({at.x, at.y, 0});
        go.AddComponent<TouchCollider>(size);
        // The name is captured by value, because the handler runs long after this call has
        // returned.
        go.AddComponent<UIButton>().onClick.Add([this, name] { journal.push_back(name + ".onClick"); });
        go.AddComponent<ClickListener>(&journal);
        return go;
    }
    // The cast holds because the fixture builds its engine with the headless defaults.
    HeadlessInput& Pointer() { return static_cast<HeadlessInput&>(engine.GetInputBackend()); }
    // One frame with the pointer at a canvas position.
    void Frame(Vector2 canvas, bool held) {
        // The pointer is set before the frame runs, so that frame already sees the new position
        // and button state.
        Pointer().SetPointer(UISystem::CanvasToScreen(canvas), held);
        engine.RunFrame();
    }
    void Tap(Vector2 canvas) {
        // A click needs a press and a release in separate frames, both on the same button.
        Frame(canvas, true);
        Frame(canvas, false);
    }

    // Comes first because the root object and its UISystem, created by the initializers below,
    // live in this engine.
    Engine engine{engine::WithHeadlessDefaults()};
    Journal journal;
    GameObject& root = GameObject::Create("UIRoot");
    UISystem& ui = root.AddComponent<UISystem>();
};

struct ClickCase {
    const char* what;
    // Applied to a fresh button before the click. Lambdas without captures convert to this pointer
    // type.
    void (*change)(GameObject& button);
    bool clicks;
};

class UIClickTest : public UITest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(UIClickTest, ReachesReceiversThenHandlersOnlyWhenClickable) {
    GameObject& go = Button("Btn", {0, 0});
    GetParam().change(go);
    bool reacted = UISystem::Click(go);
    EXPECT_EQ(reacted, GetParam().clicks);
    // Receivers hear a click before the button's own handlers, and a refused click leaves no trace
    // with either.
    EXPECT_EQ(journal, (GetParam().clicks ? Journal{"Btn.OnClick", "Btn.onClick"} : Journal{}));
}

// The first case changes nothing and proves the setup can click; the others each spoil one
// condition: an active object and parent, an enabled and interactable button, and an enabled
// collider.
INSTANTIATE_TEST_SUITE_P(
    UIClick, UIClickTest,
    ::testing::Values(
        ClickCase{"clickable", [](GameObject&) {}, true},
        ClickCase{"inactive", [](GameObject& b) { b.SetActive(false); }, false},
        ClickCase{"parent_inactive", [](GameObject& b) { b.Parent()->gameObject().SetActive(false); }, false},
        ClickCase{"button_disabled", [](GameObject& b) { b.GetComponent<UIButton>()->SetEnabled(false); }, false},
        ClickCase{"not_interactable", [](GameObject& b) { b.GetComponent<UIButton>()->SetInteractable(false); }, false},
        ClickCase{"touch_disabled", [](GameObject& b) { b.GetComponent<TouchCollider>()->SetEnabled(false); }, false},
        ClickCase{"touch_destroyed",
                  [](GameObject& b) {
                      Destroy(*b.GetComponent<TouchCollider>());
                      // Runs a frame so that the destruction has taken effect before the click is
                      // tried.
                      Engine::Current().RunFrame();
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UITest, HitTestPicksTheTopMostAndScreenPointsMapToTheCanvas) {
    // Along x, Back covers -200 to 200, Front 0 to 200 and Child -200 to -100, so the points below
    // fall on one or on two of them.
    GameObject& back = Button("Back", {0, 0}, {400, 400});
    GameObject& front = Button("Front", {100, 0}, {200, 200});
    GameObject& child = Button("Child", {-150, 0}, {100, 100}, &back.transform());
    auto at = [&](float x, float y) { return ui.HitTest(UISystem::CanvasToScreen({x, y})); };
    EXPECT_EQ(at(100, 0), &front);   // later sibling covers the earlier one
    EXPECT_EQ(at(-150, 0), &child);  // a child covers its parent
    // Between Child's right edge at -100 and Front's left edge at 0, so Back alone is hit.
    EXPECT_EQ(at(-50, 0), &back);
    EXPECT_EQ(at(300, 0), nullptr);
    front.SetActive(false);
    EXPECT_EQ(at(100, 0), &back);
    // Pixels from the bottom-left of a 720×1280 screen; canvas origin at its centre.
    EXPECT_EQ(ui.HitTest({360 + 190, 640}), &back);
    // 210 units right of the centre lies just beyond Back's edge at 200, while 190 above was still
    // inside.
    EXPECT_EQ(ui.HitTest({360 + 210, 640}), nullptr);
}

TEST_F(UITest, PressAndReleaseOnTheSameButtonClicks) {
    Button("A", {0, 200});
    Button("B", {0, -200});
    Tap({0, 200});
    EXPECT_EQ(journal, (Journal{"A.OnClick", "A.onClick"}));
    journal.clear();
    Frame({0, 200}, true);
    // Still held while moving from A to B. The release then happens on B, which never saw the
    // press, so neither button clicks.
    Frame({0, -200}, true);
    Frame({0, -200}, false);
    EXPECT_EQ(journal, Journal{});
    Tap({300, 600});  // nothing there
    EXPECT_EQ(journal, Journal{});
}

TEST_F(UITest, ButtonLooksFollowThePointer) {
    GameObject& go = Button("A", {0, 0});
    auto& button = *go.GetComponent<UIButton>();
    auto& label = go.AddComponent<UILabel>("Play");
    // Pure red makes the tint at the end easy to check, since green and blue stay 0 whatever they
    // are multiplied by.
    label.color = {1, 0, 0, 1};
    auto& sprite = go.AddComponent<UISprite>();
    Frame({0, 0}, true);
    EXPECT_EQ(button.GetState(), UIButton::State::Pressed);
    Frame({0, 300}, true);  // dragged off
    EXPECT_EQ(button.GetState(), UIButton::State::Normal);
    // Back over the button and released in the same frame, so it shows the hover look and not the
    // pressed one.
    Frame({0, 0}, false);
    EXPECT_EQ(button.GetState(), UIButton::State::Hover);
    engine.RunFrames(30);  // the fade to the hover look ends
    EXPECT_EQ(sprite.DrawColor(), button.StateColor(UIButton::State::Hover));
    EXPECT_EQ(label.DrawColor(), label.color) << "hovering never greys the text";
    button.SetInteractable(false);
    engine.RunFrames(30);  // the fade to the disabled look ends
    EXPECT_EQ(button.GetState(), UIButton::State::Disabled);
    Color disabled = button.StateColor(UIButton::State::Disabled);
    // The label is multiplied by the disabled colour: (1, 0, 0, 1) times (r, g, b, a) gives (r, 0,
    // 0, a).
    EXPECT_EQ(label.DrawColor(), (Color{disabled.r, 0, 0, disabled.a}));
}

TEST_F(UITest, GroupedTogglesAreExclusiveAndNotifyEachChange) {
    std::vector<UIToggle*> toggles;
    for (const char* name : {"Easy", "Hard", "Expert"}) {
        // The three overlap, which does no harm here because the clicks below name their object
        // and use no position.
        GameObject& go = Button(name, {0, 0});
        auto& t = go.AddComponent<UIToggle>();
        t.SetGroup(1);
        t.onChange.Add([this, name] {
            // While a notice runs, Current() is the toggle that changed; outside of one it is
            // null, as the end of this test checks.
            journal.push_back(std::string(name) + (UIToggle::Current()->Value() ? " on" : " off"));
        });
        toggles.push_back(&t);
    }
    toggles[0]->SetValue(true);
    journal.clear();

    UISystem::Click(toggles[1]->gameObject());
    // The click itself is reported first. Then the old member goes off before the new one comes
    // on, so no handler is told of a second "on" while the first still stands.
    EXPECT_EQ(journal, (Journal{"Hard.OnClick", "Hard.onClick", "Easy off", "Hard on"}));
    journal.clear();
    UISystem::Click(toggles[1]->gameObject());  // radio buttons only turn on
    EXPECT_TRUE(toggles[1]->Value());
    EXPECT_EQ(journal, (Journal{"Hard.OnClick", "Hard.onClick"}));
    journal.clear();

    // Set from code on a hidden screen: the group still holds across screens.
    toggles[2]->gameObject().SetActive(false);
    toggles[2]->SetValue(true);
    // Hiding Expert does not take it out of the group: turning it on still switches Hard off, and
    // both changes are reported.
    EXPECT_EQ(journal, (Journal{"Hard off", "Expert on"}));
    EXPECT_EQ(UIToggle::Current(), nullptr);
}

TEST_F(UITest, UngroupedToggleFlipsOnClickAndSilentSetsStaySilent) {
    // There is no UIButton here: a collider and a toggle are enough for a click to count.
    GameObject& go = GameObject::Create("Sound", &root.transform());
    go.AddComponent<TouchCollider>();
    auto& toggle = go.AddComponent<UIToggle>();
    int notices = 0;
    toggle.onChange.Add([&] { ++notices; });
    EXPECT_TRUE(UISystem::Click(go));
    EXPECT_TRUE(toggle.Value());
    EXPECT_TRUE(UISystem::Click(go));
    EXPECT_FALSE(toggle.Value());
    // Passing false changes the value without a notice. The next call finds it already true, so
    // the two notices counted are those of the clicks.
    toggle.SetValue(true, false);
    toggle.SetValue(true);  // no change, no notice
    EXPECT_EQ(notices, 2);
    toggle.SetEnabled(false);
    EXPECT_FALSE(UISystem::Click(go));
}

TEST_F(UITest, InputNotifiesChangesAndSubmit) {
    auto& input = GameObject::Create("Name", &root.transform()).AddComponent<UIInput>();
    input.placeholder = "Your name";
    input.onChange.Add([&] { journal.push_back("change " + UIInput::Current()->Value()); });
    input.onSubmit.Add([&] { journal.push_back("submit " + UIInput::Current()->Value()); });
    input.SetValue("Ann");
    input.SetValue("Ann");
    input.SetValue("Anna", false);
    input.SetValue("Bo");
    input.Submit();
    // The repeated "Ann" is no change and "Anna" was set silently, so neither appears; "Bo" is
    // reported once as a change and once on submit.
    EXPECT_EQ(journal, (Journal{"change Ann", "change Bo", "submit Bo"}));
    EXPECT_EQ(UIInput::Current(), nullptr);
}

TEST_F(UITest, DragAreaReportsStartDeltasAndEnd) {
    GameObject& pad = GameObject::Create("Steer", &root.transform());
    // As large as the whole canvas, so the pointer stays over the area throughout.
    pad.AddComponent<TouchCollider>(Vector2{720, 1280});
    auto& area = pad.AddComponent<UIDragArea>();
    auto say = [](const char* what, Vector2 v) {
        // Truncating to whole numbers keeps the journal entries short and exact to compare.
        return std::string(what) + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
    };
    area.onDragStart.Add([&](Vector2 at) { journal.push_back(say("start", at)); });
    area.onDrag.Add([&](Vector2 d) { journal.push_back(say("drag", d)); });
    area.onDragEnd.Add([&] { journal.push_back("end"); });

    Frame({0, 0}, true);
    Frame({10, 5}, true);
    Frame({10, 5}, true);  // no movement, no notice
    Frame({10, -3}, true);
    Frame({10, -3}, false);
    // The start is given in screen pixels, so canvas (0, 0) becomes 360,640. Later notices carry
    // the movement since the frame before: from (10, 5) to (10, -3) is 0,-8.
    EXPECT_EQ(journal, (Journal{"start 360,640", "drag 10,5", "drag 0,-8", "end"}));
    EXPECT_FALSE(area.Dragging());

    // The scripted path: same notices, and a drag cut short by disabling still ends.
    journal.clear();
    EXPECT_TRUE(UISystem::BeginDrag(pad));
    EXPECT_TRUE(UISystem::Drag(pad, {4, 0}));
    // Disabling sends the end notice itself, so the two refused calls after it add nothing to the
    // journal.
    area.SetEnabled(false);
    EXPECT_FALSE(UISystem::Drag(pad, {4, 0}));
    EXPECT_FALSE(UISystem::BeginDrag(pad));
    EXPECT_EQ(journal, (Journal{"start 360,640", "drag 4,0", "end"}));
}

TEST_F(UITest, ClonesKeepSettingsButNotHandlersOrState) {
    GameObject& original = Button("Level", {0, 0});
    auto& button = *original.GetComponent<UIButton>();
    button.SetStateColor(UIButton::State::Pressed, Color::Red());
    // Puts the original in a passing state that differs from a new button's, so a clone that
    // copied it would be noticed.
    button.SetState(UIButton::State::Pressed, true);
    auto& toggle = original.AddComponent<UIToggle>();
    toggle.SetValue(true);
    toggle.onChange.Add([&] { journal.push_back("original toggle"); });

    GameObject& clone = Instantiate(original, &root.transform());
    auto& cloneButton = *clone.GetComponent<UIButton>();
    EXPECT_EQ(cloneButton.StateColor(UIButton::State::Pressed), Color::Red());
    EXPECT_EQ(cloneButton.GetState(), UIButton::State::Normal);
    EXPECT_TRUE(cloneButton.onClick.Empty());
    // A toggle's value counts as a setting and is copied, unlike the button's pressed state.
    EXPECT_TRUE(clone.GetComponent<UIToggle>()->Value());

    journal.clear();
    UISystem::Click(clone);  // receivers come along: they are the clone's own components
    // Neither "Level.onClick" nor "original toggle" appears, because handlers added to the
    // original are not copied.
    EXPECT_EQ(journal, Journal{"Level.OnClick"});
}

}  // namespace
