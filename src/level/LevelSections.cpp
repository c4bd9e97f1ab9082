/*
 * Maps the top-level keys of a level file to the code that reads them into a LevelDefinition.
 * FindLevelSection looks a key up in kSections, and the entry's Read checks the node's shape and
 * calls the matching reader: settings get the root table, the others get their own table or one
 * list item at a time. Readers depend only on the LevelReader and definition passed in, not on
 * each other's results, so sections may come in any order. After a failure the definition can hold
 * placeholders, so it is usable only if the reader has not failed.
 */
#include "level/LevelSections.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "level/LevelLimits.h"

namespace tiltmaze {

namespace {

namespace L = level_limits;
using Def = LevelDefinition;

// The level's settings, read from the file's top-level table.

void ReadName(LevelReader& r, const toml::table& level, Def& d) { d.name = r.String(level, "name", "the level"); }
void ReadTitle(LevelReader& r, const toml::table& level, Def& d) { d.title = r.String(level, "title", "the level"); }
// The minimum is 1 because a level needing 0 balls would meet LevelMain::WinCondition from the
// start, where the count in the target is 0 too.
void ReadBallsForWin(LevelReader& r, const toml::table& level, Def& d) {
    d.ballsForWin = r.Integer(level, "balls_for_win", "the level", 1, 1, L::kMaxBalls);
}
void ReadFlashLight(LevelReader& r, const toml::table& level, Def& d) {
    d.flashLight = r.Bool(level, "flash_light", "the level", false);
}
// The top-level `keys` is a flag, unlike the `keys` list of points inside a [[lock]]; neither sets
// the other here.
void ReadKeysFlag(LevelReader& r, const toml::table& level, Def& d) {
    d.keys = r.Bool(level, "keys", "the level", false);
}
void ReadBoltsFlag(LevelReader& r, const toml::table& level, Def& d) {
    d.bolts = r.Bool(level, "bolts", "the level", false);
}
void ReadGemsFlag(LevelReader& r, const toml::table& level, Def& d) {
    d.gems = r.Bool(level, "gems", "the level", false);
}
void ReadBackgroundScale(LevelReader& r, const toml::table& level, Def& d) {
    d.backgroundScale = r.Number(level, "background_scale", "the level", 1, 0, L::kMaxBackgroundScale);
}

// The single tables.

void ReadBoard(LevelReader& r, const toml::table& t, Def& d) {
    // Runs before the values are read, so a misspelt `widht` is reported as an unknown setting
    // rather than as a missing width.
    r.Keys(t, "[board]", {"width", "depth", "border", "camera"});
    d.width = r.Number(t, "width", "[board]", d.width, 0, L::kMaxBoardSize, true);
    d.depth = r.Number(t, "depth", "[board]", d.depth, 0, L::kMaxBoardSize, true);
    d.border = r.Bool(t, "border", "[board]", true);
    if (const toml::node* cam = t.get("camera")) {
        // Optional: without it the definition keeps its default camera position. The three numbers
        // are x, y and z, so [0, 12, -4] stands 12 above the board.
        auto c = r.Numbers(*cam, "[board]", "camera", 3, -L::kMaxCameraDistance, L::kMaxCameraDistance);
        d.cameraPosition = {c[0], c[1], c[2]};
        // It looks down at the board's centre: from below or from the centre itself there
        // is no view to frame.
        if (!r.Failed() && d.cameraPosition.y <= 0) r.Fail(*cam, "the camera must stand above the board");
    }
    // Number only holds the sides between 0 and the maximum; the real minimum is tested here, once
    // both are read. A width of 0 gets past Number and is refused at this point.
    if (!r.Failed() && (d.width < L::kMinBoardSize || d.depth < L::kMinBoardSize))
        r.Fail(t, "the board must be at least 1 by 1");
}

void ReadDiamondLock(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "[diamond_lock]", {"from", "to", "thickness", "height"});
    // Assigned rather than appended: TOML lets a table be defined only once, so a level has at
    // most one.
    d.diamondLock = r.Segment(t, "[diamond_lock]");
}

// The elements, one table at a time.

void ReadBall(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a ball", {"at"});
    // Balls are appended in file order, so a ball's index in the list, counted from 0, is its
    // place among the [[ball]] tables.
    d.balls.push_back(r.Point(t, "at", "a ball"));
}

void ReadWall(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a wall", {"from", "to", "thickness", "height"});
    d.walls.push_back(r.Segment(t, "a wall"));
}

void ReadHole(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a hole", {"at", "radius"});
    d.holes.push_back(r.Hole(t, "a hole"));
}

void ReadWinHole(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a win hole", {"at", "radius"});
    // Win holes take the same settings as ordinary holes but go into a list of their own; which
    // list a hole is in is all that tells the two apart.
    d.winHoles.push_back(r.Hole(t, "a win hole"));
}

void ReadRestingZone(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a resting zone", {"at", "size"});
    d.restingZones.push_back(r.Area(t, "a resting zone"));
}

void ReadRestingHole(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a resting hole", {"at", "radius"});
    d.restingHoles.push_back(r.Hole(t, "a resting hole"));
}

void ReadCheckpoint(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a checkpoint", {"at", "size"});
    d.checkpoints.push_back(r.Area(t, "a checkpoint"));
}

void ReadDeactivator(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a deactivator", {"at"});
    // A deactivator is a bare point: unlike a checkpoint or resting zone it takes no size, and
    // giving one is refused as an unknown setting.
    d.deactivators.push_back(r.Point(t, "at", "a deactivator"));
}

// A lock's `keys = [[x, z], ...]`.
void ReadLockKeys(LevelReader& r, const toml::node& keys, Def::Lock& lock) {
    const toml::array* a = keys.as_array();
    if (!a) return r.Fail(keys, "a lock's keys must be a list of [x, z] points");
    // No return is needed after this complaint: the loop below sees the failure on its first pass
    // and breaks before reading a key.
    if (a->size() > L::kMaxKeysPerLock)
        r.Fail(keys, fmt::format("a lock may have at most {} keys", L::kMaxKeysPerLock));
    for (const toml::node& k : *a) {
        if (r.Failed()) break;
        // Each entry is a bare pair with no name of its own, so it is read with Numbers instead of
        // Point, and its line is taken from the pair itself. `keys = [[1, 2], [3, 4]]` gives two
        // keys.
        auto xz = r.Numbers(k, "a lock", "keys", 2, -L::kMaxCoordinate, L::kMaxCoordinate);
        lock.keys.push_back({xz[0], xz[1], LevelReader::Line(k)});
    }
}

void ReadLock(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a lock", {"id", "from", "to", "thickness", "height", "keys"});
    Def::Lock lock;
    lock.id = r.String(t, "id", "a lock");
    lock.barrier = r.Segment(t, "a lock");
    if (const toml::node* keys = t.get("keys")) ReadLockKeys(r, *keys, lock);
    // Catches both an omitted `keys` and an empty list. If the list was refused above, this second
    // complaint is dropped and the first one stays.
    if (lock.keys.empty()) r.Fail(t, "a lock needs at least one key");
    d.locks.push_back(std::move(lock));
}

void ReadBolt(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a bolt", {"from", "to", "thickness", "height", "interval", "permanent", "start_zero"});
    Def::Bolt b;
    b.barrier = r.Segment(t, "a bolt");
    // The interval must be a whole number: 2 and 2.0 are accepted, 2.5 is refused. Leaving it out
    // gives 0.
    b.interval = r.Integer(t, "interval", "a bolt", 0, 0, L::kMaxBoltInterval);
    b.permanent = r.Bool(t, "permanent", "a bolt", false);
    b.startZero = r.Bool(t, "start_zero", "a bolt", false);
    d.boltList.push_back(b);
}

void ReadDiamond(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a diamond", {"at"});
    d.diamonds.push_back(r.Point(t, "at", "a diamond"));
}

void ReadTeleporter(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a teleporter", {"id", "at", "mount", "target", "random_target", "start_offset"});
    Def::Teleporter tp;
    // The id is the one text a teleporter must have; `at` and `mount` are both required points.
    tp.id = r.String(t, "id", "a teleporter", true);
    tp.at = r.Point(t, "at", "a teleporter");
    tp.mount = r.Point(t, "mount", "a teleporter");
    // Kept as the text given, without looking it up among the ids: teleporters further down the
    // file have not been read yet at this moment.
    tp.target = r.String(t, "target", "a teleporter");
    tp.randomTarget = r.Bool(t, "random_target", "a teleporter", false);
    tp.startOffset = r.Bool(t, "start_offset", "a teleporter", false);
    d.teleporters.push_back(std::move(tp));
}

void ReadIce(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "an ice area", {"at", "size"});
    d.ice.push_back(r.Area(t, "an ice area"));
}

void ReadGate(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a gate", {"from", "to", "thickness", "height", "entry"});
    Def::Gate g;
    g.barrier = r.Segment(t, "a gate");
    // Two different things are called `from` here. The file's `from` is the barrier's first end
    // and lands in g.barrier.from, while the file's `entry` lands in g.from.
    g.from = r.String(t, "entry", "a gate", true);
    if (!r.Failed() && g.from != "+x" && g.from != "-x" && g.from != "+z" && g.from != "-z")
        r.Fail(t, "a gate's entry must be \"+x\", \"-x\", \"+z\" or \"-z\"");
    d.gates.push_back(std::move(g));
}

void ReadDecoration(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a decoration", {"at", "kind", "rotate_speed"});
    Def::Decoration dec;
    dec.at = r.Point(t, "at", "a decoration");
    dec.kind = r.String(t, "kind", "a decoration");
    // Negative speeds are allowed down to the same limit as positive ones, and an omitted speed
    // means 50.
    dec.rotateSpeed = r.Number(t, "rotate_speed", "a decoration", 50, -L::kMaxRotateSpeed, L::kMaxRotateSpeed);
    d.decorations.push_back(std::move(dec));
}

// What a route step does: the first of its action keys decides.
void ReadRouteAction(LevelReader& r, const toml::table& t, Def::RouteStep& step) {
    // The order of these tests decides, not the order in the file. A step with both `to = [1, 2]`
    // and `wait = 3` becomes a "to" step, and its wait is not read.
    if (t.contains("to")) {
        step.kind = "to";
        step.at = r.Point(t, "to", "a route step");
    } else if (t.contains("wait")) {
        step.kind = "wait";
        step.seconds = r.Number(t, "wait", "a route step", 0, 0, L::kMaxWaitSeconds);
    } else if (t.contains("wait_bolt_off")) {
        // The stored kinds are spelt with hyphens, the keys in the file with underscores; code
        // that compares `kind` needs the hyphens.
        step.kind = "wait-bolt-off";
        // The index counts from 0, so the highest one accepted is one below the limit on [[bolt]]
        // tables. It is checked against that limit, not against the bolts this level has, which
        // may not have been read yet.
        step.index = r.Integer(t, "wait_bolt_off", "a route step", 0, 0, L::kMaxBolts - 1);
    } else if (t.contains("wait_bolt_on")) {
        step.kind = "wait-bolt-on";
        step.index = r.Integer(t, "wait_bolt_on", "a route step", 0, 0, L::kMaxBolts - 1);
    } else {
        r.Fail(t, "a route step is \"to\", \"wait\", \"wait_bolt_off\" or \"wait_bolt_on\"");
    }
}

void ReadRouteStep(LevelReader& r, const toml::table& t, Def& d) {
    r.Keys(t, "a route step", {"to", "wait", "wait_bolt_off", "wait_bolt_on", "ball"});
    Def::RouteStep step;
    // Remembers where the step's table starts, whichever action it holds, so that a later
    // complaint about the step can name its line.
    step.line = LevelReader::Line(t);
    // Counted from 0 like the list of balls; a step that names no ball means the first.
    step.ball = r.Integer(t, "ball", "a route step", 0, 0, L::kMaxBalls - 1);
    ReadRouteAction(r, t, step);
    d.route.push_back(step);
}

// A setting's key stands both in its kSections entry and in its reader, which looks it up again in
// the root table. Rename it in both places, or the reader finds nothing and quietly returns its
// default. The limit of 0 is not used for this shape.
constexpr LevelSection Setting(std::string_view key, LevelSection::Reader read) {
    return {key, LevelSection::Shape::Setting, 0, read};
}
constexpr LevelSection Table(std::string_view key, LevelSection::Reader read) {
    return {key, LevelSection::Shape::Table, 0, read};
}
// Here the key stands only in the entry, and Read passes it on to EachTable for the messages. The
// limit is the largest number of tables the list may hold.
constexpr LevelSection Tables(std::string_view key, std::size_t limit, LevelSection::Reader read) {
    return {key, LevelSection::Shape::Tables, limit, read};
}

// Every key a level file may have at its top.
constexpr std::array kSections{
    Setting("name", ReadName),
    Setting("title", ReadTitle),
    Setting("balls_for_win", ReadBallsForWin),
    Setting("flash_light", ReadFlashLight),
    Setting("keys", ReadKeysFlag),
    Setting("bolts", ReadBoltsFlag),
    Setting("gems", ReadGemsFlag),
    Setting("background_scale", ReadBackgroundScale),
    Table("board", ReadBoard),
    Tables("ball", L::kMaxBalls, ReadBall),
    Tables("wall", L::kMaxWalls, ReadWall),
    Tables("hole", L::kMaxHoles, ReadHole),
    Tables("win_hole", L::kMaxWinHoles, ReadWinHole),
    Tables("resting_zone", L::kMaxRestingZones, ReadRestingZone),
    Tables("resting_hole", L::kMaxRestingHoles, ReadRestingHole),
    Tables("checkpoint", L::kMaxCheckpoints, ReadCheckpoint),
    Tables("deactivator", L::kMaxDeactivators, ReadDeactivator),
    Tables("lock", L::kMaxLocks, ReadLock),
    Tables("bolt", L::kMaxBolts, ReadBolt),
    Tables("diamond", L::kMaxDiamonds, ReadDiamond),
    Table("diamond_lock", ReadDiamondLock),
    Tables("teleporter", L::kMaxTeleporters, ReadTeleporter),
    Tables("ice", L::kMaxIce, ReadIce),
    Tables("gate", L::kMaxGates, ReadGate),
    Tables("decoration", L::kMaxDecorations, ReadDecoration),
    Tables("route", L::kMaxRouteSteps, ReadRouteStep),
};

}  // namespace

void LevelSection::Read(LevelReader& r, const toml::table& root, const toml::node& node, LevelDefinition& d) const {
    switch (shape) {
        case Shape::Setting:
            // The node is not used: a setting's reader fetches its value from the root by name and
            // checks the type there.
            return read(r, root, d);
        case Shape::Table:
            // A list written as [[board]] is an array, not a table, so it falls through to the
            // complaint below. In the other direction, a single [ball] is refused by EachTable.
            if (const toml::table* t = node.as_table()) return read(r, *t, d);
            return r.Fail(node, fmt::format("[{}] must be a table", key));
        case Shape::Tables:
            // Capturing by reference is sound because EachTable calls the lambda before it returns
            // and does not keep it.
            return r.EachTable(node, key, limit, [&](const toml::table& t) { read(r, t, d); });
    }
}

// Returns null for a key that is not in the list, so callers must test the result before using it.
// A found entry points into a constant table that lasts as long as the program, and nobody has to
// free it.
const LevelSection* FindLevelSection(std::string_view key) {
    auto it = std::find_if(kSections.begin(), kSections.end(), [key](const LevelSection& s) { return s.key == key; });
    return it == kSections.end() ? nullptr : &*it;
}

}  // namespace tiltmaze
