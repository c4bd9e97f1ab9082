// The widget renderer on a hidden window (SDL's offscreen driver): where text and sprites
// land, what is left out, what covers what, tints, the missing-picture card, and typing
// into a text field. Then every screen of the real game, saved as pictures to look at.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "imgui/UiRenderer.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Localization.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "progress/ScoreManager.h"
#include "sdl/SdlWindow.h"
#include "support/Pictures.h"
#include "ui/GUIRoot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A game area of the given size with the renderer as its only pass, under a running engine.
class UiWindow {
public:
    // Without services of its own the window gets the headless ones. The game screens pass theirs
    // in to choose the language.
    UiWindow(int width, int height, std::unique_ptr<PlatformServices> services = nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        auto created = SdlWindow::Create({.title = "ui", .width = width, .height = height, .hidden = true, .vsync = false}, error);
        if (!created) {
            ADD_FAILURE() << error;
            return;
        }
        // The plain pointer is taken before ownership moves to the engine below. Moving the
        // unique_ptr leaves the window itself where it is, so window and renderer stay valid until
        // the engine goes.
        window = created.get();
        renderer = &static_cast<UiRenderer&>(window->AddPass(std::make_unique<UiRenderer>(*window)));
        EngineBackends backends;
        backends.window = std::move(created);
        if (services) backends.services = std::move(services);
        engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
    }
    ~UiWindow() {
        // The engine owns the window: scene objects go before the GL context does.
        engine.reset();
    }

    // The engine frame comes first, so that changes made by a test and posted input are worked in
    // before the picture is taken.
    Image Shot() {
        engine->RunFrame();
        return window->Capture();
    }

    SdlWindow* window = nullptr;
    UiRenderer* renderer = nullptr;
    std::unique_ptr<Engine> engine;
};

struct Px {
    int r, g, b;
};
Px At(const Image& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// Image pixels (top-left origin) of a canvas rectangle on a 360x640 area: half a unit each.
struct PixelRect {
    int x0, y0, x1, y1;
    // The right and bottom edges are outside, so rectangles that touch share no pixel.
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
// The canvas is 720 x 1280 with its origin in the middle and y upwards. A box of 300 x 100 at (40,
// 100) becomes x 125 to 275 and y 245 to 295. The numbers hold only for the 360 x 640 window that
// UiRendererTest opens.
PixelRect OfCanvas(float cx, float cy, float w, float h) {
    return {static_cast<int>((cx - w / 2 + 360) / 2), static_cast<int>((640 - (cy + h / 2)) / 2),
            static_cast<int>((cx + w / 2 + 360) / 2), static_cast<int>((640 - (cy - h / 2)) / 2)};
}

class UiRendererTest : public ::testing::Test {
protected:
    UiRendererTest() : ui(360, 640) {}

    GameObject* Build(const std::string& nodes) {
        std::string error;
        // The root node with its UI system is put in front, so a test lists only its own nodes,
        // with paths under "UI".
        GameObject* root = UILayout::Build("[[node]]\npath = \"UI\"\nsystem = {}\n" + nodes, "test.toml", nullptr, error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }
    // Pixels where red clearly dominates: what the red widgets of a test draw.
    static int RedIn(const Image& image, const PixelRect& r, bool inside) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                Px p = At(image, x, y);
                if (p.r > 90 && p.g < 60 && p.b < 60 && r.Contains(x, y) == inside) ++count;
            }
        return count;
    }

    UiWindow ui;
};

TEST_F(UiRendererTest, LabelTextLandsInItsBoxAndNowhereElse) {
    struct Case {
        const char* text;
        float size;
        float boxW, boxH;
    };
    // Short text; text that has to shrink; text that wraps; a word too long for any line.
    for (Case c : {Case{"Play", 48, 300, 100}, Case{"Steuern durch Ziehen", 40, 260, 60},
                   Case{"Halte das Gerät so, wie du spielen möchtest, und tippe auf Kalibrieren.", 32, 300, 200},
                   Case{"Datenschutzerklärung", 60, 200, 80}}) {
        // Doubled braces are fmt's way of writing a single one, which TOML needs for its inline
        // table.
        GameObject* root = Build(fmt::format(
            "[[node]]\npath = \"UI/Text\"\nposition = [40, 100]\nlabel = {{ text = \"{}\", size = {}, box = [{}, {}], color = [1, 0, 0] }}\n",
            c.text, c.size, c.boxW, c.boxH));
        ASSERT_NE(root, nullptr);
        Image shot = ui.Shot();
        PixelRect box = OfCanvas(40, 100, c.boxW, c.boxH);
        // Both counts are needed: the first shows that the text was drawn at all, the second that
        // none of it spilled over.
        EXPECT_GT(RedIn(shot, box, true), 20) << c.text;
        EXPECT_EQ(RedIn(shot, box, false), 0) << c.text;
        Destroy(*root);
        // Gives the destroyed tree a frame to go before the next case builds another one under the
        // same names.
        ui.engine->RunFrame();
    }
}

TEST_F(UiRendererTest, ATextListShowsWhatFitsItsBoxAndScrollsToTheRest) {
    Build(R"(
[[node]]
path = "UI/List"
position = [0, 100]
textlist = { size = [400, 200], font_size = 30, color = [1, 0, 0] }
)");
    auto* list = GameObject::Find("List")->GetComponent<UITextList>();
    for (int i = 1; i <= 30; ++i) list->Add("Line " + std::to_string(i) + " of the long and winding list");
    PixelRect box = OfCanvas(0, 100, 400, 200);
    Image top = ui.Shot();
    EXPECT_GT(RedIn(top, box, true), 100);
    EXPECT_EQ(RedIn(top, box, false), 0);
    // Thirty wrapped entries, five or so lines in view.
    EXPECT_GT(list->ScrollLimit(), 30);
    list->SetScroll(list->ScrollLimit());
    Image bottom = ui.Shot();
    EXPECT_EQ(RedIn(bottom, box, false), 0);
    // At the far end other lines are in view. Equal pictures would mean that scrolling did
    // nothing.
    EXPECT_TRUE(top.rgba != bottom.rgba);
}

TEST_F(UiRendererTest, HiddenWidgetsAreNotDrawn) {
    for (const char* nodes : {
             // the object inactive
             "[[node]]\npath = \"UI/A\"\nactive = false\nsprite = { name = \"blocker\", size = [200, 200], color = [1, 0, 0] }\n",
             // the widget disabled
             "[[node]]\npath = \"UI/A\"\nsprite = { name = \"blocker\", size = [200, 200], color = [1, 0, 0], enabled = false }\n",
             // a parent inactive
             "[[node]]\npath = \"UI/P\"\nactive = false\n[[node]]\npath = \"UI/P/A\"\nsprite = { name = \"blocker\", size = [200, 200], color = [1, 0, 0] }\n",
             // a label disabled
             "[[node]]\npath = \"UI/A\"\nlabel = { text = \"Hidden\", size = 60, color = [1, 0, 0], enabled = false }\n",
         }) {
        GameObject* root = Build(nodes);
        ASSERT_NE(root, nullptr);
        // The rectangle is the whole picture, so no red is allowed anywhere.
        EXPECT_EQ(RedIn(ui.Shot(), {0, 0, 360, 640}, true), 0) << nodes;
        Destroy(*root);
        ui.engine->RunFrame();
    }
}

TEST_F(UiRendererTest, OnlyAnOpaqueFullScreenBackdropCoversTheGame) {
    struct Case {
        const char* sprite;
        bool covers;
    };
    // Each failing case breaks one condition: the third is half transparent, the fourth leaves 20
    // canvas units bare across its width, and the last has the full size but a picture that
    // doesn't count as opaque.
    for (Case c : {Case{"name = \"stripes\", size = [720, 1280]", true},
                   Case{"name = \"blocker\", size = [720, 1280]", true},
                   Case{"name = \"stripes\", size = [720, 1280], color = [1, 1, 1, 0.5]", false},
                   Case{"name = \"blocker\", size = [700, 1280]", false},
                   Case{"name = \"panel\", size = [720, 1280]", false}}) {
        GameObject* root = Build(std::string("[[node]]\npath = \"UI/A\"\nsprite = { ") + c.sprite + " }\n");
        ASSERT_NE(root, nullptr);
        ui.engine->RunFrame();
        // Prepare is called by hand, as the answer is wanted without drawing a picture. It has to
        // come after the frame and before CoversViewport.
        ui.renderer->Prepare(ui.window->GameViewport());
        EXPECT_EQ(ui.renderer->CoversViewport(), c.covers) << c.sprite;
        Destroy(*root);
        ui.engine->RunFrame();
    }
}

TEST_F(UiRendererTest, LaterSiblingsAndChildrenCoverWhatCameBefore) {
    Build(R"(
[[node]]
path = "UI/Under"
sprite = { name = "blocker", size = [300, 300], color = [1, 0, 0] }
[[node]]
path = "UI/Under/Child"
position = [-100, 0]
sprite = { name = "blocker", size = [60, 60], color = [1, 1, 0] }
[[node]]
path = "UI/Over"
position = [100, 0]
sprite = { name = "blocker", size = [100, 100], color = [0, 0, 1] }
)");
    Image shot = ui.Shot();
    // Canvas units are halved to pixels and counted from the middle at (180, 320). "Over" spans x
    // 50 to 150 and so lies wholly on "Under", which reaches from -150 to 150.
    Px over = At(shot, 180 + 50, 320);  // canvas (100, 0)
    EXPECT_EQ(over.b, 255);
    EXPECT_EQ(over.r, 0);
    Px child = At(shot, 180 - 50, 320);  // canvas (-100, 0)
    EXPECT_EQ(child.r, 255);
    EXPECT_EQ(child.g, 255);
    // Clear of the two smaller sprites, so "Under" shows its own colour here.
    Px under = At(shot, 180, 320 - 60);  // canvas (0, 120)
    EXPECT_EQ(under.r, 255);
    EXPECT_EQ(under.g, 0);
}

TEST_F(UiRendererTest, WidgetsDrawWithTheirButtonsTintAndFollowTheObjectsScale) {
    GameObject* root = Build(R"(
[[node]]
path = "UI/B"
scale = 2
sprite = { name = "blocker", size = [100, 100], color = [1, 1, 0] }
touch = { size = [100, 100] }
button = { normal = [1, 0.5, 0] }
)");
    ASSERT_NE(root, nullptr);
    Image shot = ui.Shot();
    Px inside = At(shot, 180 + 45, 320);  // canvas (90, 0): inside only because of the scale
    EXPECT_EQ(inside.r, 255);
    // Sprite colour and button tint multiply: green is 1 * 0.5, about 128 of 255, and blue stays
    // 0. The margin of 2 allows for rounding.
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_EQ(inside.b, 0);
    // Scale 2 turns the half width of 50 into 100 canvas units. This point is at 110, just past
    // the edge.
    Px outside = At(shot, 180 + 55, 320);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
}

TEST_F(UiRendererTest, APictureThatIsNotThereShowsThePlaceholderAndOneThatIsShowsItself) {
    // The process id keeps runs at the same time from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("ui-texture-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image red{4, 4, std::vector<std::uint8_t>(64, 0)};
    // Four bytes a pixel: red and alpha are set, green and blue stay 0.
    for (int i = 0; i < 16; ++i) red.rgba[i * 4] = red.rgba[i * 4 + 3] = 255;
    std::string error;
    ASSERT_TRUE(red.SavePng(dir / "red.png", error)) << error;
    // The level previews are JPEG: the same resource path, found under the other name.
    Image blue{16, 16, std::vector<std::uint8_t>(1024, 0)};
    for (int i = 0; i < 256; ++i) blue.rgba[i * 4 + 2] = blue.rgba[i * 4 + 3] = 255;
    ASSERT_TRUE(blue.SaveJpeg(dir / "blue.jpg", 85, error)) << error;
    Build(fmt::format(R"(
[[node]]
path = "UI/Missing"
position = [0, 200]
texture = {{ path = "previews/no-such-level", size = [300, 200] }}
[[node]]
path = "UI/There"
position = [0, -200]
texture = {{ path = "{}", size = [300, 200] }}
[[node]]
path = "UI/ThereAsJpeg"
position = [0, -480]
texture = {{ path = "{}", size = [300, 200] }}
)",
                      (dir / "red").generic_string(), (dir / "blue").generic_string()));
    Image shot = ui.Shot();
    // Only after the shot, since the pictures are read from disk no earlier than the widgets are
    // built.
    fs::remove_all(dir);
    // The card: light and cool, not the black behind it.
    Px card = At(shot, 180 - 60, 320 - 100 - 30);
    EXPECT_GT(card.r, 150);
    EXPECT_GT(card.b, card.r);
    Px picture = At(shot, 180, 320 + 100);
    EXPECT_EQ(picture.r, 255);
    EXPECT_LT(picture.g, 10);
    // JPEG doesn't keep colours exactly, so this asks for nearly pure blue where the PNG's red
    // must be 255.
    Px jpeg = At(shot, 180, 320 + 240);
    EXPECT_GT(jpeg.b, 240);
    EXPECT_LT(jpeg.r + jpeg.g, 20);
}

// A text field like the age check's.
constexpr const char* kAgeField = R"(
[[node]]
path = "UI/Field"
sprite = { name = "field" }
input = { placeholder = "Your age" }
touch = { size = [300, 90] }
label = { text = "", size = 40, color = [0.2, 0.2, 0.2] }
)";

TEST_F(UiRendererTest, TypingIntoAFocusedFieldChangesItsValueAndReturnSubmits) {
    GameObject* root = Build(kAgeField);
    ASSERT_NE(root, nullptr);
    auto* input = GameObject::Find("Field")->GetComponent<UIInput>();
    UiRenderer* renderer = ui.renderer;
    int changes = 0, submits = 0;
    input->onChange.Add([&] { ++changes; });
    input->onSubmit.Add([&] { ++submits; });
    // Posting is static and names no field. Text that arrives while nothing has the focus is
    // dropped, not saved up: the value further down is "42", not "742".
    UiRenderer::PostTextInput("7");  // nobody is typing into anything yet
    ui.engine->RunFrames(2);
    EXPECT_EQ(input->Value(), "");

    EXPECT_TRUE(UISystem::Click(*GameObject::Find("Field")));
    EXPECT_TRUE(input->Focused());
    // Focus is set on the widget at once, but the renderer needs frames to take it up before typed
    // text reaches the field.
    ui.engine->RunFrames(3);
    EXPECT_TRUE(renderer->Typing());
    UiRenderer::PostTextInput("4");
    UiRenderer::PostTextInput("2");
    ui.engine->RunFrame();
    EXPECT_EQ(input->Value(), "42");
    EXPECT_EQ(changes, 1);  // both characters came in the same frame
    // Press and release are posted with a frame between them, as a slow finger does it. One press
    // removes one character.
    UiRenderer::PostKey(UiRenderer::Key::Backspace, true);
    ui.engine->RunFrame();
    UiRenderer::PostKey(UiRenderer::Key::Backspace, false);
    ui.engine->RunFrame();
    EXPECT_EQ(input->Value(), "4");
    UiRenderer::PostKey(UiRenderer::Key::Return, true);
    ui.engine->RunFrame();
    UiRenderer::PostKey(UiRenderer::Key::Return, false);
    ui.engine->RunFrame();
    EXPECT_EQ(submits, 1);
    // Return gives up the focus as well, so the "9" posted next must leave the value alone.
    EXPECT_FALSE(input->Focused());
    EXPECT_FALSE(renderer->Typing());
    UiRenderer::PostTextInput("9");
    ui.engine->RunFrame();
    EXPECT_EQ(input->Value(), "4");
}

TEST_F(UiRendererTest, AKeyTappedWithinOneFrameStillCounts) {
    GameObject* root = Build(kAgeField);
    ASSERT_NE(root, nullptr);
    auto* input = GameObject::Find("Field")->GetComponent<UIInput>();
    int submits = 0;
    input->onSubmit.Add([&] { ++submits; });
    EXPECT_TRUE(UISystem::Click(*GameObject::Find("Field")));
    ui.engine->RunFrames(3);
    UiRenderer::PostTextInput("42");
    ui.engine->RunFrame();
    // Both between two frames, as a quick finger or a script presses them.
    UiRenderer::PostKey(UiRenderer::Key::Backspace, true);
    UiRenderer::PostKey(UiRenderer::Key::Backspace, false);
    ui.engine->RunFrames(2);
    EXPECT_EQ(input->Value(), "4");
    UiRenderer::PostKey(UiRenderer::Key::Return, true);
    UiRenderer::PostKey(UiRenderer::Key::Return, false);
    ui.engine->RunFrames(2);
    // Exactly one: a quick tap must be neither lost nor counted twice.
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(input->Focused());
}

// The real game on a window: every screen it shows, as pictures in the temp directory
// (ui-<screen>.png, German ones ui-de-<screen>.png) for a person to look at.
class GameScreensTest : public ::testing::Test {
protected:
    // A launched game in its own window. Age is left empty for a first start, and then the game
    // opens with the age check that Tour expects first.
    struct Game {
        Game(int width, int height, const char* language, std::optional<int> age)
            : ui(width, height, std::make_unique<HeadlessServices>(language)) {
            Engine& engine = *ui.engine;
            // Stored values go in before LaunchGame, so that the game finds them when it starts.
            if (age) engine.Store().SetInt("Age", *age);
            // Some progress, so the selection shows lit and empty stars.
            engine.Store().SetString("Stars", "3x2x1x3x0x2x1x0x0x0x0x0x0x0x0x0x0x0x-1x-1x-1x-1x-1x-1");
            tiltmaze::SetUpGame();
            tiltmaze::LaunchGame();
            engine.RunFrames(120);
            // Asked for only after the frames above, when the launched game has set up its manager
            // and its GUI.
            gm = tiltmaze::GameManager::Instance();
            gui = tiltmaze::GUIRoot::Instance();
        }
        void Save(const std::string& name) {
            // Lets a tap, typed text or a change of state take effect before the picture is taken.
            ui.engine->RunFrames(3);
            Image shot = ui.window->Capture();
            std::string error;
            // TILTMAZE_UI_SHOTS names another folder, to keep apart runs of several builds.
            const char* folder = std::getenv("TILTMAZE_UI_SHOTS");
            fs::path file = (folder && *folder ? fs::path(folder) : fs::temp_directory_path()) / ("ui-" + name + ".png");
            EXPECT_TRUE(shot.SavePng(file, error)) << error;
            // Catches a step in the tour that silently did nothing. For the first picture `last`
            // is empty, so the check passes.
            EXPECT_TRUE(shot.rgba != last) << name << " looks like the screen before it";
            last = std::move(shot.rgba);
        }
        // Hiding each named object under the active `screen` changes the picture round where
        // it stands: it is drawn, and drawn in its place.
        void ExpectDrawn(const char* screen, std::initializer_list<const char*> names) {
            GameObject* root = GameObject::Find(screen);
            ASSERT_NE(root, nullptr) << screen;
            for (const char* name : names) {
                // Looked up below the given screen, since names like "Btn_Back" occur on several
                // screens.
                Transform* t = root->transform().FindInDescendants(name);
                ASSERT_TRUE(t && t->gameObject().ActiveInHierarchy()) << screen << "/" << name;
                GameObject& go = t->gameObject();
                Image with = ui.window->Capture();
                // No engine frame runs between the two captures, so no animation moves and the
                // hidden object is the only cause of a difference.
                go.SetActive(false);
                Image without = ui.window->Capture();
                go.SetActive(true);
                // Read once the object is active again. Its y counts from the bottom and is turned
                // into an image row. At least 10 pixels must differ near that point.
                Vector2 at = UISystem::ScreenPosition(go);
                int x = static_cast<int>(at.x), y = with.height - 1 - static_cast<int>(at.y);
                EXPECT_GE(enginetest::ChangedPixels(with, without, x, y, 8), 10)
                    << screen << "/" << name << " is not drawn where it stands";
            }
        }
        void Tap(const char* name) {
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            UISystem::Click(*go);
        }
        UiWindow ui;
        tiltmaze::GameManager* gm = nullptr;
        tiltmaze::GUIRoot* gui = nullptr;
        std::vector<std::uint8_t> last;
    };
    using E = tiltmaze::GameManager::Events;

    // Every screen, from the first start to the legal notice.
    static void Tour(Game& g, const std::string& prefix) {
        g.Save(prefix + "age-check");
        g.ExpectDrawn("Age_Check", {"Txt_Question", "Input_Age"});
        g.Tap("Input_Age");
        // The field needs these frames to be ready for typing, as in the typing test above.
        g.ui.engine->RunFrames(3);
        UiRenderer::PostTextInput("30");
        g.Save(prefix + "age-check-typing");
        g.Tap("Btn_Age_Check_Ok");
        g.Save(prefix + "title");
        g.ExpectDrawn("Title", {"Txt_Title", "Txt_Tap", "Btn_Play", "Btn_Levels", "Btn_Controls", "Btn_Privacy", "Btn_Legal"});
        g.Tap("Btn_Controls");
        g.Save(prefix + "controls");
        g.ExpectDrawn("Controls_Window", {"Txt_Controls", "Txt_Hint", "Btn_TiltUp_0", "Btn_Back_0", "Btn_Sensitivity_More",
                                          "Txt_Sensitivity_Value", "Btn_Controls_Back"});
        g.Tap("Btn_Controls_Back");
        g.gm->OnEvent(E::GoModeSelect);
        g.Save(prefix + "mode-select");
        g.ExpectDrawn("Level_ModeSelect", {"Txt_Mode", "Btn_Levels", "Btn_Back"});
        g.gm->OnEvent(E::GoSelect);
        g.Save(prefix + "level-select");
        g.ExpectDrawn("Level_Select", {"Txt_Header", "Btn_Level_1", "Star_1", "Btn_Next", "Btn_Prev", "Btn_Back"});
        g.gui->GroupChange(1);
        g.Save(prefix + "level-select-page2");
        g.gui->ShowLevelError(Localization::Get("level_error"));
        // Leaving for the title and coming back opens the selection anew, with the error now
        // waiting to be shown.
        g.gui->SetGUIState("Title");
        g.gm->OnEvent(E::GoSelect);
        g.Save(prefix + "level-select-error");
        g.gui->NewLevel(0, false);
        g.ui.engine->RunFrames(40);
        g.Save(prefix + "level-start");
        g.ExpectDrawn("Level_Start", {"LevelInfo", "Preview", "Btn_Start", "Btn_Back"});
        g.ExpectDrawn("Checkboxes", {"Tgl_Easy", "Tgl_Normal", "Tgl_Hard", "Tgl_Drag", "Tgl_Sound"});
        g.Tap("Btn_Start");
        g.ui.engine->RunFrames(20);
        g.Save(prefix + "level-run-start");
        g.ui.engine->RunFrames(150);
        g.Save(prefix + "level-run");
        g.ExpectDrawn("Level_Run", {"LevelTime", "Btn_Pause", "Btn_Calibrate"});
        g.Tap("Btn_Pause");
        g.Save(prefix + "pause");
        g.ExpectDrawn("Level_Restart", {"LevelInfo", "Btn_Pause", "Btn_Select"});
        // Pause and fail share the "Level_Restart" screen. This text tells them apart, and is
        // required on the fail screen further down.
        EXPECT_FALSE(GameObject::Find("Txt_Fail")) << "the pause screen says nothing of failing";
        // "Level_Run" has a "Btn_Pause" too, so the one on the pause screen is found through its
        // parent.
        GameObject* resume = &GameObject::Find("Level_Restart")->transform().Find("Btn_Pause")->gameObject();
        ASSERT_NE(resume, nullptr);
        UISystem::Click(*resume);
        g.gui->UpdateTargetsToWin("1/3");
        g.gui->TriggerEvent("ShowCalibrationCenter", -1);
        g.Save(prefix + "level-run-targets");
        g.gm->OnEvent(E::IngameFail);
        g.Save(prefix + "fail");
        g.ExpectDrawn("Level_Restart", {"LevelInfo", "Txt_Fail", "Btn_Continue", "Btn_Restart"});
        g.gui->OpenRestart();
        g.Save(prefix + "restart");
        g.ExpectDrawn("RestartMethod", {"Txt_Question", "Btn_From_Start"});
        g.Tap("Btn_From_Start");
        g.Tap("Btn_Pause");
        g.Tap("Tgl_Drag");  // steer by dragging: a fresh run shows the touch hint
        g.gui->RestartLevel();
        g.ui.engine->RunFrames(40);
        g.Tap("Btn_Start");
        g.ui.engine->RunFrames(130);
        g.Save(prefix + "level-run-drag");
        // The result is set by hand, so the win screen can be shown without playing a level to its
        // end.
        tiltmaze::ScoreManager::Instance()->SetLevelStatus(3);
        tiltmaze::ScoreManager::Instance()->ShowCoin = true;
        g.gui->SetGUIState("Level_Win");
        g.Save(prefix + "win");
        g.ExpectDrawn("Level_Win", {"Txt_Time", "Starholder", "Golds", "Preview", "Btn_Continue", "Btn_Select"});
        tiltmaze::ScoreManager::Instance()->SetLevelStatus(2);
        tiltmaze::ScoreManager::Instance()->ShowCoin = false;
        // Passing through the title makes the win screen open again with the new status.
        g.gui->SetGUIState("Title");
        g.gui->SetGUIState("Level_Win");
        g.Save(prefix + "win-two-stars");
        g.gui->SetGUIState("loading");
        g.Save(prefix + "loading");
        g.gm->OnEvent(E::GoTitle);
        g.gm->OnEvent(E::GoPrivacy);
        g.Save(prefix + "privacy");
        GameObject::Find("Txt_Policy")->GetComponent<UITextList>()->SetScroll(1000);
        // Save fails if this equals the picture before it, so it also shows that the policy text
        // really scrolled.
        g.Save(prefix + "privacy-scrolled");
        g.ExpectDrawn("Privacy_Window", {"Txt_Policy", "Tgl_Analytics", "Btn_Back"});
        g.gm->OnEvent(E::GoTitle);
        g.gm->OnEvent(E::GoLegal);
        g.Save(prefix + "legal");
        g.ExpectDrawn("Legal_Window", {"Txt_Legal", "Btn_Back"});
        // Another window size: the text is baked again at the new sizes.
        g.gm->OnEvent(E::GoTitle);
        // 720 x 1280 becomes 450 x 800, and 360 x 640 becomes 225 x 400: the same shape at a new
        // size.
        g.ui.window->Resize(g.ui.window->Width() * 5 / 8, g.ui.window->Height() * 5 / 8);
        if (GameObject* play = GameObject::Find("Btn_Play")) play->GetComponent<UIButton>()->SetState(UIButton::State::Pressed, true);
        g.Save(prefix + "title-resized-pressed");
    }
};

TEST_F(GameScreensTest, EveryScreenInEnglish) {
    Game g(720, 1280, "English", std::nullopt);
    Tour(g, "");
}

TEST_F(GameScreensTest, EveryScreenInGermanOnASmallWindow) {
    // Half the size of the English run, so texts have half the pixels. The prefix keeps its
    // pictures from overwriting the English ones.
    Game g(360, 640, "German", std::nullopt);
    Tour(g, "de-");
}

}  // namespace
}  // namespace engine
