/*
 * Keeps one process-wide table of texts by language and answers lookups from the language in use.
 * A load parses TOML into a separate table, flattening nested tables into dotted keys, and
 * replaces the shared table only once everything has succeeded. Lookups never fail: a missing text
 * comes back as its own key and is logged the first time.
 */
#include "platform/Localization.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/TomlSource.h"

namespace engine {

namespace {

using TextMap = std::map<std::string, std::string, std::less<>>;

// `current` names an entry of `texts`, or is empty before the first load. `reported` holds the
// (language, key) pairs already logged as missing.
struct Table {
    std::vector<std::string> languages;
    std::map<std::string, TextMap, std::less<>> texts;
    std::string current;
    std::set<std::pair<std::string, std::string>, std::less<>> reported;
};

Table& Texts() {
    static Table table;
    return table;
}

// Flattens sub-tables into dotted keys; anything but a string or a table is an error.
bool Collect(const toml::table& table, const std::string& prefix, TextMap& out, std::string_view source,
             std::string& error) {
    for (auto&& [key, node] : table) {
        // With prefix "menu" and key "start" the name is "menu.start"; at the top of a language
        // the prefix is empty and no dot is added.
        std::string name = prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
        if (const toml::table* sub = node.as_table()) {
            if (!Collect(*sub, name, out, source, error)) return false;
        } else if (const auto* text = node.as_string()) {
            out[name] = text->get();
        } else {
            // `out` may already hold some texts at this point; the caller drops the whole table on
            // an error.
            error = SourceError(source, node.source(),
                                        fmt::format("text \"{}\" must be a string, not {}", name, TomlTypeName(node)));
            return false;
        }
    }
    return true;
}

}  // namespace

bool Localization::LoadFromToml(std::string_view text, std::string_view sourceName, std::string& error) {
    std::optional<toml::table> doc = ParseToml(text, sourceName, error);
    if (!doc) return false;

    Table loaded;
    std::vector<std::pair<std::uint32_t, std::string>> order;
    for (auto&& [key, node] : *doc) {
        const toml::table* language = node.as_table();
        if (!language) {
            error = SourceError(sourceName, node.source(),
                                        fmt::format("\"{}\" is outside any [Language] table", key.str()));
            return false;
        }
        // Creates the entry even if the language has no texts, so an empty table still counts as a
        // language that can be chosen.
        TextMap& texts = loaded.texts[std::string(key.str())];
        if (!Collect(*language, "", texts, sourceName, error)) return false;
        // The line number is kept only to restore the file's order below.
        order.emplace_back(key.source().begin.line, std::string(key.str()));
    }
    if (order.empty()) {
        error = fmt::format("{}: no languages (expected tables such as [English])", sourceName);
        return false;
    }
    // The document keeps its tables sorted by name; the file's order is the author's.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [line, name] : order) loaded.languages.push_back(name);

    Table& current = Texts();
    // Must run before the move below, which overwrites the old choice. front() has an element to
    // return because an empty document was turned away above.
    loaded.current = loaded.texts.contains(current.current) ? current.current : loaded.languages.front();
    // This also empties `reported`, so a text still missing after a reload is logged again.
    current = std::move(loaded);
    return true;
}

bool Localization::SetLanguage(std::string_view name) {
    Table& t = Texts();
    if (!t.texts.contains(name)) {
        Debug::Log("localisation: no language \"{}\"", name);
        return false;
    }
    t.current = std::string(name);
    return true;
}

// This and Languages() return references into the shared table, so what they show changes with a
// later load or Reset().
const std::string& Localization::Language() { return Texts().current; }

const std::vector<std::string>& Localization::Languages() { return Texts().languages; }

std::string Localization::Get(std::string_view key) {
    Table& t = Texts();
    if (auto language = t.texts.find(t.current); language != t.texts.end())
        if (auto text = language->second.find(key); text != language->second.end()) return text->second;
    // emplace reports true only when the pair is new, which limits the log to one line per
    // language and key even if the text is asked for every frame.
    if (t.reported.emplace(t.current, std::string(key)).second)
        Debug::Log("localisation: no text \"{}\" in {}", key, t.current.empty() ? "(no language)" : t.current);
    return std::string(key);
}

bool Localization::Has(std::string_view key) {
    Table& t = Texts();
    auto language = t.texts.find(t.current);
    return language != t.texts.end() && language->second.find(key) != language->second.end();
}

void Localization::Reset() { Texts() = Table{}; }

}  // namespace engine
