// The sections of a level file (docs/levels.md): one reader per top-level key (a setting of
// the level, [board], [diamond_lock], each kind of [[element]]), all listed in one table in
// LevelSections.cpp. A new element kind is one reader there and one line in that table.
#pragma once

#include <cstddef>
#include <string_view>

#include <toml++/toml.h>

#include "level/LevelDefinition.h"
#include "level/LevelReader.h"

namespace tiltmaze {

struct LevelSection {
    enum class Shape {
        Setting,  // `key = value` at the top of the file
        Table,    // one [key] table
        Tables,   // any number of [[key]] tables, at most `limit`
    };
    // Reads a setting from the file's top-level table, a [key] from its table, and a
    // [[key]] from each of its tables in turn.
    using Reader = void (*)(LevelReader& r, const toml::table& t, LevelDefinition& d);

    std::string_view key;
    Shape shape = Shape::Setting;
    std::size_t limit = 0;
    Reader read = nullptr;

    // Reads `node`, the file's value under `key`, once its shape is checked.
    void Read(LevelReader& r, const toml::table& root, const toml::node& node, LevelDefinition& d) const;
};

// The section read under `key`, or null when a level file has no such key.
const LevelSection* FindLevelSection(std::string_view key);

}  // namespace tiltmaze
