/*
 * Turns toml++ nodes into checked floats, ints, strings and small geometry structs. The helpers
 * build on each other: Area, Segment and Hole read through Point, Number and Numbers, which send
 * the values they find through InRange before storing them. A read that fails records its problem
 * and still returns a placeholder or fallback, so callers can carry on, but the results count only
 * while Failed() is false.
 */
#include "level/LevelReader.h"

#include <cmath>

#include <fmt/format.h>

#include "level/LevelLimits.h"
#include "platform/TomlSource.h"

namespace tiltmaze {

namespace L = level_limits;

void LevelReader::Fail(const toml::node& at, std::string_view problem) {
    if (_failed) return;
    _failed = true;
    _error = at.source().begin.line > 0 ? SourceError(_source, at.source(), problem)
                                        : fmt::format("{}: {}", _source, problem);
}

void LevelReader::FailFile(std::string_view problem) {
    if (_failed) return;
    _failed = true;
    _error = fmt::format("{}: {}", _source, problem);
}

// Names are compared exactly, including case. A section that gains a setting must also list it in
// its call to this method, or files that use it are refused.
void LevelReader::Keys(const toml::table& t, std::string_view what, std::initializer_list<std::string_view> allowed) {
    for (auto& [key, node] : t) {
        bool ok = false;
        for (auto a : allowed) ok = ok || key.str() == a;
        if (!ok) Fail(node, fmt::format("{} has no setting \"{}\"", what, key.str()));
    }
}

float LevelReader::InRange(const toml::node& n, double v, std::string_view what, std::string_view key, double lo,
                           double hi) {
    // This must come before the range test: NaN compares false with both bounds and would slip
    // through it.
    if (!std::isfinite(v)) {
        Fail(n, fmt::format("{}.{} must be a finite number", what, key));
        return 0;
    }
    // Both bounds are inclusive, and the test runs on the double, before narrowing can round the
    // value.
    if (v < lo || v > hi) {
        Fail(n, fmt::format("{}.{} is {}, but must lie between {} and {}", what, key, v, lo, hi));
        return 0;
    }
    return static_cast<float>(v);
}

float LevelReader::Number(const toml::table& t, std::string_view key, std::string_view what, float fallback, double lo,
                          double hi, bool required) {
    const toml::node* n = t.get(key);
    // A missing key yields the fallback without a range check, so callers must pass a default that
    // is valid or test it afterwards.
    if (!n) {
        if (required) Fail(t, fmt::format("{} needs \"{}\"", what, key));
        return fallback;
    }
    // value<double>() also accepts a TOML integer, so `width = 12` reads the same as `width =
    // 12.0`. A value out of range comes back as 0, not as the fallback.
    if (auto v = n->value<double>()) return InRange(*n, *v, what, key, lo, hi);
    Fail(*n, fmt::format("{}.{} must be a number, not {}", what, key, TomlTypeName(*n)));
    return fallback;
}

int LevelReader::Integer(const toml::table& t, std::string_view key, std::string_view what, int fallback,
                         std::int64_t lo, std::int64_t hi) {
    const toml::node* n = t.get(key);
    if (!n) return fallback;
    // A float such as 3.0 counts as its whole number; toml++ would convert one too large for
    // 64 bits with undefined behaviour, so those are checked here.
    if (auto d = n->as_floating_point()) {
        double x = d->get();
        // A whole number out of range, such as 1e30, is reported here, while 3.5 and infinities
        // are caught by the next test. 3.0 passes both and is converted further down.
        if (std::isfinite(x) && x == std::floor(x) && (x < static_cast<double>(lo) || x > static_cast<double>(hi))) {
            Fail(*n, fmt::format("{}.{} is {}, but must lie between {} and {}", what, key, x, lo, hi));
            return fallback;
        }
        if (!std::isfinite(x) || x != std::floor(x)) {
            Fail(*n, fmt::format("{}.{} must be a whole number, not {}", what, key, TomlTypeName(*n)));
            return fallback;
        }
    }
    if (auto v = n->value<std::int64_t>()) {
        // The cast loses nothing as long as the caller's lo and hi themselves fit an int.
        if (*v >= lo && *v <= hi) return static_cast<int>(*v);
        Fail(*n, fmt::format("{}.{} is {}, but must lie between {} and {}", what, key, *v, lo, hi));
        return fallback;
    }
    Fail(*n, fmt::format("{}.{} must be a whole number, not {}", what, key, TomlTypeName(*n)));
    return fallback;
}

bool LevelReader::Bool(const toml::table& t, std::string_view key, std::string_view what, bool fallback) {
    const toml::node* n = t.get(key);
    if (!n) return fallback;
    if (auto v = n->value<bool>()) return *v;
    Fail(*n, fmt::format("{}.{} must be true or false, not {}", what, key, TomlTypeName(*n)));
    return fallback;
}

std::string LevelReader::String(const toml::table& t, std::string_view key, std::string_view what, bool required) {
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

LevelDefinition::Point LevelReader::Point(const toml::table& t, std::string_view key, std::string_view what,
                                          bool required) {
    LevelDefinition::Point p;
    // The table's line stands in until the key is found, so even an omitted point can be traced to
    // a place in the file.
    p.line = Line(t);
    const toml::node* n = t.get(key);
    if (!n) {
        if (required) Fail(t, fmt::format("{} needs \"{}\" = [x, z]", what, key));
        return p;
    }
    // Numbers returns two entries even after a failure, which keeps the indexing below within
    // bounds.
    auto pair = Numbers(*n, what, key, 2, -L::kMaxCoordinate, L::kMaxCoordinate);
    p.x = pair[0];
    p.z = pair[1];
    p.line = Line(*n);
    return p;
}

std::vector<float> LevelReader::Numbers(const toml::node& n, std::string_view what, std::string_view key,
                                        std::size_t count, double lo, double hi) {
    // Sized and zeroed up front because callers index the result without checking its length, on
    // the error paths too.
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
        // Stops at the first refused entry and leaves the rest at 0.
        if (_failed) return out;
    }
    return out;
}

LevelDefinition::Area LevelReader::Area(const toml::table& t, std::string_view what) {
    LevelDefinition::Area a;
    a.at = Point(t, "at", what);
    if (const toml::node* size = t.get("size")) {
        auto s = Numbers(*size, what, "size", 2, 0, L::kMaxBoardSize);
        a.width = s[0];
        a.depth = s[1];
    }
    // The range above lets 0 through, so a size of [0, 2] is refused here. The zeros left by an
    // out-of-range size reach this line as well, but the earlier message stays.
    if (a.width <= 0 || a.depth <= 0) Fail(t, fmt::format("{} needs a size above zero", what));
    return a;
}

LevelDefinition::Segment LevelReader::Segment(const toml::table& t, std::string_view what) {
    LevelDefinition::Segment s;
    s.from = Point(t, "from", what);
    s.to = Point(t, "to", what);
    // An omitted thickness or height keeps the default from LevelDefinition::Segment. An explicit
    // 0 passes the range and is refused below.
    s.thickness = Number(t, "thickness", what, s.thickness, 0, L::kMaxThickness);
    s.height = Number(t, "height", what, s.height, 0, L::kMaxWallHeight);
    if (s.thickness <= 0 || s.height <= 0) Fail(t, fmt::format("{} needs a thickness and height above zero", what));
    return s;
}

LevelDefinition::Hole LevelReader::Hole(const toml::table& t, std::string_view what) {
    LevelDefinition::Hole h;
    h.at = Point(t, "at", what);
    h.radius = Number(t, "radius", what, h.radius, 0, L::kMaxRadius);
    if (h.radius <= 0) Fail(t, fmt::format("{} needs a radius above zero", what));
    return h;
}

void LevelReader::EachTable(const toml::node& n, std::string_view what, std::size_t limit,
                            const std::function<void(const toml::table&)>& read) {
    const toml::array* a = n.as_array();
    if (!a) {
        Fail(n, fmt::format("\"{}\" must be a list of [[{}]] tables", what, what));
        return;
    }
    if (a->size() > limit) {
        // Index `limit` is the first entry too many: with a limit of 8 the message points at the
        // ninth.
        Fail((*a)[limit], fmt::format("a level may have at most {} [[{}]]", limit, what));
        return;
    }
    for (const toml::node& item : *a) {
        // This also skips the whole list when an earlier section has already failed. An empty list
        // reads nothing and is accepted.
        if (_failed) return;
        if (const toml::table* t = item.as_table())
            read(*t);
        else
            Fail(item, fmt::format("each \"{}\" must be a table", what));
    }
}

}  // namespace tiltmaze
