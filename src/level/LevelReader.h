// Reads the values of a level file's tables, checked against src/level/LevelLimits.h. The
// first problem is kept as `file:line: problem` and every later read becomes a no-op, so the
// section readers (LevelSections.h) read on without testing after each value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "level/LevelDefinition.h"

namespace tiltmaze {

class LevelReader {
public:
    LevelReader(std::string_view source, std::string& error) : _source(source), _error(error) {}

    bool Failed() const { return _failed; }
    // The problem, at the node's line when it has one.
    void Fail(const toml::node& at, std::string_view problem);
    // A problem of the whole file, with no line of its own.
    void FailFile(std::string_view problem);
    static int Line(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

    // Refuses keys the table should not have: a misspelt key must not be silently ignored.
    void Keys(const toml::table& t, std::string_view what, std::initializer_list<std::string_view> allowed);

    // Every number passes here before it is narrowed to a float: infinities, NaN and values
    // beyond the level's limits would otherwise build a board that never ends.
    float InRange(const toml::node& n, double v, std::string_view what, std::string_view key, double lo, double hi);
    float Number(const toml::table& t, std::string_view key, std::string_view what, float fallback, double lo,
                 double hi, bool required = false);
    // Whole numbers out of range are refused, never cut to fit an int.
    int Integer(const toml::table& t, std::string_view key, std::string_view what, int fallback, std::int64_t lo,
                std::int64_t hi);
    bool Bool(const toml::table& t, std::string_view key, std::string_view what, bool fallback);
    std::string String(const toml::table& t, std::string_view key, std::string_view what, bool required = false);
    // [x, z] on the board.
    LevelDefinition::Point Point(const toml::table& t, std::string_view key, std::string_view what,
                                 bool required = true);
    std::vector<float> Numbers(const toml::node& n, std::string_view what, std::string_view key, std::size_t count,
                               double lo, double hi);
    LevelDefinition::Area Area(const toml::table& t, std::string_view what);
    LevelDefinition::Segment Segment(const toml::table& t, std::string_view what);
    LevelDefinition::Hole Hole(const toml::table& t, std::string_view what);

    // Every table of an array of tables, or a complaint; past `limit` the file is refused
    // before the tables are read, so a huge level costs no more than its first line over.
    void EachTable(const toml::node& n, std::string_view what, std::size_t limit,
                   const std::function<void(const toml::table&)>& read);

private:
    std::string_view _source;
    std::string& _error;
    bool _failed = false;
};

}  // namespace tiltmaze
