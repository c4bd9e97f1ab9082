// Reading the game's TOML content files (layouts, texts) with errors that point at the
// file and line, the way a content author wants to read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace engine {

// "source:line: problem"
std::string SourceError(std::string_view source, const toml::source_region& where, std::string_view problem);

// The document, or nothing with `error` describing the syntax error.
std::optional<toml::table> ParseToml(std::string_view text, std::string_view source, std::string& error);

// What the author wrote, as they would name it: "a string", "an array", ...
std::string_view TomlTypeName(const toml::node& node);

}  // namespace engine
