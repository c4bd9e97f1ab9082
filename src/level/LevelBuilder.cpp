#include "level/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "level/ArrowIn.h"
#include "level/ArrowOut.h"
#include "level/BoardFraming.h"
#include "level/BoardLean.h"
#include "level/Bolt.h"
#include "level/BoltRoot.h"
#include "level/DiamondRoot.h"
#include "level/Diamond.h"
#include "level/HoleColliders.h"
#include "level/IceCollision.h"
#include "level/KeyCollision.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "level/Lock.h"
#include "level/MoveSound.h"
#include "level/TeleportCollision.h"
#include "level/TeleportRoot.h"
#include "level/y_rotater.h"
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

using Def = LevelDefinition;
using Kind = MeshRenderer::Kind;

constexpr float kWallHeight = 0.5f;
constexpr float kBorder = 0.3f;

Vector3 On(Def::Point p, float y = 0) { return {p.x, y, p.z}; }

GameObject& Make(const char* name, Transform& parent, Vector3 at, Kind look = Kind::Box, Color color = Color::White()) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.kind = look;
    r.material.color = color;
    return go;
}

BoxCollider& Box(GameObject& go, Vector3 size, bool trigger, float friction = 0.6f, float bounce = 0) {
    auto& box = go.AddComponent<BoxCollider>(size);
    box.SetTrigger(trigger);
    PhysicMaterial m;
    m.dynamicFriction = friction;
    m.bounciness = bounce;
    box.SetMaterial(m);
    return box;
}

CylinderCollider& Cylinder(GameObject& go, float radius, float height, bool trigger) {
    auto& c = go.AddComponent<CylinderCollider>(radius, height);
    c.SetTrigger(trigger);
    return c;
}

// A bar from one board point to another, lying on the floor.
GameObject& Bar(const char* name, Transform& parent, const Def::Segment& s, Color color) {
    float dx = s.to.x - s.from.x, dz = s.to.z - s.from.z;
    float length = std::sqrt(dx * dx + dz * dz) + s.thickness;
    GameObject& go = Make(name, parent, {(s.from.x + s.to.x) / 2, s.height / 2, (s.from.z + s.to.z) / 2}, Kind::Box, color);
    go.transform().SetLocalRotation(Quaternion::Euler(0, std::atan2(dx, dz) * Mathf::Rad2Deg, 0));
    go.transform().SetLocalScale({s.thickness, s.height, length});
    return go;
}

std::shared_ptr<Mesh> RingMesh(float inner, float outer, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "start ring";
    for (int i = 0; i < segments; ++i) {
        float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        for (float y : {0.0f, height}) {
            mesh->vertices.push_back({inner * c, y, inner * s});
            mesh->vertices.push_back({outer * c, y, outer * s});
        }
    }
    auto v = [](int seg, int k, int segments) { return static_cast<std::uint32_t>((seg % segments) * 4 + k); };
    for (int i = 0; i < segments; ++i) {
        // Per segment: 0 inner low, 1 outer low, 2 inner high, 3 outer high.
        const int quads[4][4] = {{2, 3, 3, 2}, {0, 1, 1, 0}, {0, 2, 2, 0}, {1, 3, 3, 1}};
        for (auto& q : quads) {
            std::uint32_t a = v(i, q[0], segments), b = v(i, q[1], segments), c = v(i + 1, q[2], segments),
                          d = v(i + 1, q[3], segments);
            mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, d});
        }
    }
    return mesh;
}

// A resting hole's cup: a cone from the board's surface down to its point, with a flat lip
// around it that stands in for the floor the ball ignores while it is in the hole. From
// the point every way is uphill, so a ball settles there and leaves only over the rim.
std::shared_ptr<Mesh> CupMesh(float radius) {
    constexpr int kSegments = 24;
    constexpr float kLip = 0.3f;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "rest cup";
    mesh->vertices.push_back({0, -LevelBuilder::kRestCupSlope * radius, 0});
    for (int i = 0; i < kSegments; ++i) {
        float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(kSegments);
        float c = std::cos(a), s = std::sin(a);
        mesh->vertices.push_back({radius * c, 0, radius * s});
        mesh->vertices.push_back({(radius + kLip) * c, 0, (radius + kLip) * s});
    }
    auto rim = [](int i) { return static_cast<std::uint32_t>(1 + (i % kSegments) * 2); };
    for (int i = 0; i < kSegments; ++i)
        mesh->indices.insert(mesh->indices.end(),
                             {0, rim(i + 1), rim(i), rim(i), rim(i) + 1, rim(i + 1) + 1, rim(i), rim(i + 1) + 1, rim(i + 1)});
    return mesh;
}

}  // namespace

void LevelBuilder::RegisterResources() {
    Resources::Register("StartRing", [](GameObject& root) {
        auto& body = root.AddComponent<Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        GameObject& ring = GameObject::Create("StartRing", &root.transform());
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
        grow.from = {3, 1, 3};
        grow.to = {30, 1, 30};
        grow.duration = 1.5f;
        grow.ignoreTimeScale = false;
    });
}

bool LevelBuilder::Build(const LevelDefinition& d, std::string& error) {
    (void)error;
    // The camera first: the level runtime adopts it as it wakes.
    GameObject& camera = GameObject::Create("GameCamera");
    camera.transform().SetPosition(d.cameraPosition);
    camera.transform().SetRotation(Quaternion::FromToRotation(Vector3::Forward(), (Vector3::Zero() - d.cameraPosition).Normalized()));
    // Framed for the portrait design screen, as the level pictures show it; the lean frames
    // it anew for a window of another shape.
    const Vector3 half{d.width / 2 + kBorder, kWallHeight, d.depth / 2 + kBorder};
    const float designAspect = UISystem::kCanvasWidth / UISystem::kCanvasHeight;
    camera.AddComponent<Camera>().fieldOfView = FrameBoard(camera.transform(), half, designAspect);

    GameObject& root = GameObject::Create("Level");
    GameObject& board = GameObject::Create("Board", &root.transform());
    Transform& b = board.transform();
    auto& lean = camera.AddComponent<BoardLean>();
    lean.pivot = &board;
    lean.boardHalf = half;
    lean.framedAspect = designAspect;

    GameObject& floor = Make("Floor", b, {0, -0.25f, 0}, Kind::Box, {0.76f, 0.6f, 0.42f, 1});
    floor.SetTag("Ground");
    floor.transform().SetLocalScale({d.width, 0.5f, d.depth});
    auto& floorBox = Box(floor, Vector3::One(), false, kFloorFriction);

    auto wall = [&](const Def::Segment& s) {
        GameObject& w = Bar("Wall", b, s, {0.55f, 0.38f, 0.22f, 1});
        w.SetTag("Walls");
        Box(w, Vector3::One(), false, 0.4f, kWallBounce);
    };
    if (d.border) {
        float hw = d.width / 2 + kBorder / 2, hd = d.depth / 2 + kBorder / 2;
        wall({{-hw, -hd}, {hw, -hd}, kBorder, kWallHeight});
        wall({{-hw, hd}, {hw, hd}, kBorder, kWallHeight});
        wall({{-hw, -hd}, {-hw, hd}, kBorder, kWallHeight});
        wall({{hw, -hd}, {hw, hd}, kBorder, kWallHeight});
    }
    for (const auto& w : d.walls) wall(w);

    // Everything that drops off the board ends in the catch-all volume below it.
    GameObject& bottom = GameObject::Create("Bottom", &b);
    bottom.transform().SetLocalPosition({0, -4, 0});
    Box(bottom, {d.width + 30, 1, d.depth + 30}, true);
    bottom.AddComponent<Game_BottomCollider>();
    float edgeX = d.width / 2 + kBorder + 2, edgeZ = d.depth / 2 + kBorder + 2;
    // Their tops a little below the floor: a ball that rolls off flies clear of the edge
    // before it is slowed, and is seen falling beside the board.
    for (Vector3 at : {Vector3{-edgeX, -1.4f, 0}, Vector3{edgeX, -1.4f, 0}, Vector3{0, -1.4f, -edgeZ}, Vector3{0, -1.4f, edgeZ}}) {
        GameObject& zone = GameObject::Create("FallZone", &b);
        zone.transform().SetLocalPosition(at);
        Box(zone, {std::fabs(at.x) > 0 ? 4.0f : d.width + 10, 1.5f, std::fabs(at.z) > 0 ? 4.0f : d.depth + 10}, true);
        zone.AddComponent<Game_FellDown>();
    }

    for (const auto& h : d.holes) {
        GameObject& hole = Make("Hole", b, On(h.at, 0.01f), Kind::Cylinder, {0.05f, 0.04f, 0.03f, 1});
        hole.transform().SetLocalScale({2 * h.radius, 0.02f, 2 * h.radius});
        // The ball drops once its centre is well over the hole, not when it grazes the rim.
        Cylinder(hole, 0.5f * 0.55f, 2.0f, true);
        hole.AddComponent<Game_HoleCollider>();
    }
    for (const auto& h : d.winHoles) {
        GameObject& hole = Make("WinHole", b, On(h.at, 0.01f), Kind::Cylinder, {0.2f, 0.5f, 0.25f, 1});
        hole.transform().SetLocalScale({2 * h.radius, 0.02f, 2 * h.radius});
        Cylinder(hole, 0.5f * 0.55f, 2.0f, true);
        hole.AddComponent<Game_WinHoleCollider>();
        GameObject& target = GameObject::Create("Target", &b);
        target.transform().SetLocalPosition(On(h.at, -1.5f));
        Box(target, {2 * h.radius + 1, 0.6f, 2 * h.radius + 1}, true);
        target.AddComponent<Game_TargetCollider>();
    }
    for (const auto& z : d.restingZones) {
        GameObject& zone = Make("RestingZone", b, On(z.at, 0.25f), Kind::Plane, {0.4f, 0.6f, 0.9f, 0.5f});
        Box(zone, {z.width, 0.5f, z.depth}, true);
        zone.AddComponent<Resting>();
    }
    for (const auto& h : d.restingHoles) {
        GameObject& hole = Make("RestingHole", b, On(h.at, 0.01f), Kind::Cylinder, {0.3f, 0.45f, 0.8f, 1});
        hole.transform().SetLocalScale({2 * h.radius, 0.02f, 2 * h.radius});
        Cylinder(hole, 0.5f * 0.55f, 2.0f, true);
        GameObject& cup = GameObject::Create("Cup", &b);
        cup.transform().SetLocalPosition(On(h.at, 0));
        auto& cupMesh = cup.AddComponent<MeshCollider>(CupMesh(h.radius), false);
        PhysicMaterial m;
        m.dynamicFriction = kFloorFriction;
        cupMesh.SetMaterial(m);
        hole.AddComponent<RestingHole>()._myRB = &cupMesh;
    }
    for (const auto& c : d.checkpoints) {
        GameObject& marker = Make("Checkpoint", b, On(c.at, 0.25f), Kind::Plane, {0.9f, 0.9f, 0.3f, 0.4f});
        Box(marker, {c.width, 0.5f, c.depth}, true);
        marker.AddComponent<LastGoodPosition>();
    }
    for (const auto& p : d.deactivators) {
        GameObject& marker = GameObject::Create("Deactivator", &b);
        marker.SetTag("Deactivator");
        marker.transform().SetLocalPosition(On(p, 0.25f));
    }

    if (!d.locks.empty()) {
        GameObject& keyRoot = GameObject::Create("keyRoot", &b);
        for (const auto& l : d.locks) {
            GameObject& lockObject = GameObject::Create(l.id.empty() ? "Lock" : l.id.c_str(), &keyRoot.transform());
            GameObject& barrier = Bar("Barrier", lockObject.transform(), l.barrier, {0.7f, 0.2f, 0.2f, 1});
            auto& barrierBox = Box(barrier, Vector3::One(), false, 0.4f, kWallBounce);
            auto& open = barrier.AddComponent<TweenScale>();
            open.from = barrier.transform().LocalScale();
            open.to = {open.from.x, 0.01f, open.from.z};
            open.duration = 0.6f;
            open.ignoreTimeScale = false;
            open.SetEnabled(false);
            for (const auto& k : l.keys) {
                GameObject& key = Make("Key", lockObject.transform(), On(k, 0.25f), Kind::Custom, {1, 0.85f, 0.2f, 1});
                key.GetComponent<MeshRenderer>()->mesh = "key";
                key.AddComponent<SphereCollider>(0.25f).SetTrigger(true);
                auto& vanish = key.AddComponent<TweenScale>();
                vanish.from = Vector3::One();
                vanish.to = {0.01f, 0.01f, 0.01f};
                vanish.duration = 0.3f;
                vanish.ignoreTimeScale = false;
                vanish.SetEnabled(false);
                key.AddComponent<KeyCollision>();
            }
            auto& lock = lockObject.AddComponent<Lock>();
            lock._tween = &open;
            lock._coll = &barrierBox;
        }
    }

    if (!d.boltList.empty()) {
        GameObject& group = GameObject::Create("Bolts", &b);
        for (const auto& bd : d.boltList) {
            GameObject& bolt = Bar("Bolt", group.transform(), bd.barrier, {0.5f, 0.7f, 1, 1});
            Box(bolt, Vector3::One(), true);
            auto& component = bolt.AddComponent<Bolt>();
            component.interval = bd.interval;
            component.permanent = bd.permanent;
            component.startZero = bd.startZero;
        }
        group.AddComponent<BoltRoot>();
    }

    if (!d.diamonds.empty()) {
        GameObject& group = GameObject::Create("Diamonds", &b);
        for (const auto& p : d.diamonds) {
            GameObject& gem = Make("Diamond", group.transform(), On(p, 0.25f), Kind::Custom);
            gem.GetComponent<MeshRenderer>()->mesh = "diamond";
            gem.AddComponent<CylinderCollider>(0.22f, 0.5f);
            gem.AddComponent<Diamond>();
        }
        GameObject& lockObject = Bar("DiamondLock", b, *d.diamondLock, {0.6f, 0.3f, 0.8f, 1});
        auto& lockBox = Box(lockObject, Vector3::One(), false, 0.4f, kWallBounce);
        auto& open = lockObject.AddComponent<TweenScale>();
        open.from = lockObject.transform().LocalScale();
        open.to = {open.from.x, 0.01f, open.from.z};
        open.duration = 0.6f;
        open.ignoreTimeScale = false;
        open.SetEnabled(false);
        auto& root = group.AddComponent<DiamondRoot>();
        root._tweenScale = &open;
        root._coll = &lockBox;
    }

    if (!d.teleporters.empty()) {
        GameObject& group = GameObject::Create("Teleporters", &b);
        std::map<std::string, TeleportCollision*> byId;
        std::vector<std::pair<TeleportCollision*, std::string>> targets;
        for (const auto& t : d.teleporters) {
            GameObject& port = Make(t.id.c_str(), group.transform(), On(t.at, 0.01f), Kind::Cylinder, {0.3f, 0.9f, 0.9f, 1});
            Cylinder(port, 0.2f, 0.5f, true);
            GameObject& sprite = Make("Sprite", port.transform(), {0, 0.02f, 0}, Kind::Plane, {0.6f, 1, 1, 0.8f});
            GameObject& mount = GameObject::Create("Mount", &group.transform());
            mount.transform().SetLocalPosition(On(t.mount, kBallRadius));
            auto& tp = port.AddComponent<TeleportCollision>();
            tp.sprite = &sprite;
            tp.mount = &mount;
            tp.randomTarget = t.randomTarget;
            tp.startOffset = t.startOffset;
            byId[t.id] = &tp;
            if (!t.target.empty()) targets.emplace_back(&tp, t.target);
        }
        for (auto& [tp, id] : targets) tp->_myTarget = byId[id];
        group.AddComponent<TeleportRoot>();
    }

    for (const auto& a : d.ice) {
        GameObject& ice = Make("Ice", b, On(a.at, 0.01f), Kind::Plane, {0.8f, 0.95f, 1, 0.8f});
        auto& box = Box(ice, {a.width, 0.6f, a.depth}, true);
        ice.AddComponent<IceCollision>()._coll = &box;
    }

    for (const auto& g : d.gates) {
        GameObject& gate = Bar("Gate", b, g.barrier, {0.9f, 0.6f, 0.2f, 1});
        auto& gateBox = Box(gate, Vector3::One(), false, 0.4f, kWallBounce);
        // The entry volume lies on the side balls may come from, as wide as the gate.
        Vector3 side = g.from == "+x" ? Vector3{1, 0, 0} : g.from == "-x" ? Vector3{-1, 0, 0}
                     : g.from == "+z" ? Vector3{0, 0, 1} : Vector3{0, 0, -1};
        Vector3 mid = gate.transform().LocalPosition();
        GameObject& entry = GameObject::Create("GateEntry", &b);
        entry.transform().SetLocalPosition(mid + side * (g.barrier.thickness / 2 + 0.35f));
        entry.transform().SetLocalRotation(gate.transform().LocalRotation());
        Vector3 s = gate.transform().LocalScale();
        auto& entryBox = Box(entry, {std::max(s.x, 0.6f), s.y, s.z}, true);
        // Painted on the entry side, pointing the way balls may pass.
        GameObject& arrow = Make("GateArrow", b, {entry.transform().LocalPosition().x, 0, entry.transform().LocalPosition().z},
                                 Kind::Custom, gate.GetComponent<MeshRenderer>()->material.color);
        arrow.GetComponent<MeshRenderer>()->mesh = "arrow";
        arrow.transform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Forward(), -side));
        auto& in = entry.AddComponent<ArrowIn>();
        auto& out = gate.AddComponent<ArrowOut>();
        in.otherCollider = &gateBox;
        out.otherCollider = &entryBox;
    }

    for (const auto& dec : d.decorations) {
        GameObject& deco = Make("Decoration", b, On(dec.at, 0.3f), Kind::Custom, {0.9f, 0.5f, 0.6f, 1});
        deco.GetComponent<MeshRenderer>()->mesh = dec.kind.empty() ? "spinner" : dec.kind;
        deco.AddComponent<y_rotater>().rotateSpeed = dec.rotateSpeed;
    }

    // The ball and its shadow are templates of this level.
    GameObject& ballTemplate = GameObject::CreateTemplate("Ball");
    auto& ballCollider = ballTemplate.AddComponent<SphereCollider>(kBallRadius);
    PhysicMaterial glass;
    glass.dynamicFriction = 0.3f;
    glass.bounciness = kBallBounce;
    ballCollider.SetMaterial(glass);
    auto& body = ballTemplate.AddComponent<Rigidbody>();
    body.SetMass(kBallMass);
    body.SetContinuousCollision(true);
    ballTemplate.AddComponent<MeshRenderer>().kind = Kind::Sphere;
    ballTemplate.transform().SetLocalScale(Vector3::One());
    GameObject& listener = GameObject::Create("RollSound", &ballTemplate.transform());
    listener.AddComponent<SphereCollider>(kBallRadius + 0.05f).SetTrigger(true);
    listener.AddComponent<_s_MoveSound>()._sphere = &body;
    GameObject& shadowTemplate = GameObject::CreateTemplate("Shadow");
    auto& shadowLook = shadowTemplate.AddComponent<MeshRenderer>();
    shadowLook.kind = Kind::Plane;
    shadowLook.mesh = "shadow";
    shadowLook.material.color = {0, 0, 0, 0.35f};

    std::vector<Ref<GameObject>> placeholders;
    for (const auto& p : d.balls) {
        GameObject& place = GameObject::Create("BallStart", &b);
        place.transform().SetLocalPosition(On(p, kBallRadius));
        placeholders.emplace_back(&place);
    }

    auto& level = root.AddComponent<LevelMain>();
    level.kugelGOs = placeholders;
    level.ballsForWin = d.ballsForWin;
    level._myGrounds = {&floorBox};
    level.ballTemplate = &ballTemplate;
    level.shadowTemplate = &shadowTemplate;
    level._physicsTransform = &board;
    level.backGroundScale = d.backgroundScale;
    level.flashLight = d.flashLight;
    level.keys = d.keys;
    level.bolts = d.bolts;
    level.gems = d.gems;
    return true;
}

void LevelBuilder::RegisterLevelScenes() {
    std::error_code ec;
    std::filesystem::path dir = Content::PathOf("levels");
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".toml") continue;
        std::string name = entry.path().stem().string();
        Scenes::Register(name, [name](std::string& error) {
            std::string relative = "levels/" + name + ".toml";
            auto text = Content::ReadText(relative, error);
            if (!text) return false;
            SettingsManager* settings = SettingsManager::Instance();
            int palette = settings ? static_cast<int>(settings->colors.size()) : 0;
            auto level = LevelFile::Parse(*text, Content::PathOf(relative).string(), palette, error);
            if (!level) return false;
            if (level->name != name) {
                error = Content::PathOf(relative).string() + ": the file is named " + name + " but the level says \"" +
                        level->name + "\"";
                return false;
            }
            return Build(*level, error);
        });
    }
}

}  // namespace tiltmaze
