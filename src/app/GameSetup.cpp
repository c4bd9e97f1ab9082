/*
 * Registers all the game needs with the engine and builds its main scene. SetUpGame clears static
 * state, loads the texts and registers templates, layout components and scene builders; LaunchGame
 * then loads the "Loader" scene. When "Main" is loaded, BuildMain creates the service objects,
 * builds the screens from the layout files, and has WireScreens connect the found objects and
 * their events to GUIRoot. The layouts name components by string, so the registrations have to be
 * in place before a scene that uses them is built.
 */
#include "app/GameSetup.h"

#include "core/GameManager.h"
#include "core/LoadMainLevel.h"
#include "core/Main.h"
#include "core/SceneHelpers.h"
#include "core/SceneManager.h"
#include "core/TimeManager.h"
#include "level/BroadCastDrag.h"
#include "level/LevelBuilder.h"
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "platform/WavFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "services/InitializeGamingServices.h"
#include "sound/GeneratedClips.h"
#include "sound/SoundManager.h"
#include "ui/Buttons.h"
#include "ui/ControlsScreen.h"
#include "ui/DateHelper.h"
#include "ui/GUIRoot.h"
#include "ui/LevelPageIndicator.h"
#include "ui/TextScreens.h"
#include "ui/SaveNotice.h"
#include "ui/TiltHint.h"

namespace tiltmaze {

namespace {

// Makes `name` usable in a layout file for a component that takes no settings: the layout's table
// is ignored. Components that read fields or need a value set are registered by hand in
// RegisterComponents.
template <class T>
void Register(const char* name) {
    UILayout::RegisterComponent(name, [](GameObject& go, const toml::table&) { go.AddComponent<T>(); });
}

void RegisterComponents() {
    Register<Go_Title>("Go_Title");
    Register<Go_Title_Directly>("Go_Title_Directly");
    Register<Go_Select>("Go_Select");
    Register<Go_ModeSelect>("Go_ModeSelect");
    Register<Go_Privacy>("Go_Privacy");
    Register<Go_Legal>("Go_Legal");
    Register<Level_Start>("Level_Start");
    Register<Level_Pause>("Level_Pause");
    Register<Level_Restart>("Level_Restart");
    Register<Level_OpenRestart>("Level_OpenRestart");
    Register<Level_CheckpointContinue>("Level_CheckpointContinue");
    Register<Level_Continue>("Level_Continue");
    Register<Navigation_MoreGames>("Navigation_MoreGames");
    Register<Navigation_MoreLevels>("Navigation_MoreLevels");
    Register<Navigation_NewGames>("Navigation_NewGames");
    Register<Navigation_MobileGames>("Navigation_MobileGames");
    Register<ShowWhenGerman>("ShowWhenGerman");
    Register<BroadCastDrag>("BroadCastDrag");
    Register<ControlsScreen>("ControlsScreen");
    Register<Go_Controls>("Go_Controls");
    Register<TiltHint>("TiltHint");
    Register<SaveNotice>("SaveNotice");
    // The layout's name differs from the class name here; the string is what the layout files must
    // use.
    Register<LevelPageIndicator>("Level_PageIndicator");
    // A layout entry without a usable `direction` gets 1; a Level_Button without a usable `myId`
    // gets -1, which is no catalogue index.
    UILayout::RegisterComponent("Level_GroupSelect", [](GameObject& go, const toml::table& f) {
        go.AddComponent<Level_GroupSelect>().direction = f["direction"].value_or(1);
    });
    UILayout::RegisterComponent("Level_Button", [](GameObject& go, const toml::table& f) {
        go.AddComponent<Level_Button>().myId = f["myId"].value_or(-1);
    });
    UILayout::RegisterComponent("AgeCeck", [](GameObject& go, const toml::table&) {
        go.AddComponent<AgeCeck>().myEvent = GameManager::Events::AgeCheckConfirm;
    });
    // The list is looked up at the moment the component is added, so the UITextList has to be on
    // the object already. LegalText below works the same way.
    UILayout::RegisterComponent("PolicyText", [](GameObject& go, const toml::table&) {
        go.AddComponent<PolicyText>().textList = go.GetComponent<UITextList>();
    });
    UILayout::RegisterComponent("LegalText", [](GameObject& go, const toml::table&) {
        go.AddComponent<LegalText>().textList = go.GetComponent<UITextList>();
    });
    UILayout::RegisterComponent("SceneObjectTimedHide", [](GameObject& go, const toml::table&) {
        go.AddComponent<SceneObjectTimedHide>();
    });
}

// Every clip the sound manager knows: the files in content/sounds/, and for a name without
// a file the generated stand-in, so a missing file never silences an event.
std::vector<ClipPtr> LoadGameClips() {
    // A file that isn't there gives null quietly, while one that is there but can't be read also
    // logs a warning. LoadGameClips treats both alike and turns to the generated clips.
    Audio::SetClipLoader([](std::string_view name) -> ClipPtr {
        std::filesystem::path file = Content::PathOf("sounds/" + std::string(name) + ".wav");
        if (!std::filesystem::exists(file)) return nullptr;
        std::string error;
        ClipPtr clip = WavFile::Load(file, std::string(name), error);
        if (!clip) Debug::Warning(error);
        return clip;
    });
    std::vector<ClipPtr> generated;
    std::vector<ClipPtr> clips;
    for (const std::string& name : SoundManager::ClipNames()) {
        ClipPtr clip = Audio::LoadClip(name);
        if (!clip) {
            // The generated clips are made at the first name that needs one, then reused for the
            // rest, so a full set of sound files costs no generating.
            if (generated.empty()) generated = MakeGeneratedClips();
            for (const ClipPtr& g : generated)
                if (g->name == name) clip = g;
            if (clip) Audio::RegisterClip(clip);
        }
        // The move empties `clip`, so it has to come after RegisterClip. A name with neither a
        // file nor a generated clip is left out, so the list can be shorter than ClipNames().
        if (clip) clips.push_back(std::move(clip));
    }
    return clips;
}

// The layout draws the level selection's first pages; each further group of the catalogue
// gets a copy of the first page with its buttons numbered on, so a longer catalogue needs
// no new layout.
void AddLevelPages(GameObject& select, std::vector<Ref<GameObject>>& pages, int levelCount) {
    if (pages.empty() || !pages.front()) return;
    std::vector<Level_Button*> buttons;
    pages.front()->GetComponentsInChildren(buttons, true);
    const int perPage = static_cast<int>(buttons.size());
    // Without buttons there is nothing to number, and the division below would be by zero.
    if (perPage == 0) return;
    // Rounds up: 45 levels at 20 buttons a page give (45 + 19) / 20 = 3 pages. If the layout drew
    // two, the loop makes only page 2, named "Btns_3", with ids 40 to 59 and labels 41 to 60.
    const int needed = (levelCount + perPage - 1) / perPage;
    for (int page = static_cast<int>(pages.size()); page < needed; ++page) {
        GameObject& copy = Instantiate(*pages.front(), &select.transform());
        copy.SetName("Btns_" + std::to_string(page + 1));
        copy.SetActive(false);
        buttons.clear();
        copy.GetComponentsInChildren(buttons, true);
        // The numbers follow the order in which the search returns the buttons, so the button
        // order within the first page decides which level each one opens.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->myId = page * perPage + static_cast<int>(i);
            if (auto* label = buttons[i]->GetComponent<UILabel>()) label->SetText(std::to_string(buttons[i]->myId + 1));
        }
        pages.emplace_back(&copy);
    }
}

// Walks down one name per step: "Level_Run/Btn_Calibrate" finds "Level_Run" under the root, then
// "Btn_Calibrate" under that. A step that finds nothing ends the walk with null, and an empty path
// returns the root itself.
GameObject* ChildByPath(GameObject& root, std::string_view path) {
    Transform* t = &root.transform();
    while (!path.empty() && t) {
        auto slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t ? &t->gameObject() : nullptr;
}

// Hands the screen controller the objects the layout holds for it.
void WireScreens(GUIRoot& gui, GameObject& ui) {
    auto find = [&](const char* path) { return ChildByPath(ui, path); };
    auto toggle = [&](const char* path) -> UIToggle* {
        GameObject* go = find(path);
        return go ? go->GetComponent<UIToggle>() : nullptr;
    };
    if (GameObject* title = find("Title/Txt_Tap")) gui.cta_title = title->GetComponent<TweenPosition>();
    gui._levelBackground = find("LevelBackground");
    gui._difficulty = {toggle("Checkboxes/Tgl_Easy"), toggle("Checkboxes/Tgl_Normal"), toggle("Checkboxes/Tgl_Hard")};
    gui.joyState = toggle("Checkboxes/Tgl_Drag");
    gui.audioState = toggle("Checkboxes/Tgl_Sound");
    gui._analytics = toggle("Privacy_Window/Tgl_Analytics");
    gui.info = find("LevelInfoTemplate");
    gui.blocker = find("Blocker");
    gui.invisibleButton = find("Level_Run/InvisibleButton");
    gui.calibrateGO = find("Level_Run/Btn_Calibrate");
    gui.calibrateInfo = find("Level_Run/CalibrateInfo");
    gui.calibrateCenter = find("Level_Run/CalibrateCenter");
    gui.dragArea = find("Level_Run/DragArea");
    if (GameObject* select = find("Level_Select")) {
        // Gathers the drawn pages in child order, which becomes the page order. AddLevelPages runs
        // after this loop because it adds children to the same parent and copies the first page
        // found. It also needs a live SettingsManager for the level count.
        for (Transform* child : select->transform().Children())
            if (child->gameObject().Name().find("Btns") != std::string::npos) gui.levelBtnGroups.emplace_back(&child->gameObject());
        AddLevelPages(*select, gui.levelBtnGroups, SettingsManager::Instance()->LevelCount());
    }

    // The handlers hold a plain pointer to `gui`, which is a component of the same root that the
    // controls hang under.
    GUIRoot* g = &gui;
    // All three toggles call the same handler and don't say which one changed, so Difficulty() has
    // to find that out itself.
    for (auto& t : gui._difficulty)
        if (t) t->onChange.Add([g] { g->Difficulty(); });
    if (gui.joyState) gui.joyState->onChange.Add([g] { g->SetJoyEnabled(); });
    if (gui.audioState) gui.audioState->onChange.Add([g] { g->AudioMute(); });
    if (gui._analytics) gui._analytics->onChange.Add([g] { g->toggleAnalytics(); });
    if (GameObject* calibrate = gui.calibrateGO.Get())
        if (auto* b = calibrate->GetComponent<UIButton>()) b->onClick.Add([g] { g->CalibrateAccelerometer(); });
    if (GameObject* close = find("Level_Run/CalibrateInfo/Btn_Close"))
        if (auto* b = close->GetComponent<UIButton>()) b->onClick.Add([g] { g->CloseCalibrateInfo(); });
    if (GameObject* invisible = gui.invisibleButton.Get())
        if (auto* b = invisible->GetComponent<UIButton>()) b->onClick.Add([g] { g->OnInvisibleButton(); });
    if (GameObject* age = find("Age_Check"))
        if (auto* input = age->GetComponentInChildren<UIInput>(true)) {
            input->onChange.Add([] { GameManager::Instance()->AgeCheckChanged(); });
            // Return in the field confirms, as the OK button does once it shows.
            Ref<GameObject> ok = find("Age_Check/Btn_Age_Check_Ok");
            input->onSubmit.Add([ok] {
                // The text may have changed in this very frame: let the button catch up first.
                GameManager::Instance()->AgeCheckChanged();
                // A hidden OK button means the age isn't accepted yet, and then Return does
                // nothing.
                if (GameObject* button = ok.Get(); button && button->ActiveInHierarchy()) UISystem::Click(*button);
            });
        }
}

// Builds the main scene from the bottom up: services, sound, screens, wiring, and Main last
// because it is given the services and the sound manager made before it. A layout that can't be
// read or built makes it return false with the reason in `error`.
bool BuildMain(std::string& error) {
    // The services live on the root object, which keeps itself alive across scene loads.
    GameObject& root = GameObject::Create("Main");
    root.AddComponent<InitializeGamingServices>();
    root.AddComponent<GameManager>();
    root.AddComponent<GameData>();
    root.AddComponent<ScoreManager>();
    GameObject& soundObject = GameObject::Create("SoundManager", &root.transform());
    auto& sound = soundObject.AddComponent<SoundManager>();
    sound.clips = LoadGameClips();
    sound.minPitch = 0.8f;
    sound.maxPitch = 1.2f;

    std::string layoutError;
    auto text = Content::ReadText("ui/main.toml", layoutError);
    // An unreadable file leaves `ui` null just as a failed build does, so one check covers both,
    // and layoutError holds the reason of whichever step failed.
    GameObject* ui = text ? UILayout::Build(*text, Content::PathOf("ui/main.toml").string(), nullptr, layoutError) : nullptr;
    if (!ui) {
        error = layoutError;
        return false;
    }
    // The controls window lies over every screen, so it is built last, under the same root.
    auto controls = Content::ReadText("ui/controls.toml", layoutError);
    if (!controls ||
        !UILayout::Build(*controls, Content::PathOf("ui/controls.toml").string(), &ui->transform(), layoutError)) {
        error = layoutError;
        return false;
    }
    auto& gui = ui->AddComponent<GUIRoot>();
    // Wiring looks objects up by path under `ui`, so the layout must be fully built by now.
    WireScreens(gui, *ui);

    auto& main = root.AddComponent<Main>();
    main.initializeGamingServices = root.GetComponent<InitializeGamingServices>();
    main._soundManager = &sound;
    return true;
}

}  // namespace

// Static state outlives the scenes, so a class that gains some needs its reset called here, or one
// game's values leak into the next. TimeIsPaused is cleared directly; otherwise a game left paused
// would start the next one paused.
void ResetGameStatics() {
    GameManager::ResetStatics();
    Main::ResetStatics();
    SceneManager::ResetStatics();
    GUIRoot::ResetStatics();
    InitializeGamingServices::ResetStatics();
    GameData::ResetStatics();
    ScoreManager::ResetStatics();
    SettingsManager::ResetStatics();
    TimeManager::TimeIsPaused = false;
    Localization::Reset();
}

// Creates no game objects itself; the scene builders registered here do that when their scenes
// load. The reset has to come first because it also clears Localization, and would otherwise drop
// the texts loaded just after it. A text file that can't be loaded only logs a warning and the
// setup goes on.
void SetUpGame() {
    ResetGameStatics();
    std::string error;
    if (auto text = Content::ReadText("localization.toml", error)) {
        if (!Localization::LoadFromToml(*text, Content::PathOf("localization.toml").string(), error))
            Debug::Warning(error);
    } else {
        Debug::Warning(error);
    }
    RegisterSettingsTemplate();
    LevelBuilder::RegisterResources();
    LevelBuilder::RegisterLevelScenes();
    RegisterComponents();
    Scenes::Register("Loader", [](std::string&) {
        GameObject::Create("Loader").AddComponent<LoadMainLevel>();
        // The title mark while the game starts; without it the loader still loads.
        std::string layoutError;
        auto text = Content::ReadText("ui/loader.toml", layoutError);
        if (!text || !UILayout::Build(*text, Content::PathOf("ui/loader.toml").string(), nullptr, layoutError))
            Debug::Warning(layoutError);
        return true;
    });
    Scenes::Register("Main", BuildMain);
    // This scene needs no layout: its builder makes a single bare object and can't fail.
    Scenes::Register(GameManager::EnvironmentScene, [](std::string&) {
        GameObject::Create("Environment");
        return true;
    });
}

void LaunchGame() { Scenes::Load("Loader", LoadMode::Single); }

// Overwrites any age already in the engine's store, and does so before launching so the value is
// there from the first frame. The 120 frames are a fixed count with no test that the title has
// come up, so a longer start-up would need a larger number.
void LaunchToTitle(engine::Engine& engine) {
    engine.Store().SetInt("Age", 30);
    SetUpGame();
    LaunchGame();
    engine.RunFrames(120);
}

// Compares names exactly, case included, and returns the first match if a name occurs twice. The
// -1 also covers a call made before the settings exist, so callers can't tell that from an unknown
// name.
int LevelIndex(std::string_view name) {
    SettingsManager* settings = SettingsManager::Instance();
    if (!settings) return -1;
    for (std::size_t i = 0; i < settings->LevelData.size(); ++i)
        if (settings->LevelData[i].levelName == name) return static_cast<int>(i);
    return -1;
}

}  // namespace tiltmaze
