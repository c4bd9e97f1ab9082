/*
 * Builds UI hierarchies from TOML text and checks the objects, widgets and game components that
 * come out. UILayout::Build takes the text, a name for error messages and an optional parent, and
 * returns the root object, or null with one error. Component names in a layout are looked up in a
 * registry, so the fixture registers its two before a build and removes them afterwards. Further
 * tests cover anchoring on a wide screen and a table of faulty layouts.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

using namespace engine;

namespace {

// Game components as screens use them: one reaches its button when it wakes, one takes
// its settings from the layout.
struct TitleScreen : Component {
    Ref<UIButton> start;
    void Awake() override {
        // Looks the button up by name among the children, so they must exist before this wakes;
        // `start` stays empty if the child is missing.
        if (Transform* t = transform().Find("Btn_Start")) start = t->gameObject().GetComponent<UIButton>();
    }
};
struct LevelButton : Component {
    int id = 0;
};

class UILayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        UILayout::RegisterComponent("Go_Title", [](GameObject& go, const toml::table&) { go.AddComponent<TitleScreen>(); });
        UILayout::RegisterComponent("Level_Button", [](GameObject& go, const toml::table& fields) {
            // A layout without `myId`, or with one that is no number, gets 0.
            go.AddComponent<LevelButton>().id = fields["myId"].value_or(0);
        });
    }
    void TearDown() override {
        // The registry is static and outlives the fixture, so the names are taken out again for
        // later tests.
        UILayout::UnregisterComponent("Go_Title");
        UILayout::UnregisterComponent("Level_Button");
    }
    // Follows a path like "Title/Btn_Start" one name at a time through the transforms, which also
    // reaches inactive objects. It throws on a missing step, so callers can use the result without
    // a null check.
    static GameObject& Child(GameObject& go, const char* path) {
        Transform* t = &go.transform();
        for (std::string_view rest = path; t && !rest.empty();) {
            auto slash = rest.find('/');
            t = t->Find(rest.substr(0, slash));
            // At the last name no slash is found: the substr above has then taken the whole rest,
            // and an empty rest ends the loop.
            rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
        }
        if (!t) throw std::runtime_error(std::string("no ") + path);
        return t->gameObject();
    }
    Engine engine{engine::WithHeadlessDefaults()};
};

// Parents come before their children, as the loader demands. The values are chosen to differ from
// what a widget would plausibly start with, and Options is inactive to show that hidden parts are
// built too.
constexpr const char* kLayout = R"(
[[node]]
path = "UIRoot"
system = {}

[[node]]
path = "UIRoot/Title"
tag = "Screen"
components = ["Go_Title"]

[[node]]
path = "UIRoot/Title/Btn_Start"
position = [0, -200]
label = { text = "Start", size = 48, color = [1, 0.5, 0, 1], align = "left" }
touch = { size = [200, 80] }
button = {}

[[node]]
path = "UIRoot/Options"
active = false

[[node]]
path = "UIRoot/Options/Tg_Sound"
toggle = { value = true, group = 1 }

[[node]]
path = "UIRoot/Options/Preview"
scale = 2
texture = { path = "previews/level10", uv = [0, 0.25, 1, 0.75] }
sprite = { name = "star", color = [1, 1, 0] }

[[node]]
path = "UIRoot/Options/Chat"
input = { placeholder = "Your name" }
textlist = { max_lines = 5 }
tween_position = { to = [0, 10, 0], duration = 2, style = "pingpong", enabled = false }

[[node]]
path = "UIRoot/Level_1"
components = ["Level_Button"]
fields = { myId = 3 }
)";

TEST_F(UILayoutTest, BuildsTheHierarchyWithItsWidgetsAndComponents) {
    GameObject& canvas = GameObject::Create("Canvas");
    std::string error;
    GameObject* root = UILayout::Build(kLayout, "menus.toml", &canvas.transform(), error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->Name(), "UIRoot");
    EXPECT_EQ(root->Parent(), &canvas.transform());
    EXPECT_NE(root->GetComponent<UISystem>(), nullptr);

    GameObject& title = Child(*root, "Title");
    GameObject& start = Child(*root, "Title/Btn_Start");
    EXPECT_EQ(title.Tag(), "Screen");
    EXPECT_EQ(title.GetComponent<TitleScreen>()->start, start.GetComponent<UIButton>());  // woke once all existed
    // The layout gives two numbers for the position; z is filled in as 0.
    EXPECT_EQ(start.transform().LocalPosition(), (Vector3{0, -200, 0}));
    auto* label = start.GetComponent<UILabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "Start");
    EXPECT_EQ(label->fontSize, 48);
    EXPECT_EQ(label->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(label->alignment, UILabel::Alignment::Left);
    EXPECT_EQ(start.GetComponent<TouchCollider>()->size, (Vector2{200, 80}));
    // The touch area and the button from the layout together make the object clickable.
    EXPECT_TRUE(UISystem::Click(start));

    GameObject& options = Child(*root, "Options");
    EXPECT_FALSE(options.ActiveSelf());
    // Lookup by name skips objects under an inactive parent, which is why the line below goes
    // through Child.
    EXPECT_EQ(GameObject::Find("Tg_Sound"), nullptr);
    auto* toggle = Child(options, "Tg_Sound").GetComponent<UIToggle>();
    EXPECT_TRUE(toggle->Value());
    EXPECT_EQ(toggle->Group(), 1);

    GameObject& preview = Child(options, "Preview");
    // A single number for the scale applies to all three axes.
    EXPECT_EQ(preview.transform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(preview.GetComponent<UITexture>()->texturePath, "previews/level10");
    EXPECT_EQ(preview.GetComponent<UITexture>()->uvRect, (Rect{0, 0.25f, 1, 0.75f}));
    EXPECT_EQ(preview.GetComponent<UISprite>()->spriteName, "star");
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(preview.GetComponent<UISprite>()->color, (Color{1, 1, 0, 1}));

    GameObject& chat = Child(options, "Chat");
    EXPECT_EQ(chat.GetComponent<UIInput>()->placeholder, "Your name");
    EXPECT_EQ(chat.GetComponent<UITextList>()->maxLines, 5u);
    auto* tween = chat.GetComponent<TweenPosition>();
    EXPECT_EQ(tween->to, (Vector3{0, 10, 0}));
    EXPECT_EQ(tween->style, Tweener::Style::PingPong);
    EXPECT_FALSE(tween->Enabled());

    EXPECT_EQ(Child(*root, "Level_1").GetComponent<LevelButton>()->id, 3);
}

struct BadLayout {
    // Used as the end of the test's name: letters, digits and underscores only, and no two alike.
    const char* what;
    const char* body;      // after a valid root node on lines 1 and 2
    const char* expected;  // the start of the error
};

// A landscape screen: 1920×1080 pixels are 2276×1280 canvas units round the centre.
TEST(UILayoutAnchors, AnchoredNodesKeepToTheirCornerAndStretchedOnesFillTheScreen) {
    EngineBackends backends;
    // The window size is set before the engine exists, so the layout is built for the wide screen
    // from the start.
    backends.window = std::make_unique<HeadlessWindow>(1920, 1080);
    Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    std::string error;
    GameObject* root = UILayout::Build(R"(
[[node]]
path = "UI"
system = {  }
[[node]]
path = "UI/Background"
stretch = "both"
sprite = { name = "stripes", size = [720, 1280] }
[[node]]
path = "UI/Pause"
position = [300, -580, 0]
anchor = "bottom-right"
touch = { size = [100, 100] }
[[node]]
path = "UI/Title"
position = [0, 500, 0]
)",
                                       "hud.toml", nullptr, error);
    ASSERT_NE(root, nullptr) << error;
    // Anchored positions and stretched sizes are checked after a frame has run.
    engine.RunFrame();
    const Vector2 canvas = UISystem::CanvasSize();
    // The canvas keeps its height of 1280 units, so one unit is 1080 / 1280 = 0.84375 pixels and
    // the width becomes about 2275.6 units.
    EXPECT_NEAR(canvas.x, 1920 / 0.84375f, 0.1f);
    EXPECT_FLOAT_EQ(canvas.y, 1280);
    auto at = [](const char* name) { return GameObject::Find(name)->transform().Position(); };
    // 60 units in from the right edge and 60 up from the bottom, as in the design canvas.
    EXPECT_NEAR(at("Pause").x, canvas.x / 2 - 60, 1e-3f);
    // The height in units has not changed, so neither has the distance from the bottom edge at
    // -640.
    EXPECT_NEAR(at("Pause").y, -580, 1e-3f);
    EXPECT_EQ(at("Title"), (Vector3{0, 500, 0}));  // a centred column stays centred
    const Vector2 size = GameObject::Find("Background")->GetComponent<UISprite>()->size;
    // Stretching replaces the size of 720 by 1280 given in the layout.
    EXPECT_NEAR(size.x, canvas.x, 1e-2f);
    EXPECT_NEAR(size.y, canvas.y, 1e-2f);
    // The pixels under the corner button hit it.
    EXPECT_EQ(root->GetComponent<UISystem>()->HitTest({1920 - 51, 51}), GameObject::Find("Pause"));
}

// Inherits the registered components, which the unknown_component case needs: "Go_Title" must be
// known for "Go_Nope" to be the one reported.
class UILayoutErrorTest : public UILayoutTest, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(UILayoutErrorTest, ReportsOneErrorWithItsLineAndBuildsNothing) {
    std::string text = std::string("[[node]]\npath = \"UIRoot\"\n") + GetParam().body;
    // Counted before the build and again after it, so objects made ahead of the error and then
    // left behind would be noticed.
    std::size_t objects = engine.ObjectCount();
    std::string error;
    EXPECT_EQ(UILayout::Build(text, "menus.toml", nullptr, error), nullptr);
    EXPECT_EQ(error.rfind(GetParam().expected, 0), 0u) << error;
    EXPECT_EQ(engine.ObjectCount(), objects);
}

INSTANTIATE_TEST_SUITE_P(
    UILayout, UILayoutErrorTest,
    ::testing::Values(
        BadLayout{"syntax", "label = { text = \"Start\" \n", "menus.toml:3: syntax error"},
        BadLayout{"unknown_widget", "\nbuton = {}\n", "menus.toml:4: unknown key \"buton\" in a node"},
        BadLayout{"unknown_widget_setting", "label = { txt = \"Start\" }\n",
                  "menus.toml:3: unknown key \"txt\" in label"},
        BadLayout{"unknown_component", "[[node]]\npath = \"UIRoot/Title\"\ncomponents = [\"Go_Title\", \"Go_Nope\"]\n",
                  "menus.toml:5: unknown component \"Go_Nope\""},
        BadLayout{"missing_parent", "[[node]]\npath = \"UIRoot/Title/Btn_Start\"\n",
                  "menus.toml:4: parent \"UIRoot/Title\" of \"UIRoot/Title/Btn_Start\" is not declared before it"},
        BadLayout{"duplicate_path", "[[node]]\npath = \"UIRoot/A\"\n[[node]]\npath = \"UIRoot/A\"\n",
                  "menus.toml:6: duplicate path \"UIRoot/A\" (first at line 4)"},
        BadLayout{"bad_type", "active = \"yes\"\n", "menus.toml:3: active must be true or false, not a string"},
        BadLayout{"bad_vector", "[[node]]\npath = \"UIRoot/A\"\ntouch = { size = [200] }\n",
                  "menus.toml:5: touch.size must be an array of 2 numbers, not an array"},
        BadLayout{"bad_anchor", "[[node]]\npath = \"UIRoot/A\"\nanchor = \"top-middle\"\n",
                  "menus.toml:5: anchor \"top-middle\" is none of"},
        BadLayout{"bad_stretch", "[[node]]\npath = \"UIRoot/A\"\nstretch = \"wide\"\n",
                  "menus.toml:5: stretch \"wide\" is none of x, y, both"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
