/*
 * Turns each list of a level definition into objects under the board, giving them their look,
 * colliders and game component. Most builders finish their element themselves, wiring it by
 * pointer: a lock to its barrier, a gate to its entry volume, a teleporter to its target. The
 * floor and ball builders also leave results in LevelBuild, which the level runtime receives
 * afterwards. Where elements share a group with a root component, that component is added after
 * the members, so they are already in place beneath it. A level without locks, bolts, diamonds or
 * teleporters gets no group object for them.
 */
#include "level/LevelElementBuilders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "level/ArrowIn.h"
#include "level/ArrowOut.h"
#include "level/Bolt.h"
#include "level/BoltRoot.h"
#include "level/Diamond.h"
#include "level/DiamondRoot.h"
#include "level/HoleColliders.h"
#include "level/IceCollision.h"
#include "level/KeyCollision.h"
#include "level/LevelBuilder.h"
#include "level/LevelMeshes.h"
#include "level/LevelPieces.h"
#include "level/Lock.h"
#include "level/MoveSound.h"
#include "level/TeleportCollision.h"
#include "level/TeleportRoot.h"
#include "level/y_rotater.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "platform/ui/Tweens.h"

namespace tiltmaze {

namespace {

using namespace LevelPieces;
using Def = LevelDefinition;
using Kind = MeshRenderer::Kind;

// The board itself.

void Wall(Transform& board, const Def::Segment& s) {
    GameObject& w = Bar("Wall", board, s, {0.55f, 0.38f, 0.22f, 1});
    w.SetTag("Walls");
    // A unit box, because the bar's own scale already gives it the segment's size; passing the
    // real size here would apply it twice.
    Box(w, Vector3::One(), false, 0.4f, LevelBuilder::kWallBounce);
}

// One box, so that balls never hop at seams.
void BuildFloor(LevelBuild& build) {
    const Def& d = build.level;
    // The centre lies half the 0.5 thickness down, which puts the top at -0.25 + 0.25 = 0, the
    // height that element positions are measured from.
    GameObject& floor = Make("Floor", build.board, {0, -0.25f, 0}, Kind::Box, {0.76f, 0.6f, 0.42f, 1});
    floor.SetTag("Ground");
    floor.transform().SetLocalScale({d.width, 0.5f, d.depth});
    build.grounds.emplace_back(&Box(floor, Vector3::One(), false, LevelBuilder::kFloorFriction));
}

void BuildBorder(LevelBuild& build) {
    const Def& d = build.level;
    if (!d.border) return;
    // These are the centre lines of the border walls. For a floor 8 wide the line is at 4 +
    // kBorder / 2, so the wall's inner face falls at 4, flush with the floor's edge.
    float hw = d.width / 2 + kBorder / 2, hd = d.depth / 2 + kBorder / 2;
    Wall(build.board, {{-hw, -hd}, {hw, -hd}, kBorder, kWallHeight});
    Wall(build.board, {{-hw, hd}, {hw, hd}, kBorder, kWallHeight});
    Wall(build.board, {{-hw, -hd}, {-hw, hd}, kBorder, kWallHeight});
    Wall(build.board, {{hw, -hd}, {hw, hd}, kBorder, kWallHeight});
}

void BuildWalls(LevelBuild& build) {
    for (const auto& w : build.level.walls) Wall(build.board, w);
}

// Everything that drops off the board ends in the catch-all volume below it.
void BuildBottom(LevelBuild& build) {
    const Def& d = build.level;
    GameObject& bottom = GameObject::Create("Bottom", &build.board);
    bottom.transform().SetLocalPosition({0, -4, 0});
    // Reaches 15 beyond the floor on every side, so a ball flying off sideways still lands in it:
    // a floor 8 wide gets a volume 38 wide. It spans heights -4.5 to -3.5, below the targets and
    // the fall zones.
    Box(bottom, {d.width + 30, 1, d.depth + 30}, true);
    bottom.AddComponent<Game_BottomCollider>();
}

// Their tops a little below the floor: a ball that rolls off flies clear of the edge before
// it is slowed, and is seen falling beside the board.
void BuildFallZones(LevelBuild& build) {
    const Def& d = build.level;
    // The extra 2 is half the zones' 4 metre breadth, so each zone begins right at the border's
    // outer line. kBorder is counted even when the level has no border.
    float edgeX = d.width / 2 + kBorder + 2, edgeZ = d.depth / 2 + kBorder + 2;
    const Vector3 zones[] = {{-edgeX, -1.4f, 0}, {edgeX, -1.4f, 0}, {0, -1.4f, -edgeZ}, {0, -1.4f, edgeZ}};
    for (Vector3 at : zones) {
        GameObject& zone = GameObject::Create("FallZone", &build.board);
        zone.transform().SetLocalPosition(at);
        // The nonzero coordinate tells which edge the zone serves: 4 across that edge, and along
        // it the floor's size plus 5 at either end. On an 8 by 12 floor the side zones are 4 by 22
        // and the other two 18 by 4. The height of 1.5 around -1.4 puts the top at -0.65.
        Box(zone, {std::fabs(at.x) > 0 ? 4.0f : d.width + 10, 1.5f, std::fabs(at.z) > 0 ? 4.0f : d.depth + 10}, true);
        zone.AddComponent<Game_FellDown>();
    }
}

// Holes and areas.

// A hole's disc; the ball drops once its centre is well over the hole, not when it grazes the rim.
GameObject& HoleDisc(const char* name, Transform& board, const Def::Hole& h, Color color) {
    GameObject& hole = Make(name, board, On(h.at, 0.01f), Kind::Cylinder, color);
    hole.transform().SetLocalScale({2 * h.radius, 0.02f, 2 * h.radius});
    // Sizes here are multiplied by the disc's scale. A radius of 0.5 would match the visible disc,
    // and the factor 0.55 shrinks it: a hole of radius 0.35 has scale 0.7, so its trigger radius
    // is 0.275 * 0.7 = 0.1925. The height shrinks by 0.02 too, leaving a thin slice at floor level
    // that only the underside of a ball can touch.
    Cylinder(hole, 0.5f * 0.55f, 2.0f, true);
    return hole;
}

void BuildHoles(LevelBuild& build) {
    for (const auto& h : build.level.holes)
        HoleDisc("Hole", build.board, h, {0.05f, 0.04f, 0.03f, 1}).AddComponent<Game_HoleCollider>();
}

// A win hole, with the target volume below it.
void BuildWinHoles(LevelBuild& build) {
    for (const auto& h : build.level.winHoles) {
        HoleDisc("WinHole", build.board, h, {0.2f, 0.5f, 0.25f, 1}).AddComponent<Game_WinHoleCollider>();
        GameObject& target = GameObject::Create("Target", &build.board);
        target.transform().SetLocalPosition(On(h.at, -1.5f));
        // Half a metre wider than the hole on each side, to catch a ball that drifts as it falls;
        // radius 0.35 gives 1.7. It spans -1.8 to -1.2, so a ball dropping through meets it well
        // before the bottom volume.
        Box(target, {2 * h.radius + 1, 0.6f, 2 * h.radius + 1}, true);
        target.AddComponent<Game_TargetCollider>();
    }
}

void BuildRestingZones(LevelBuild& build) {
    for (const auto& z : build.level.restingZones) {
        GameObject& zone = Make("RestingZone", build.board, On(z.at, 0.25f), Kind::Plane, {0.4f, 0.6f, 0.9f, 0.5f});
        // Centred at 0.25 and 0.5 high, the volume runs from the floor to 0.5, the full height of
        // a ball lying on the board. Checkpoints use the same heights.
        Box(zone, {z.width, 0.5f, z.depth}, true);
        zone.AddComponent<Resting>();
    }
}

// A resting hole and the cup sunk below it.
void BuildRestingHoles(LevelBuild& build) {
    for (const auto& h : build.level.restingHoles) {
        GameObject& hole = HoleDisc("RestingHole", build.board, h, {0.3f, 0.45f, 0.8f, 1});
        // The cup is a child of the board, not of the hole: the disc's scale, 0.02 in height,
        // would flatten the mesh. It is solid, while the disc above it is only a trigger.
        GameObject& cup = GameObject::Create("Cup", &build.board);
        cup.transform().SetLocalPosition(On(h.at, 0));
        auto& cupMesh = cup.AddComponent<MeshCollider>(CupMesh(h.radius), false);
        PhysicMaterial m;
        m.dynamicFriction = LevelBuilder::kFloorFriction;
        cupMesh.SetMaterial(m);
        hole.AddComponent<RestingHole>()._myRB = &cupMesh;
    }
}

void BuildCheckpoints(LevelBuild& build) {
    for (const auto& c : build.level.checkpoints) {
        GameObject& marker = Make("Checkpoint", build.board, On(c.at, 0.25f), Kind::Plane, {0.9f, 0.9f, 0.3f, 0.4f});
        Box(marker, {c.width, 0.5f, c.depth}, true);
        marker.AddComponent<LastGoodPosition>();
    }
}

void BuildDeactivators(LevelBuild& build) {
    for (const auto& p : build.level.deactivators) {
        // Just a tagged position at the height of a resting ball's centre; it gets no collider or
        // component, so the tag is what identifies it.
        GameObject& marker = GameObject::Create("Deactivator", &build.board);
        marker.SetTag("Deactivator");
        marker.transform().SetLocalPosition(On(p, 0.25f));
    }
}

// Barriers and what opens them.

// A barrier's opening: it sinks into the board when enabled.
TweenScale& AddOpening(GameObject& barrier) {
    auto& open = barrier.AddComponent<TweenScale>();
    // Read from the barrier as it stands, so the bar must have its final size before this call.
    // Only the height changes: a barrier 0.5 high goes to 0.01 in 0.6 seconds, keeping its length
    // and thickness.
    open.from = barrier.transform().LocalScale();
    open.to = {open.from.x, 0.01f, open.from.z};
    open.duration = 0.6f;
    open.ignoreTimeScale = false;
    // Left off so the barrier stays shut until its lock switches the tween on.
    open.SetEnabled(false);
    return open;
}

void BuildKey(Transform& lock, Def::Point at) {
    GameObject& key = Make("Key", lock, On(at, 0.25f), Kind::Custom, {1, 0.85f, 0.2f, 1});
    key.GetComponent<MeshRenderer>()->mesh = "key";
    key.AddComponent<SphereCollider>(0.25f).SetTrigger(true);
    auto& vanish = key.AddComponent<TweenScale>();
    vanish.from = Vector3::One();
    vanish.to = {0.01f, 0.01f, 0.01f};
    vanish.duration = 0.3f;
    vanish.ignoreTimeScale = false;
    vanish.SetEnabled(false);
    // Added after the tween, because KeyCollision::Awake looks for a TweenScale on its own object
    // and keeps what it finds.
    key.AddComponent<KeyCollision>();
}

void BuildLock(Transform& keyRoot, const Def::Lock& l) {
    GameObject& lockObject = GameObject::Create(l.id.empty() ? "Lock" : l.id.c_str(), &keyRoot);
    GameObject& barrier = Bar("Barrier", lockObject.transform(), l.barrier, {0.7f, 0.2f, 0.2f, 1});
    auto& barrierBox = Box(barrier, Vector3::One(), false, 0.4f, LevelBuilder::kWallBounce);
    auto& open = AddOpening(barrier);
    for (const auto& k : l.keys) BuildKey(lockObject.transform(), k);
    // Added once the barrier and keys are under the lock object, then given the barrier's tween
    // and collider, the two things that keep the way shut.
    auto& lock = lockObject.AddComponent<Lock>();
    lock._tween = &open;
    lock._coll = &barrierBox;
}

void BuildLocks(LevelBuild& build) {
    if (build.level.locks.empty()) return;
    GameObject& keyRoot = GameObject::Create("keyRoot", &build.board);
    for (const auto& l : build.level.locks) BuildLock(keyRoot.transform(), l);
}

void BuildBolts(LevelBuild& build) {
    if (build.level.boltList.empty()) return;
    GameObject& group = GameObject::Create("Bolts", &build.board);
    for (const auto& bd : build.level.boltList) {
        GameObject& bolt = Bar("Bolt", group.transform(), bd.barrier, {0.5f, 0.7f, 1, 1});
        // A trigger, unlike the lock barriers and gates: a bolt notices a ball without physically
        // stopping it.
        Box(bolt, Vector3::One(), true);
        auto& component = bolt.AddComponent<Bolt>();
        component.interval = bd.interval;
        component.permanent = bd.permanent;
        component.startZero = bd.startZero;
    }
    group.AddComponent<BoltRoot>();
}

// The diamonds and the [diamond_lock] barrier ("DiamondLock") their pairs open.
void BuildDiamonds(LevelBuild& build) {
    const Def& d = build.level;
    if (d.diamonds.empty()) return;
    GameObject& group = GameObject::Create("Diamonds", &build.board);
    for (const auto& p : d.diamonds) {
        GameObject& gem = Make("Diamond", group.transform(), On(p, 0.25f), Kind::Custom);
        gem.GetComponent<MeshRenderer>()->mesh = "diamond";
        gem.AddComponent<CylinderCollider>(0.22f, 0.5f);
        gem.AddComponent<Diamond>();
    }
    // Dereferenced directly, so a level that has diamonds must also define a diamond lock. Without
    // diamonds the early return skips the barrier, even if one is defined.
    GameObject& lockObject = Bar("DiamondLock", build.board, *d.diamondLock, {0.6f, 0.3f, 0.8f, 1});
    auto& lockBox = Box(lockObject, Vector3::One(), false, 0.4f, LevelBuilder::kWallBounce);
    auto& open = AddOpening(lockObject);
    auto& root = group.AddComponent<DiamondRoot>();
    root._tweenScale = &open;
    root._coll = &lockBox;
}

TeleportCollision& BuildTeleporter(Transform& group, const Def::Teleporter& t) {
    GameObject& port = Make(t.id.c_str(), group, On(t.at, 0.01f), Kind::Cylinder, {0.3f, 0.9f, 0.9f, 1});
    Cylinder(port, 0.2f, 0.5f, true);
    GameObject& sprite = Make("Sprite", port.transform(), {0, 0.02f, 0}, Kind::Plane, {0.6f, 1, 1, 0.8f});
    // A sibling of the port, so its position is in the same coordinates as the port's own. The
    // ball radius as height lets an arriving ball rest on the floor instead of inside it.
    GameObject& mount = GameObject::Create("Mount", &group);
    mount.transform().SetLocalPosition(On(t.mount, LevelBuilder::kBallRadius));
    auto& tp = port.AddComponent<TeleportCollision>();
    tp.sprite = &sprite;
    tp.mount = &mount;
    tp.randomTarget = t.randomTarget;
    tp.startOffset = t.startOffset;
    return tp;
}

// Every teleporter, then each one's target by id.
void BuildTeleporters(LevelBuild& build) {
    if (build.level.teleporters.empty()) return;
    GameObject& group = GameObject::Create("Teleporters", &build.board);
    std::map<std::string, TeleportCollision*> byId;
    std::vector<std::pair<TeleportCollision*, std::string>> targets;
    for (const auto& t : build.level.teleporters) {
        TeleportCollision& tp = BuildTeleporter(group.transform(), t);
        byId[t.id] = &tp;
        if (!t.target.empty()) targets.emplace_back(&tp, t.target);
    }
    // A second pass, because a teleporter may name one listed after it: if "a" targets "b", "b"
    // does not exist yet while "a" is built. An id that matches nothing yields a null target, and
    // of two equal ids the later one is found.
    for (auto& [tp, id] : targets) tp->_myTarget = byId[id];
    group.AddComponent<TeleportRoot>();
}

void BuildIce(LevelBuild& build) {
    for (const auto& a : build.level.ice) {
        GameObject& ice = Make("Ice", build.board, On(a.at, 0.01f), Kind::Plane, {0.8f, 0.95f, 1, 0.8f});
        // Centred at 0.01 and 0.6 high, it reaches up to 0.31, above the centre of a ball rolling
        // on the floor.
        auto& box = Box(ice, {a.width, 0.6f, a.depth}, true);
        ice.AddComponent<IceCollision>()._coll = &box;
    }
}

Vector3 EntrySide(const std::string& from) {
    // Anything other than the first three spellings falls through to -z, so the string must have
    // been checked before it gets here.
    return from == "+x"   ? Vector3{1, 0, 0}
           : from == "-x" ? Vector3{-1, 0, 0}
           : from == "+z" ? Vector3{0, 0, 1}
                          : Vector3{0, 0, -1};
}

// A one-way gate: the barrier, the entry volume on the side balls may come from (as wide as
// the gate), and the arrow painted there, pointing the way balls may pass.
void BuildGate(Transform& board, const Def::Gate& g) {
    GameObject& gate = Bar("Gate", board, g.barrier, {0.9f, 0.6f, 0.2f, 1});
    auto& gateBox = Box(gate, Vector3::One(), false, 0.4f, LevelBuilder::kWallBounce);
    Vector3 side = EntrySide(g.from);
    Vector3 mid = gate.transform().LocalPosition();
    GameObject& entry = GameObject::Create("GateEntry", &board);
    // Places the entry volume just outside the gate. With the default thickness of 0.3 its centre
    // is 0.15 + 0.35 = 0.5 out and its depth 0.6, so it spans 0.2 to 0.8 while the gate's face is
    // at 0.15: a ball from the entry side meets it before the gate.
    entry.transform().SetLocalPosition(mid + side * (g.barrier.thickness / 2 + 0.35f));
    entry.transform().SetLocalRotation(gate.transform().LocalRotation());
    Vector3 s = gate.transform().LocalScale();
    auto& entryBox = Box(entry, {std::max(s.x, 0.6f), s.y, s.z}, true);
    Vector3 entryAt = entry.transform().LocalPosition();
    GameObject& arrow = Make("GateArrow", board, {entryAt.x, 0, entryAt.z}, Kind::Custom,
                             gate.GetComponent<MeshRenderer>()->material.color);
    arrow.GetComponent<MeshRenderer>()->mesh = "arrow";
    // Opposite to the entry side: with balls coming from "+x", the arrow points towards -x.
    arrow.transform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Forward(), -side));
    auto& in = entry.AddComponent<ArrowIn>();
    auto& out = gate.AddComponent<ArrowOut>();
    // Each side holds the other's collider: the entry volume refers to the solid gate, and the
    // gate to the entry volume.
    in.otherCollider = &gateBox;
    out.otherCollider = &entryBox;
}

void BuildGates(LevelBuild& build) {
    for (const auto& g : build.level.gates) BuildGate(build.board, g);
}

void BuildDecorations(LevelBuild& build) {
    for (const auto& dec : build.level.decorations) {
        GameObject& deco = Make("Decoration", build.board, On(dec.at, 0.3f), Kind::Custom, {0.9f, 0.5f, 0.6f, 1});
        // An empty kind falls back to "spinner". No collider is added, so decorations are only for
        // show.
        deco.GetComponent<MeshRenderer>()->mesh = dec.kind.empty() ? "spinner" : dec.kind;
        deco.AddComponent<y_rotater>().rotateSpeed = dec.rotateSpeed;
    }
}

// The balls: the ball and its shadow are templates of this level, which the runtime places
// at each start.

GameObject& MakeBallTemplate() {
    GameObject& ball = GameObject::CreateTemplate("Ball");
    auto& collider = ball.AddComponent<SphereCollider>(LevelBuilder::kBallRadius);
    PhysicMaterial glass;
    glass.dynamicFriction = 0.3f;
    glass.bounciness = LevelBuilder::kBallBounce;
    collider.SetMaterial(glass);
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetMass(LevelBuilder::kBallMass);
    // Sweeps the ball's path between physics steps, so a fast ball does not skip through a thin
    // wall.
    body.SetContinuousCollision(true);
    ball.AddComponent<MeshRenderer>().kind = Kind::Sphere;
    ball.transform().SetLocalScale(Vector3::One());
    GameObject& listener = GameObject::Create("RollSound", &ball.transform());
    // A trigger 0.05 larger than the ball, 0.30 against 0.25, so it overlaps whatever the ball
    // rolls on or touches. As a child it moves with the ball, and it is given the ball's body.
    listener.AddComponent<SphereCollider>(LevelBuilder::kBallRadius + 0.05f).SetTrigger(true);
    listener.AddComponent<_s_MoveSound>()._sphere = &body;
    return ball;
}

GameObject& MakeShadowTemplate() {
    GameObject& shadow = GameObject::CreateTemplate("Shadow");
    auto& look = shadow.AddComponent<MeshRenderer>();
    look.kind = Kind::Plane;
    look.mesh = "shadow";
    look.material.color = {0, 0, 0, 0.35f};
    return shadow;
}

void BuildBalls(LevelBuild& build) {
    build.ballTemplate = &MakeBallTemplate();
    build.shadowTemplate = &MakeShadowTemplate();
    for (const auto& p : build.level.balls) {
        // Only a marker for the start, raised by the ball's radius so that a ball placed there
        // just touches the floor.
        GameObject& place = GameObject::Create("BallStart", &build.board);
        place.transform().SetLocalPosition(On(p, LevelBuilder::kBallRadius));
        build.ballStarts.emplace_back(&place);
    }
}

// In creation order: the board, then the file's elements, then the balls.
constexpr ElementBuilder kBuilders[] = {
    BuildFloor,
    BuildBorder,
    BuildWalls,
    BuildBottom,
    BuildFallZones,
    BuildHoles,
    BuildWinHoles,
    BuildRestingZones,
    BuildRestingHoles,
    BuildCheckpoints,
    BuildDeactivators,
    BuildLocks,
    BuildBolts,
    BuildDiamonds,
    BuildTeleporters,
    BuildIce,
    BuildGates,
    BuildDecorations,
    BuildBalls,
};

}  // namespace

// The table is a constant with static lifetime, so the returned span stays valid for the whole
// run.
std::span<const ElementBuilder> LevelElementBuilders() { return kBuilders; }

}  // namespace tiltmaze
