#include "level/LevelFile.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "level/LevelLimits.h"
#include "platform/TomlSource.h"

namespace tiltmaze {

namespace {

namespace L = LevelLimits;

// Thrown nowhere: the first problem is kept and every later read becomes a no-op.
class Reader {
public:
    Reader(std::string_view source, std::string& error) : _source(source), _error(error) {}

    bool Failed() const { return _failed; }
    void Fail(const toml::node& at, std::string_view problem) {
        if (_failed) return;
        _failed = true;
        _error = at.source().begin.line > 0 ? SourceError(_source, at.source(), problem)
                                            : fmt::format("{}: {}", _source, problem);
    }
    void FailFile(std::string_view problem) {
        if (_failed) return;
        _failed = true;
        _error = fmt::format("{}: {}", _source, problem);
    }
    static int Line(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

    // Refuses keys the table should not have: a misspelt key must not be silently ignored.
    void Keys(const toml::table& t, std::string_view what, std::initializer_list<std::string_view> allowed) {
        for (auto& [key, node] : t) {
            bool ok = false;
            for (auto a : allowed) ok = ok || key.str() == a;
            if (!ok) Fail(node, fmt::format("{} has no setting \"{}\"", what, key.str()));
        }
    }

    // Every number passes here before it is narrowed to a float: infinities, NaN and values
    // beyond the level's limits would otherwise build a board that never ends.
    float InRange(const toml::node& n, double v, std::string_view what, std::string_view key, double lo, double hi) {
        if (!std::isfinite(v)) {
            Fail(n, fmt::format("{}.{} must be a finite number", what, key));
            return 0;
        }
        if (v < lo || v > hi) {
            Fail(n, fmt::format("{}.{} is {}, but must lie between {} and {}", what, key, v, lo, hi));
            return 0;
        }
        return static_cast<float>(v);
    }
    float Number(const toml::table& t, std::string_view key, std::string_view what, float fallback, double lo, double hi,
                 bool required = false) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, fmt::format("{} needs \"{}\"", what, key));
            return fallback;
        }
        if (auto v = n->value<double>()) return InRange(*n, *v, what, key, lo, hi);
        Fail(*n, fmt::format("{}.{} must be a number, not {}", what, key, TomlTypeName(*n)));
        return fallback;
    }
    // Whole numbers out of range are refused, never cut to fit an int.
    int Integer(const toml::table& t, std::string_view key, std::string_view what, int fallback, std::int64_t lo,
                std::int64_t hi) {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (auto v = n->value<std::int64_t>()) {
            if (*v >= lo && *v <= hi) return static_cast<int>(*v);
            Fail(*n, fmt::format("{}.{} is {}, but must lie between {} and {}", what, key, *v, lo, hi));
            return fallback;
        }
        Fail(*n, fmt::format("{}.{} must be a whole number, not {}", what, key, TomlTypeName(*n)));
        return fallback;
    }
    bool Bool(const toml::table& t, std::string_view key, std::string_view what, bool fallback) {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (auto v = n->value<bool>()) return *v;
        Fail(*n, fmt::format("{}.{} must be true or false, not {}", what, key, TomlTypeName(*n)));
        return fallback;
    }
    std::string String(const toml::table& t, std::string_view key, std::string_view what, bool required = false) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, fmt::format("{} needs \"{}\"", what, key));
            return {};
        }
        if (auto v = n->value<std::string>()) {
            if (v->size() <= L::kMaxTextLength) return *v;
            Fail(*n, fmt::format("{}.{} is longer than {} characters", what, key, L::kMaxTextLength));
            return {};
        }
        Fail(*n, fmt::format("{}.{} must be a string, not {}", what, key, TomlTypeName(*n)));
        return {};
    }
    // [x, z] on the board.
    LevelDefinition::Point Point(const toml::table& t, std::string_view key, std::string_view what, bool required = true) {
        LevelDefinition::Point p;
        p.line = Line(t);
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, fmt::format("{} needs \"{}\" = [x, z]", what, key));
            return p;
        }
        auto pair = Numbers(*n, what, key, 2, -L::kMaxCoordinate, L::kMaxCoordinate);
        p.x = pair[0];
        p.z = pair[1];
        p.line = Line(*n);
        return p;
    }
    std::vector<float> Numbers(const toml::node& n, std::string_view what, std::string_view key, std::size_t count, double lo,
                               double hi) {
        std::vector<float> out(count, 0.0f);
        const toml::array* a = n.as_array();
        if (!a || a->size() != count) {
            Fail(n, fmt::format("{}.{} must be a list of {} numbers", what, key, count));
            return out;
        }
        for (std::size_t i = 0; i < count; ++i) {
            auto v = (*a)[i].value<double>();
            if (!v) {
                Fail((*a)[i], fmt::format("{}.{} must be a list of {} numbers", what, key, count));
                return out;
            }
            out[i] = InRange((*a)[i], *v, what, key, lo, hi);
            if (_failed) return out;
        }
        return out;
    }
    LevelDefinition::Area Area(const toml::table& t, std::string_view what) {
        LevelDefinition::Area a;
        a.at = Point(t, "at", what);
        if (const toml::node* size = t.get("size")) {
            auto s = Numbers(*size, what, "size", 2, 0, L::kMaxBoardSize);
            a.width = s[0];
            a.depth = s[1];
        }
        if (a.width <= 0 || a.depth <= 0) Fail(t, fmt::format("{} needs a size above zero", what));
        return a;
    }
    LevelDefinition::Segment Segment(const toml::table& t, std::string_view what) {
        LevelDefinition::Segment s;
        s.from = Point(t, "from", what);
        s.to = Point(t, "to", what);
        s.thickness = Number(t, "thickness", what, s.thickness, 0, L::kMaxThickness);
        s.height = Number(t, "height", what, s.height, 0, L::kMaxWallHeight);
        if (s.thickness <= 0 || s.height <= 0) Fail(t, fmt::format("{} needs a thickness and height above zero", what));
        return s;
    }
    LevelDefinition::Hole Hole(const toml::table& t, std::string_view what) {
        LevelDefinition::Hole h;
        h.at = Point(t, "at", what);
        h.radius = Number(t, "radius", what, h.radius, 0, L::kMaxRadius);
        if (h.radius <= 0) Fail(t, fmt::format("{} needs a radius above zero", what));
        return h;
    }

    // Every table of an array of tables, or a complaint; past `limit` the file is refused
    // before the tables are read, so a huge level costs no more than its first line over.
    void EachTable(const toml::node& n, std::string_view what, std::size_t limit,
                   const std::function<void(const toml::table&)>& read) {
        const toml::array* a = n.as_array();
        if (!a) {
            Fail(n, fmt::format("\"{}\" must be a list of [[{}]] tables", what, what));
            return;
        }
        if (a->size() > limit) {
            Fail((*a)[limit], fmt::format("a level may have at most {} [[{}]]", limit, what));
            return;
        }
        for (const toml::node& item : *a) {
            if (_failed) return;
            if (const toml::table* t = item.as_table())
                read(*t);
            else
                Fail(item, fmt::format("each \"{}\" must be a table", what));
        }
    }

private:
    std::string_view _source;
    std::string& _error;
    bool _failed = false;
};

bool OnBoard(const LevelDefinition& d, LevelDefinition::Point p, float margin = 0) {
    return std::fabs(p.x) <= d.width / 2 - margin && std::fabs(p.z) <= d.depth / 2 - margin;
}

}  // namespace

std::optional<LevelDefinition> LevelFile::Parse(std::string_view text, std::string_view source, int paletteSize,
                                                std::string& error) {
    if (text.size() > LevelLimits::kMaxFileBytes) {
        error = fmt::format("{}: the file is larger than {} bytes", source, LevelLimits::kMaxFileBytes);
        return std::nullopt;
    }
    auto doc = ParseToml(text, source, error);
    if (!doc) return std::nullopt;
    Reader r(source, error);
    LevelDefinition d;
    const toml::table& root = *doc;

    using Handler = std::function<void(const toml::node&)>;
    const std::map<std::string, Handler, std::less<>> sections{
        {"name", [&](const toml::node&) { d.name = r.String(root, "name", "the level"); }},
        {"title", [&](const toml::node&) { d.title = r.String(root, "title", "the level"); }},
        {"balls_for_win", [&](const toml::node&) { d.ballsForWin = r.Integer(root, "balls_for_win", "the level", 1, 1, L::kMaxBalls); }},
        {"flash_light", [&](const toml::node&) { d.flashLight = r.Bool(root, "flash_light", "the level", false); }},
        {"keys", [&](const toml::node&) { d.keys = r.Bool(root, "keys", "the level", false); }},
        {"bolts", [&](const toml::node&) { d.bolts = r.Bool(root, "bolts", "the level", false); }},
        {"gems", [&](const toml::node&) { d.gems = r.Bool(root, "gems", "the level", false); }},
        {"background_scale", [&](const toml::node&) { d.backgroundScale = r.Number(root, "background_scale", "the level", 1, 0, L::kMaxBackgroundScale); }},
        {"board",
         [&](const toml::node& n) {
             const toml::table* t = n.as_table();
             if (!t) return r.Fail(n, "[board] must be a table");
             r.Keys(*t, "[board]", {"width", "depth", "border", "camera"});
             d.width = r.Number(*t, "width", "[board]", d.width, 0, L::kMaxBoardSize, true);
             d.depth = r.Number(*t, "depth", "[board]", d.depth, 0, L::kMaxBoardSize, true);
             d.border = r.Bool(*t, "border", "[board]", true);
             if (const toml::node* cam = t->get("camera")) {
                 auto c = r.Numbers(*cam, "[board]", "camera", 3, -L::kMaxCameraDistance, L::kMaxCameraDistance);
                 d.cameraPosition = {c[0], c[1], c[2]};
                 // It looks down at the board's centre: from below or from the centre itself
                 // there is no view to frame.
                 if (!r.Failed() && d.cameraPosition.y <= 0) r.Fail(*cam, "the camera must stand above the board");
             }
             if (!r.Failed() && (d.width < L::kMinBoardSize || d.depth < L::kMinBoardSize)) r.Fail(*t, "the board must be at least 1 by 1");
         }},
        {"ball",
         [&](const toml::node& n) {
             r.EachTable(n, "ball", L::kMaxBalls, [&](const toml::table& t) {
                 r.Keys(t, "a ball", {"at"});
                 d.balls.push_back(r.Point(t, "at", "a ball"));
             });
         }},
        {"wall",
         [&](const toml::node& n) {
             r.EachTable(n, "wall", L::kMaxWalls, [&](const toml::table& t) {
                 r.Keys(t, "a wall", {"from", "to", "thickness", "height"});
                 d.walls.push_back(r.Segment(t, "a wall"));
             });
         }},
        {"hole",
         [&](const toml::node& n) {
             r.EachTable(n, "hole", L::kMaxHoles, [&](const toml::table& t) {
                 r.Keys(t, "a hole", {"at", "radius"});
                 d.holes.push_back(r.Hole(t, "a hole"));
             });
         }},
        {"win_hole",
         [&](const toml::node& n) {
             r.EachTable(n, "win_hole", L::kMaxWinHoles, [&](const toml::table& t) {
                 r.Keys(t, "a win hole", {"at", "radius"});
                 d.winHoles.push_back(r.Hole(t, "a win hole"));
             });
         }},
        {"resting_zone",
         [&](const toml::node& n) {
             r.EachTable(n, "resting_zone", L::kMaxRestingZones, [&](const toml::table& t) {
                 r.Keys(t, "a resting zone", {"at", "size"});
                 d.restingZones.push_back(r.Area(t, "a resting zone"));
             });
         }},
        {"resting_hole",
         [&](const toml::node& n) {
             r.EachTable(n, "resting_hole", L::kMaxRestingHoles, [&](const toml::table& t) {
                 r.Keys(t, "a resting hole", {"at", "radius"});
                 d.restingHoles.push_back(r.Hole(t, "a resting hole"));
             });
         }},
        {"checkpoint",
         [&](const toml::node& n) {
             r.EachTable(n, "checkpoint", L::kMaxCheckpoints, [&](const toml::table& t) {
                 r.Keys(t, "a checkpoint", {"at", "size"});
                 d.checkpoints.push_back(r.Area(t, "a checkpoint"));
             });
         }},
        {"deactivator",
         [&](const toml::node& n) {
             r.EachTable(n, "deactivator", L::kMaxDeactivators, [&](const toml::table& t) {
                 r.Keys(t, "a deactivator", {"at"});
                 d.deactivators.push_back(r.Point(t, "at", "a deactivator"));
             });
         }},
        {"lock",
         [&](const toml::node& n) {
             r.EachTable(n, "lock", L::kMaxLocks, [&](const toml::table& t) {
                 r.Keys(t, "a lock", {"id", "from", "to", "thickness", "height", "keys"});
                 LevelDefinition::Lock lock;
                 lock.id = r.String(t, "id", "a lock");
                 lock.barrier = r.Segment(t, "a lock");
                 if (const toml::node* keys = t.get("keys")) {
                     if (const toml::array* a = keys->as_array()) {
                         if (a->size() > L::kMaxKeysPerLock)
                             r.Fail(*keys, fmt::format("a lock may have at most {} keys", L::kMaxKeysPerLock));
                         for (const toml::node& k : *a) {
                             if (r.Failed()) break;
                             auto xz = r.Numbers(k, "a lock", "keys", 2, -L::kMaxCoordinate, L::kMaxCoordinate);
                             lock.keys.push_back({xz[0], xz[1], Reader::Line(k)});
                         }
                     } else {
                         r.Fail(*keys, "a lock's keys must be a list of [x, z] points");
                     }
                 }
                 if (lock.keys.empty()) r.Fail(t, "a lock needs at least one key");
                 d.locks.push_back(std::move(lock));
             });
         }},
        {"bolt",
         [&](const toml::node& n) {
             r.EachTable(n, "bolt", L::kMaxBolts, [&](const toml::table& t) {
                 r.Keys(t, "a bolt", {"from", "to", "thickness", "height", "interval", "permanent", "start_zero"});
                 LevelDefinition::Bolt b;
                 b.barrier = r.Segment(t, "a bolt");
                 b.interval = r.Integer(t, "interval", "a bolt", 0, 0, L::kMaxBoltInterval);
                 b.permanent = r.Bool(t, "permanent", "a bolt", false);
                 b.startZero = r.Bool(t, "start_zero", "a bolt", false);
                 d.boltList.push_back(b);
             });
         }},
        {"diamond",
         [&](const toml::node& n) {
             r.EachTable(n, "diamond", L::kMaxDiamonds, [&](const toml::table& t) {
                 r.Keys(t, "a diamond", {"at"});
                 d.diamonds.push_back(r.Point(t, "at", "a diamond"));
             });
         }},
        {"diamond_lock",
         [&](const toml::node& n) {
             const toml::table* t = n.as_table();
             if (!t) return r.Fail(n, "[diamond_lock] must be a table");
             r.Keys(*t, "[diamond_lock]", {"from", "to", "thickness", "height"});
             d.diamondLock = r.Segment(*t, "[diamond_lock]");
         }},
        {"teleporter",
         [&](const toml::node& n) {
             r.EachTable(n, "teleporter", L::kMaxTeleporters, [&](const toml::table& t) {
                 r.Keys(t, "a teleporter", {"id", "at", "mount", "target", "random_target", "start_offset"});
                 LevelDefinition::Teleporter tp;
                 tp.id = r.String(t, "id", "a teleporter", true);
                 tp.at = r.Point(t, "at", "a teleporter");
                 tp.mount = r.Point(t, "mount", "a teleporter");
                 tp.target = r.String(t, "target", "a teleporter");
                 tp.randomTarget = r.Bool(t, "random_target", "a teleporter", false);
                 tp.startOffset = r.Bool(t, "start_offset", "a teleporter", false);
                 d.teleporters.push_back(std::move(tp));
             });
         }},
        {"ice",
         [&](const toml::node& n) {
             r.EachTable(n, "ice", L::kMaxIce, [&](const toml::table& t) {
                 r.Keys(t, "an ice area", {"at", "size"});
                 d.ice.push_back(r.Area(t, "an ice area"));
             });
         }},
        {"gate",
         [&](const toml::node& n) {
             r.EachTable(n, "gate", L::kMaxGates, [&](const toml::table& t) {
                 r.Keys(t, "a gate", {"from", "to", "thickness", "height", "entry"});
                 LevelDefinition::Gate g;
                 g.barrier = r.Segment(t, "a gate");
                 g.from = r.String(t, "entry", "a gate", true);
                 if (!r.Failed() && g.from != "+x" && g.from != "-x" && g.from != "+z" && g.from != "-z")
                     r.Fail(t, "a gate's entry must be \"+x\", \"-x\", \"+z\" or \"-z\"");
                 d.gates.push_back(std::move(g));
             });
         }},
        {"decoration",
         [&](const toml::node& n) {
             r.EachTable(n, "decoration", L::kMaxDecorations, [&](const toml::table& t) {
                 r.Keys(t, "a decoration", {"at", "kind", "rotate_speed"});
                 LevelDefinition::Decoration dec;
                 dec.at = r.Point(t, "at", "a decoration");
                 dec.kind = r.String(t, "kind", "a decoration");
                 dec.rotateSpeed = r.Number(t, "rotate_speed", "a decoration", 50, -L::kMaxRotateSpeed, L::kMaxRotateSpeed);
                 d.decorations.push_back(std::move(dec));
             });
         }},
        {"route",
         [&](const toml::node& n) {
             r.EachTable(n, "route", L::kMaxRouteSteps, [&](const toml::table& t) {
                 r.Keys(t, "a route step", {"to", "wait", "wait_bolt_off", "wait_bolt_on", "ball"});
                 LevelDefinition::RouteStep step;
                 step.line = Reader::Line(t);
                 step.ball = r.Integer(t, "ball", "a route step", 0, 0, L::kMaxBalls - 1);
                 if (t.contains("to")) {
                     step.kind = "to";
                     step.at = r.Point(t, "to", "a route step");
                 } else if (t.contains("wait")) {
                     step.kind = "wait";
                     step.seconds = r.Number(t, "wait", "a route step", 0, 0, L::kMaxWaitSeconds);
                 } else if (t.contains("wait_bolt_off")) {
                     step.kind = "wait-bolt-off";
                     step.index = r.Integer(t, "wait_bolt_off", "a route step", 0, 0, L::kMaxBolts - 1);
                 } else if (t.contains("wait_bolt_on")) {
                     step.kind = "wait-bolt-on";
                     step.index = r.Integer(t, "wait_bolt_on", "a route step", 0, 0, L::kMaxBolts - 1);
                 } else {
                     r.Fail(t, "a route step is \"to\", \"wait\", \"wait_bolt_off\" or \"wait_bolt_on\"");
                 }
                 d.route.push_back(step);
             });
         }},
    };

    for (auto& [key, node] : root) {
        auto it = sections.find(key.str());
        if (it == sections.end()) {
            r.Fail(node, fmt::format("unknown element \"{}\"", key.str()));
            break;
        }
        it->second(node);
        if (r.Failed()) break;
    }
    if (r.Failed()) return std::nullopt;

    // What the whole level must satisfy.
    if (d.name.empty()) r.FailFile("the level needs a name");
    if (!root.contains("board")) r.FailFile("the level needs a [board]");
    if (d.balls.empty()) r.FailFile("the level needs at least one [[ball]]");
    if (d.ballsForWin < 1 || d.ballsForWin > static_cast<int>(d.balls.size()))
        r.FailFile(fmt::format("balls_for_win is {}, but the level has {} ball(s)", d.ballsForWin, d.balls.size()));
    if (d.winHoles.empty() && d.restingZones.empty() && d.restingHoles.empty())
        r.FailFile("the level needs a way to win: a [[win_hole]], [[resting_zone]] or [[resting_hole]]");
    for (const auto& b : d.balls)
        if (!r.Failed() && !OnBoard(d, b, 0.25f))
            r.FailFile(fmt::format("line {}: a ball at ({}, {}) lies outside the board", b.line, b.x, b.z));
    if (d.diamonds.size() % 2 != 0) r.FailFile(fmt::format("{} diamonds cannot make pairs", d.diamonds.size()));
    if (static_cast<int>(d.diamonds.size() / 2) > paletteSize)
        r.FailFile(fmt::format("{} diamond pairs, but only {} pair colours", d.diamonds.size() / 2, paletteSize));
    if (!d.diamonds.empty() && !d.diamondLock) r.FailFile("diamonds need a [diamond_lock]");
    std::set<std::string> ids;
    for (const auto& t : d.teleporters)
        if (!ids.insert(t.id).second) r.FailFile(fmt::format("line {}: two teleporters are called \"{}\"", t.at.line, t.id));
    for (const auto& t : d.teleporters) {
        if (t.target == t.id)
            r.FailFile(fmt::format("line {}: teleporter \"{}\" sends to itself", t.at.line, t.id));
        if (!t.target.empty() && !ids.count(t.target))
            r.FailFile(fmt::format("line {}: teleporter \"{}\" sends to \"{}\", which does not exist", t.at.line, t.id, t.target));
        if (!t.target.empty() && t.randomTarget)
            r.FailFile(fmt::format("line {}: teleporter \"{}\" has a target and a random target", t.at.line, t.id));
    }
    std::set<std::string> lockIds;
    for (const auto& l : d.locks)
        if (!l.id.empty() && !lockIds.insert(l.id).second)
            r.FailFile(fmt::format("line {}: two locks are called \"{}\"", l.barrier.from.line, l.id));
    if (d.keys && d.locks.empty()) r.FailFile("keys = true, but the level has no [[lock]]");
    for (const auto& dec : d.decorations) {
        bool known = dec.kind.empty();
        for (auto k : LevelLimits::kDecorationKinds) known = known || dec.kind == k;
        if (!known) r.FailFile(fmt::format("line {}: there is no decoration \"{}\"", dec.at.line, dec.kind));
    }
    for (const auto& step : d.route)
        if (step.ball < 0 || step.ball >= static_cast<int>(d.balls.size()))
            r.FailFile(fmt::format("line {}: the route steers ball {}, which does not exist", step.line, step.ball));
    if (r.Failed()) return std::nullopt;
    return d;
}

}  // namespace tiltmaze
