/*
 * Parses TOML text and words its errors for the person who wrote the file. ParseToml hands a
 * syntax error to SourceError for the common message form; code that finds a value of the wrong
 * kind can use the same form and name the value with TomlTypeName.
 */
#include "platform/TomlSource.h"

#include <fmt/format.h>

namespace engine {

std::string SourceError(std::string_view source, const toml::source_region& where, std::string_view problem) {
    return fmt::format("{}:{}: {}", source, where.begin.line, problem);
}

std::optional<toml::table> ParseToml(std::string_view text, std::string_view source, std::string& error) {
#if TOML_EXCEPTIONS
    // The library throws or returns a result depending on how it is built, so both branches exist
    // and must give the same message. On success `error` is left as it was.
    try {
        return toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        error = SourceError(source, e.source(), fmt::format("syntax error: {}", e.description()));
        return std::nullopt;
    }
#else
    toml::parse_result result = toml::parse(text, source);
    if (!result) {
        error = SourceError(source, result.error().source(), fmt::format("syntax error: {}", result.error().description()));
        return std::nullopt;
    }
    return std::move(result).table();
#endif
}

std::string_view TomlTypeName(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "a boolean";
        case toml::node_type::array: return "an array";
        case toml::node_type::table: return "a table";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return "a date or time";
        default: return "nothing";
    }
}

}  // namespace engine
