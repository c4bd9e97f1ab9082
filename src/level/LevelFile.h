// Reads a level file (content/levels/<levelName>.toml, described in docs/levels.md) into a
// LevelDefinition, checking it as a designer would want: one clear error naming the file,
// the line and the problem, and nothing half-read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "level/LevelDefinition.h"

namespace tiltmaze {

class LevelFile {
public:
    // `source` names the file in error messages; `paletteSize` bounds the diamond pairs.
    static std::optional<LevelDefinition> Parse(std::string_view text, std::string_view source, int paletteSize,
                                                std::string& error);
};

}  // namespace tiltmaze
