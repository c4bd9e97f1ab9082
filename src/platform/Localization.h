// The game's texts in every language it speaks, and the language in use.
//
// One table for the whole process, like the other static services; Reset() empties it
// (tests do, so nothing carries over from one engine to the next).
//
// Texts come from TOML: one table per language, named as the language menu shows it, each
// mapping text keys to UTF-8 texts. Sub-tables and dotted keys make longer keys: under
// [English], `menu.start = "Start"` (or `start` in [English.menu]) is the key "menu.start".
//
//   [English]
//   title = "Tilt Maze"
//   menu.start = "Start"
//
//   [German]
//   title = "Kipp-Labyrinth"
//   menu.start = "Los"
//
// After a load the language in use stays if the new texts have it, else it is the first
// language in the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
public:
    // Replaces every text. On an error ("source:line: problem") nothing changes.
    static bool LoadFromToml(std::string_view text, std::string_view sourceName, std::string& error);
    // Refuses (false) a language the texts do not have.
    static bool SetLanguage(std::string_view name);
    // Empty while no texts are loaded.
    static const std::string& Language();
    // In the order of the file.
    static const std::vector<std::string>& Languages();
    // The text in the language in use. A missing one shows as its key, so the screen still
    // says something, and is logged (once per key and language) for the translators.
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);
    // No texts, no language.
    static void Reset();
};

}  // namespace engine
