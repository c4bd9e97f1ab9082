/*
 * Builds a level scene from a definition, and registers the shared templates and one scene per
 * level file. Build makes the camera, then the root and its board, runs the element builders over
 * one LevelBuild, and last gives the root its LevelMain. That order matters, because the builders
 * fill the lists and templates that AddRuntime hands on. A registered scene reads and checks its
 * file when it is loaded, and gets to Build only if both succeed.
 */
#include "level/LevelBuilder.h"

#include <filesystem>

#include "level/BoardFraming.h"
#include "level/BoardLean.h"
#include "level/LevelElementBuilders.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "level/LevelMeshes.h"
#include "level/LevelPieces.h"
#include "platform/Camera.h"
#include "platform/Content.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/Resources.h"
#include "platform/Scenes.h"
#include "platform/ui/Tweens.h"
#include "platform/ui/UISystem.h"
#include "progress/SettingsManager.h"

namespace tiltmaze {

namespace {

using Kind = MeshRenderer::Kind;

// Half the board's extent with its border, as the camera frames it.
Vector3 BoardHalf(const LevelDefinition& d) {
    using namespace LevelPieces;
    // With the default floor 8 wide, x is 4 + kBorder: the outer face of the border, not the edge
    // of the floor.
    return {d.width / 2 + kBorder, kWallHeight, d.depth / 2 + kBorder};
}

// Framed for the portrait design screen, as the level pictures show it; the lean frames it
// anew for a window of another shape.
constexpr float kDesignAspect = UISystem::kCanvasWidth / UISystem::kCanvasHeight;

// The camera comes first: the level runtime adopts it as it wakes.
GameObject& BuildCamera(const LevelDefinition& d) {
    GameObject& camera = GameObject::Create("GameCamera");
    camera.transform().SetPosition(d.cameraPosition);
    Vector3 toCentre = (Vector3::Zero() - d.cameraPosition).Normalized();
    camera.transform().SetRotation(Quaternion::FromToRotation(Vector3::Forward(), toCentre));
    // Comes after the position and rotation, since FrameBoard is given the camera's transform.
    // AddLean passes on the same half extent and aspect, so BoardLean starts from the framing
    // chosen here.
    camera.AddComponent<Camera>().fieldOfView = FrameBoard(camera.transform(), BoardHalf(d), kDesignAspect);
    return camera;
}

void AddLean(GameObject& camera, GameObject& board, const LevelDefinition& d) {
    auto& lean = camera.AddComponent<BoardLean>();
    lean.pivot = &board;
    lean.boardHalf = BoardHalf(d);
    lean.framedAspect = kDesignAspect;
}

// The level runtime, on the root, with what the builders made for it.
void AddRuntime(GameObject& root, GameObject& board, const LevelBuild& build) {
    const LevelDefinition& d = build.level;
    auto& level = root.AddComponent<LevelMain>();
    level.kugelGOs = build.ballStarts;
    level.ballsForWin = d.ballsForWin;
    level._myGrounds = build.grounds;
    level.ballTemplate = build.ballTemplate;
    level.shadowTemplate = build.shadowTemplate;
    level._physicsTransform = &board;
    level.backGroundScale = d.backgroundScale;
    level.flashLight = d.flashLight;
    level.keys = d.keys;
    level.bolts = d.bolts;
    level.gems = d.gems;
}

}  // namespace

void LevelBuilder::RegisterResources() {
    Resources::Register("StartRing", [](GameObject& root) {
        auto& body = root.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        GameObject& ring = GameObject::Create("StartRing", &root.transform());
        // Both radii follow the ball's: 0.25 + 0.02 = 0.27 and 0.25 + 0.15 = 0.40, so a change of
        // kBallRadius carries the ring with it.
        ring.AddComponent<MeshCollider>(RingMesh(kBallRadius + 0.02f, kBallRadius + 0.15f, 0.12f, 16), false);
        auto& look = ring.AddComponent<MeshRenderer>();
        look.kind = Kind::Custom;
        look.mesh = "start ring";
        look.material.color = {0.95f, 0.8f, 0.3f, 1};
    });
    Resources::Register("sparkle", [](GameObject& root) {
        auto& look = root.AddComponent<MeshRenderer>();
        look.kind = Kind::Plane;
        look.mesh = "sparkle";
        look.material.color = {1, 1, 1, 0.9f};
    });
    Resources::Register("circle", [](GameObject& root) {
        auto& look = root.AddComponent<MeshRenderer>();
        look.kind = Kind::Plane;
        look.mesh = "glow";
        look.material.color = {1, 0.95f, 0.8f, 0.6f};
        root.transform().SetLocalScale({3, 1, 3});
        auto& grow = root.AddComponent<TweenScale>();
        // Equal to the scale set on the root above, so the glow does not jump when the tween
        // begins; it ends ten times as wide after 1.5 seconds.
        grow.from = {3, 1, 3};
        grow.to = {30, 1, 30};
        grow.duration = 1.5f;
        grow.ignoreTimeScale = false;
    });
}

void LevelBuilder::Build(const LevelDefinition& d) {
    GameObject& camera = BuildCamera(d);
    GameObject& root = GameObject::Create("Level");
    GameObject& board = GameObject::Create("Board", &root.transform());
    AddLean(camera, board, d);
    // Keeps references to the definition and the board's transform, so both must last until
    // AddRuntime is done.
    LevelBuild build{d, board.transform()};
    for (ElementBuilder element : LevelElementBuilders()) element(build);
    AddRuntime(root, board, build);
}

void LevelBuilder::RegisterLevelScenes() {
    std::error_code ec;
    std::filesystem::path dir = Content::PathOf("levels");
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception, and no level scene is registered.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".toml") continue;
        std::string name = entry.path().stem().string();
        // The name is captured by value because the scene function runs long after this loop's
        // variable is gone.
        Scenes::Register(name, [name](std::string& error) {
            std::string relative = "levels/" + name + ".toml";
            auto text = Content::ReadText(relative, error);
            if (!text) return false;
            SettingsManager* settings = SettingsManager::Instance();
            int palette = settings ? static_cast<int>(settings->colors.size()) : 0;
            auto level = LevelFile::Parse(*text, Content::PathOf(relative).string(), palette, error);
            if (!level) return false;
            // The scene is registered under the file's stem, so the level must carry the same
            // name: a.toml holding a level named "b" fails here, before Build has created
            // anything.
            if (level->name != name) {
                error = Content::PathOf(relative).string() + ": the file is named " + name + " but the level says \"" +
                        level->name + "\"";
                return false;
            }
            Build(*level);
            return true;
        });
    }
}

}  // namespace tiltmaze
