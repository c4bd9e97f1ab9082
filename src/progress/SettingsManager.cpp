/*
 * Builds the settings object from a TOML file, or from built-in values when the file cannot be
 * read or fails a check. Instance registers the template builder if needed and instantiates the
 * template, and Awake then prepares the language, the texts and the star borders. The reader stops
 * at the first problem, and whatever it had filled in by then is thrown away. Effects come from
 * pools, one for each source object, whose instances sit under the settings object and are reused
 * in turn.
 */
#include "progress/SettingsManager.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Localization.h"
#include "platform/ParticleBurst.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/TomlSource.h"
#include "progress/EffectLifetime.h"

namespace tiltmaze {

namespace {

// The name the template builder is registered under and loaded by.
constexpr const char* kTemplatePath = "SettingsManager";
constexpr const char* kSettingsFile = "settings.toml";
constexpr const char* kTextsFile = "localization.toml";
// Awake switches to this when the system language is not on the list, which is why the reader
// insists that the list holds it.
constexpr const char* kFallbackLanguage = "English";

// The longest times, in seconds, that still earn two and three stars. {"level10", 90, 75} means
// two stars up to 90 and three up to 75, both ends included.
struct StarBorderEntry {
    const char* level;
    int two;
    int three;
};

// Fixed with the levels themselves, so it lives here rather than in the settings file.
constexpr StarBorderEntry kStarBorders[] = {
    {"level10", 90, 75}, {"level12", 80, 60}, {"level24", 32, 20}, {"level36", 90, 60},
    {"level64", 32, 9}, {"level114", 20, 15}, {"level115", 20, 15}, {"level116", 20, 15},
    {"level117", 25, 15}, {"level118", 70, 60}, {"level119", 35, 20}, {"level120", 65, 55},
    {"level121", 45, 30}, {"level122", 40, 25}, {"level123", 75, 60}, {"level124", 50, 35},
    {"level125", 75, 55}, {"level126", 45, 30}, {"level127", 60, 40}, {"level128", 200, 160},
    {"level129", 60, 45}, {"level130", 70, 50}, {"level131", 60, 40}, {"level132", 30, 20},
    {"level133", 55, 40}, {"level134", 20, 15}, {"level135", 25, 20}, {"level136", 35, 25},
    {"level137", 45, 30}, {"level138", 45, 30}, {"level139", 35, 25}, {"level140", 55, 40},
    {"level141", 120, 90}, {"level142", 50, 35}, {"level143", 60, 45}, {"level144", 20, 15},
    {"level145", 20, 15}, {"level146", 35, 25}, {"level147", 60, 40}, {"level148", 75, 60},
    {"level149", 80, 60}, {"level150", 15, 25}, {"level151", 24, 14}, {"level152", 25, 15},
    {"level153", 30, 20}, {"level154", 30, 20}, {"level155", 20, 15}, {"level156", 20, 15},
    {"level157", 40, 25}, {"level158", 60, 24}, {"level159", 20, 8}, {"level160", 35, 25},
    {"level161", 80, 60}, {"level162", 90, 75}, {"level163", 75, 60}, {"level164", 120, 90},
    {"level165", 20, 15}, {"level166", 20, 15}, {"level167", 10, 5}, {"level168", 260, 220},
    {"level169", 42, 32}, {"level170", 20, 10}, {"level171", 24, 14}, {"level172", 30, 25},
    {"level173", 45, 35}, {"level174", 45, 30}, {"level175", 35, 25}, {"level176", 20, 15},
    {"level177", 45, 30}, {"level178", 45, 30}, {"level179", 45, 35}, {"level180", 160, 115},
    {"level181", 180, 160}, {"level182", 60, 30}, {"level183", 80, 65}, {"level184", 70, 50},
    {"level185", 70, 50}, {"level186", 80, 65}, {"level187", 70, 50}, {"level188", 60, 40},
    {"level189", 120, 100}, {"level190", 90, 75}, {"level191", 24, 14}, {"level192", 24, 14},
    {"level193", 20, 10}, {"level194", 20, 15}, {"level195", 32, 22}, {"level196", 35, 20},
    {"level197", 20, 10}, {"level198", 40, 25}, {"level199", 30, 20}, {"level200", 15, 8},
    {"level201", 150, 130}, {"level202", 45, 35}, {"level203", 100, 80}, {"level204", 90, 70},
    {"level205", 45, 30}, {"level206", 25, 9}, {"level207", 25, 15}, {"level208", 25, 15},
    {"level209", 30, 20}, {"level210", 20, 10},
};

// The levels that exist, in catalogue order; also the catalogue when the file is unusable.
constexpr const char* kBuiltInLevels[] = {
    "level10", "level12", "level24", "level36", "level64", "level114",
    "level115", "level116", "level117", "level118", "level119", "level120",
    "level121", "level122", "level123", "level124", "level125", "level126",
    "level127", "level128", "level129", "level130", "level131", "level132",
    "level133", "level134", "level135", "level136", "level137", "level138",
    "level139", "level140", "level141", "level142", "level143", "level144",
    "level145", "level146", "level147", "level148", "level149", "level150",
    "level151", "level152", "level153", "level154", "level155", "level156",
    "level157", "level158", "level159", "level160", "level161", "level162",
    "level163", "level164", "level165", "level166", "level167", "level168",
};

// The configurable part of one effect: the name of its template object and its lifetime in
// seconds.
struct EffectSpec {
    std::string name;
    double lifetime = 1;
};

// Everything the file can set, gathered here before any of it reaches the settings object, so a
// file that fails halfway can be dropped as a whole.
struct SettingsValues {
    std::vector<LevelDescription> levels;
    int groupStarsNeeded = 13;
    std::vector<Color> colors;
    Color neutralColor{0.7f, 0.7f, 0.7f, 1};
    std::vector<std::string> languages;
    int releaseVersion = 0;
    EffectSpec electricBall, groundAura, magicPoof, softStar;
};

// The string_view makes == compare characters; two plain char pointers would compare addresses.
bool HasStarBorder(std::string_view level) {
    return std::any_of(std::begin(kStarBorders), std::end(kStarBorders),
                       [&](const StarBorderEntry& e) { return level == e.level; });
}

// A complete set of values that needs no file. The levels carry no element flags here.
SettingsValues BuiltInSettings() {
    SettingsValues v;
    // The size is read before the entry is added, so it equals the entry's own index: level10 gets
    // 0 and level12 gets 1.
    for (const char* name : kBuiltInLevels)
        v.levels.push_back({static_cast<int>(v.levels.size()), name, false, false, false, false});
    v.colors = {{0.90f, 0.22f, 0.20f, 1}, {0.20f, 0.55f, 0.95f, 1}, {0.25f, 0.80f, 0.30f, 1},
                {0.98f, 0.80f, 0.15f, 1}, {0.65f, 0.30f, 0.85f, 1}, {0.98f, 0.50f, 0.10f, 1}};
    v.languages = {"English", "German"};
    v.electricBall = {"ElectricBall", 0.8};
    v.groundAura = {"GroundAura", 1.5};
    v.magicPoof = {"MagicPoof", 1.0};
    v.softStar = {"SoftStar", 1.2};
    return v;
}

// Reads the settings file into `out`; stops at the first problem, described in `error`
// as "file:line: problem".
class SettingsReader {
public:
    // Keeps a view of the source name and a reference to the error text, so both must outlive the
    // reader.
    SettingsReader(std::string_view source, std::string& error) : _source(source), _error(error) {}

    // Each step writes its part of `out` as soon as it passes, so after a false return `out` can
    // hold a mix of new and earlier values and must not be used.
    bool Read(std::string_view text, SettingsValues& out) {
        std::optional<toml::table> doc = engine::ParseToml(text, _source, _error);
        if (!doc) return false;
        const toml::table& root = *doc;
        // Points into the local document, so the helpers that report through Fail may run only
        // while Read does.
        _root = &root;
        if (!OnlyKeys(root, {"releaseVersion", "groupStarsNeeded", "languages", "neutralColor", "colors", "effects",
                             "levels"}))
            return false;
        // The && chain runs from left to right and ends at the first false, so `error` keeps the
        // first problem and no later step overwrites it.
        return Int(root, "releaseVersion", 0, out.releaseVersion) &&
               Int(root, "groupStarsNeeded", 1, out.groupStarsNeeded) && Languages(root, out.languages) &&
               NamedColor(root, "neutralColor", out.neutralColor) &&
               Colors(root, out.colors) && Effects(root, out) && Levels(root, out.levels);
    }

private:
    static std::string_view TypeName(const toml::node& node) { return engine::TomlTypeName(node); }

    // A key missing from the top level has no line to point at.
    bool Fail(const toml::node& at, std::string_view problem) {
        // The root is recognised by its address. It and nodes without a line get "file: problem",
        // the others get their position from SourceError.
        _error = &at != _root && at.source().begin.line > 0 ? engine::SourceError(_source, at.source(), problem)
                                                            : fmt::format("{}: {}", _source, problem);
        return false;
    }

    // Unknown keys are almost always misspelt known ones; better to say so than ignore them.
    bool OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> known) {
        // A TOML table is walked in key order, not file order, so with several unknown keys the
        // one reported is the first by name.
        for (auto&& [key, node] : table)
            if (std::find(known.begin(), known.end(), key.str()) == known.end())
                return Fail(node, fmt::format("unknown key \"{}\"", key.str()));
        return true;
    }

    // A null result has already been reported through Fail, so callers need only return. The error
    // is placed at the enclosing table, as an absent key has no position of its own.
    const toml::node* Require(const toml::table& table, std::string_view key) {
        const toml::node* node = table.get(key);
        if (!node) Fail(table, fmt::format("missing \"{}\"", key));
        return node;
    }

    bool Int(const toml::table& table, std::string_view key, std::int64_t min, int& out) {
        const toml::node* node = Require(table, key);
        if (!node) return false;
        // as_integer does not convert: 13 is taken, while 13.0 is a floating-point node and is
        // refused.
        const auto* value = node->as_integer();
        if (!value) return Fail(*node, fmt::format("\"{}\" must be an integer, not {}", key, TypeName(*node)));
        // The range is checked on the 64-bit value, so 3000000000 is refused here instead of being
        // changed by the cast to int.
        if (value->get() < min || value->get() > INT32_MAX)
            return Fail(*node, fmt::format("\"{}\" must be between {} and {}", key, min, INT32_MAX));
        out = static_cast<int>(value->get());
        return true;
    }

    bool Bool(const toml::table& table, std::string_view key, bool& out) {
        // A missing key leaves `out` as the caller set it, which is false in a new
        // LevelDescription.
        const toml::node* node = table.get(key);
        if (!node) return true;  // a level element the level does not use
        const auto* value = node->as_boolean();
        if (!value) return Fail(*node, fmt::format("\"{}\" must be true or false, not {}", key, TypeName(*node)));
        out = value->get();
        return true;
    }

    bool Text(const toml::table& table, std::string_view key, std::string& out) {
        const toml::node* node = Require(table, key);
        if (!node) return false;
        const auto* value = node->as_string();
        // as_string gives null for any other type, so that test has to come before the one for
        // empty text.
        if (!value || value->get().empty()) return Fail(*node, fmt::format("\"{}\" must be a non-empty string", key));
        out = value->get();
        return true;
    }

    // Gives null, with the error set, for a missing key, another type or an empty array. A caller
    // that gets an array can count on at least one element.
    const toml::array* Array(const toml::table& table, std::string_view key) {
        const toml::node* node = Require(table, key);
        if (!node) return nullptr;
        const toml::array* array = node->as_array();
        if (!array) {
            Fail(*node, fmt::format("\"{}\" must be an array, not {}", key, TypeName(*node)));
            return nullptr;
        }
        if (array->empty()) {
            Fail(*node, fmt::format("\"{}\" must not be empty", key));
            return nullptr;
        }
        return array;
    }

    bool ColorValue(const toml::node& node, std::string_view what, Color& out) {
        const toml::array* rgba = node.as_array();
        if (!rgba || rgba->size() != 4)
            return Fail(node, fmt::format("{} must be an array of four numbers (r, g, b, a)", what));
        // The channels are collected here and copied to `out` only when all four have passed, so a
        // bad colour leaves `out` unchanged.
        float channels[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const toml::node& c = *rgba->get(i);
            std::optional<double> value;
            // Whole numbers are taken too, so 1 and 1.0 both mean a full channel.
            if (const auto* f = c.as_floating_point()) value = f->get();
            else if (const auto* n = c.as_integer()) value = static_cast<double>(n->get());
            if (!value || *value < 0 || *value > 1)
                return Fail(c, fmt::format("{} channels must be numbers from 0 to 1", what));
            channels[i] = static_cast<float>(*value);
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }

    bool NamedColor(const toml::table& table, std::string_view key, Color& out) {
        const toml::node* node = Require(table, key);
        // The && skips ColorValue when the key is missing, which Require has already reported.
        return node && ColorValue(*node, fmt::format("\"{}\"", key), out);
    }

    bool Colors(const toml::table& root, std::vector<Color>& out) {
        const toml::array* list = Array(root, "colors");
        if (!list) return false;
        // `out` arrives with the built-in colours; without this the file's colours would be added
        // behind them.
        out.clear();
        for (const toml::node& node : *list) {
            Color c;
            if (!ColorValue(node, "each of \"colors\"", c)) return false;
            out.push_back(c);
        }
        return true;
    }

    bool Languages(const toml::table& root, std::vector<std::string>& out) {
        const toml::array* list = Array(root, "languages");
        if (!list) return false;
        out.clear();
        for (const toml::node& node : *list) {
            const auto* name = node.as_string();
            if (!name || name->get().empty()) return Fail(node, "\"languages\" must hold language names");
            out.push_back(name->get());
        }
        // Awake falls back to this name without checking the list again, so it has to be there.
        // Array has already found the key, so root.get cannot return null for the message.
        if (std::find(out.begin(), out.end(), kFallbackLanguage) == out.end())
            return Fail(*root.get("languages"), fmt::format("\"languages\" must include \"{}\", the fallback language",
                                                            kFallbackLanguage));
        return true;
    }

    bool Effect(const toml::table& effects, std::string_view key, EffectSpec& out) {
        const toml::node* node = Require(effects, key);
        if (!node) return false;
        const toml::table* table = node->as_table();
        if (!table) return Fail(*node, fmt::format("effect \"{}\" must be a table with a name and a lifetime", key));
        // Unknown keys are looked for first, so a misspelt "name" is reported as unknown rather
        // than as missing.
        if (!OnlyKeys(*table, {"name", "lifetime"}) || !Text(*table, "name", out.name)) return false;
        const toml::node* lifetime = Require(*table, "lifetime");
        if (!lifetime) return false;
        std::optional<double> seconds;
        if (const auto* f = lifetime->as_floating_point()) seconds = f->get();
        else if (const auto* n = lifetime->as_integer()) seconds = static_cast<double>(n->get());
        // Written as !(x > 0) so that NaN is refused as well, since any comparison with it is
        // false. 0.8 and 60 pass; 0 and 60.5 do not.
        if (!seconds || !(*seconds > 0) || *seconds > 60)
            return Fail(*lifetime,
                        fmt::format("the lifetime of effect \"{}\" must be above 0 and at most 60 seconds", key));
        out.lifetime = *seconds;
        return true;
    }

    bool Effects(const toml::table& root, SettingsValues& out) {
        const toml::node* node = Require(root, "effects");
        if (!node) return false;
        const toml::table* effects = node->as_table();
        if (!effects) return Fail(*node, "\"effects\" must be a table");
        // All four effects are required and no others are allowed, so a new effect needs its key
        // in this list as well as its own Effect call.
        return OnlyKeys(*effects, {"electricBall", "groundAura", "magicPoof", "softStar"}) &&
               Effect(*effects, "electricBall", out.electricBall) && Effect(*effects, "groundAura", out.groundAura) &&
               Effect(*effects, "magicPoof", out.magicPoof) && Effect(*effects, "softStar", out.softStar);
    }

    // An entry's position becomes its number, so the third level in the file gets 2. Saved
    // progress is stored by position too: new levels belong at the end, because reordering the
    // list would hand old results to other levels. One bad entry fails the whole list.
    bool Levels(const toml::table& root, std::vector<LevelDescription>& out) {
        const toml::array* list = Array(root, "levels");
        if (!list) return false;
        out.clear();
        std::set<std::string, std::less<>> seen;
        for (const toml::node& node : *list) {
            const toml::table* entry = node.as_table();
            if (!entry) return Fail(node, "each level must be a table such as { name = \"level10\" }");
            LevelDescription level;
            level.number = static_cast<int>(out.size());
            if (!OnlyKeys(*entry, {"name", "flashLight", "keys", "bolts", "gems"}) ||
                !Text(*entry, "name", level.levelName) || !Bool(*entry, "flashLight", level.flashLight) ||
                !Bool(*entry, "keys", level.keys) || !Bool(*entry, "bolts", level.bolts) ||
                !Bool(*entry, "gems", level.gems))
                return false;
            // Scoring needs the borders of every level it can be asked to score.
            if (!HasStarBorder(level.levelName))
                return Fail(*entry->get("name"), fmt::format("level \"{}\" has no star borders", level.levelName));
            // insert puts false in `second` when the name is already in the set, so one call both
            // checks for a repeat and records the name.
            if (!seen.insert(level.levelName).second)
                return Fail(*entry->get("name"), fmt::format("level \"{}\" is listed twice", level.levelName));
            out.push_back(std::move(level));
        }
        return true;
    }

    std::string_view _source;
    // Belongs to the caller; filled by the parser or by Fail.
    std::string& _error;
    // Set by Read so that Fail can tell the top level from the tables inside it.
    const toml::table* _root = nullptr;
};

// The name and lifetime come from the settings, the style and colour from the caller. Both
// components get the same lifetime, which keeps them in step.
GameObject& MakeEffectTemplate(const EffectSpec& spec, ParticleBurst::Style style, Color color) {
    GameObject& effect = GameObject::CreateTemplate(spec.name);
    // Pooled instances wait switched off until a level element spawns them.
    effect.SetActive(false);
    effect.AddComponent<EffectLifetime>(static_cast<float>(spec.lifetime));
    effect.AddComponent<ParticleBurst>(style, color, static_cast<float>(spec.lifetime));
    return effect;
}

// Fills the settings template on `root`. A failed read costs a warning but never the start, since
// the built-in values then stand in for the whole file.
void BuildSettingsTemplate(GameObject& root) {
    const std::string source = Content::PathOf(kSettingsFile).string();
    std::string error;
    SettingsValues values = BuiltInSettings();
    std::optional<std::string> text = Content::ReadText(kSettingsFile, error);
    // The || keeps the reader from running without text. Either way `error` holds the reason, from
    // ReadText or from the reader.
    if (!text || !SettingsReader(source, error).Read(*text, values)) {
        Debug::Warning(fmt::format("{} (starting with the built-in level catalogue)", error));
        // The reader may have replaced some values before it failed, so the set is built anew
        // rather than left half from the file.
        values = BuiltInSettings();
    }

    SettingsManager& settings = root.AddComponent<SettingsManager>();
    using Style = ParticleBurst::Style;
    // The file decides only the name and lifetime of an effect; its style and colour are fixed
    // here.
    settings.electricBall = &MakeEffectTemplate(values.electricBall, Style::Sparks, {0.55f, 0.8f, 1, 1});
    settings.groundAura = &MakeEffectTemplate(values.groundAura, Style::Aura, {1, 0.85f, 0.4f, 1});
    settings.magicPoof = &MakeEffectTemplate(values.magicPoof, Style::Poof, {0.85f, 0.72f, 1, 1});
    settings.softStar = &MakeEffectTemplate(values.softStar, Style::Stars, {1, 0.88f, 0.45f, 1});
    settings.groupStarsNeeded = values.groupStarsNeeded;
    // Goes through the setter so that the level count follows the list.
    settings.SetLevelData(std::move(values.levels));
    settings.colors = std::move(values.colors);
    settings.neutralColor = values.neutralColor;
    settings.languages = std::move(values.languages);
    settings.releaseVersion = values.releaseVersion;
}

// The texts normally arrive before the settings; a start that skipped them still gets
// its privacy and legal texts.
void EnsureTexts() {
    // A language list that is not empty means the texts are already loaded, and nothing is read
    // again.
    if (!Localization::Languages().empty()) return;
    std::string error;
    std::optional<std::string> text = Content::ReadText(kTextsFile, error);
    if (!text || !Localization::LoadFromToml(*text, Content::PathOf(kTextsFile).string(), error))
        Debug::Warning(error);
}

}  // namespace

// Hands over the builder function, not a finished object.
void RegisterSettingsTemplate() { Resources::Register(kTemplatePath, BuildSettingsTemplate); }

// Looks for an existing instance first, and otherwise creates one from the template and looks
// again. The result is still null if the template could not be loaded or gave no instance, so
// callers have to test it.
SettingsManager* SettingsManager::Instance() {
    // FindInstance leaves what it finds in _instance, so Get can be used right after it.
    if (FindInstance(_instance)) return _instance.Get();
    if (!Resources::Exists(kTemplatePath)) RegisterSettingsTemplate();
    if (const GameObject* settings = Resources::Load(kTemplatePath)) Instantiate(*settings);
    return FindInstance(_instance);
}

// Clears only the reference and destroys nothing; the next Instance call has to search again.
void SettingsManager::ResetStatics() { _instance = nullptr; }

// The order matters: the language is chosen from `languages`, which must be filled by now, and the
// texts have to be loaded before the language is set and the two texts are fetched.
void SettingsManager::Awake() {
    DontDestroyOnLoad(gameObject());
    Language = Services::SystemLanguage();
    Debug::Log("System language: {}", Language);
    // Emptied first, so that the table is rebuilt and not doubled if it already has entries.
    _starBorder.clear();
    for (const StarBorderEntry& e : kStarBorders) _starBorder.push_back({e.level, {e.two, e.three}});
    // Names must match exactly, including upper and lower case. With English and German on the
    // list, a French system ends up with English.
    if (std::find(languages.begin(), languages.end(), Language) == languages.end()) Language = kFallbackLanguage;
    EnsureTexts();
    Localization::SetLanguage(Language);
    PolicyText = Localization::Get("policytext");
    LegalText = Localization::Get("legaltext");
}

void SettingsManager::SetLevelData(std::vector<LevelDescription> levels) {
    // The count below is taken from LevelData, because `levels` has no dependable size once it has
    // been moved from.
    LevelData = std::move(levels);
    _levelCount = static_cast<int>(LevelData.size());
}

// Looks up the level that GameManager names at the time of the call, so it has to be asked before
// another level takes over.
std::optional<SettingsManager::StarBorder> SettingsManager::GetStarBorder() const {
    return FindStarBorder(GameManager::LevelName());
}

// Searches from the front and returns the first match; an unknown name gives nullopt, which
// Multiply scores as one star.
std::optional<SettingsManager::StarBorder> SettingsManager::FindStarBorder(std::string_view levelName) const {
    for (const auto& [level, border] : _starBorder)
        if (level == levelName) return border;
    return std::nullopt;
}

// Pools are told apart by the address of the source object, not by its name. A new pool starts
// with empty slots, which SpawnEffect fills one at a time as they are needed.
SettingsManager::EffectPool& SettingsManager::PoolFor(const GameObject& source) {
    for (EffectPool& pool : _pools)
        if (pool.source.Get() == &source) return pool;
    EffectPool& pool = _pools.emplace_back();
    // The const is cast away only to store the reference; the source itself is not changed here.
    pool.source = const_cast<GameObject*>(&source);
    pool.instances.resize(kPoolSize);
    return pool;
}

// Returns an active instance at `pos`, taking the pool's slots in turn. The pool never grows: with
// three slots, for example, a fourth call for the same source reuses the first one. Callers should
// therefore not count on the returned object staying theirs.
GameObject& SettingsManager::SpawnEffect(const Ref<GameObject>& which, Vector3 pos) {
    // The blank template is made once and kept, so every later call without an effect finds the
    // same source and shares one pool.
    if (!which && !_blankEffect) {
        Debug::Log("SpawnEffect: no effect given, spawning an empty one");
        GameObject& blank = GameObject::CreateTemplate("Effect");
        blank.SetActive(false);
        blank.AddComponent<EffectLifetime>();
        _blankEffect = &blank;
    }
    const GameObject& source = which ? *which : *_blankEffect;
    EffectPool& pool = PoolFor(source);
    Ref<GameObject>& slot = pool.instances[pool.next];
    // Advances on each call and wraps at the end, so the next call takes the slot that was used
    // longest ago.
    pool.next = (pool.next + 1) % pool.instances.size();
    // Under the persistent settings object the pool survives every level load.
    if (!slot) slot = &Instantiate(source, &transform());
    GameObject& effect = *slot;
    // An instance still playing starts over where it is needed now.
    effect.SetActive(false);
    // Moved while switched off, so that it is already in place when it becomes active again.
    effect.transform().SetPosition(pos);
    effect.SetActive(true);
    return effect;
}

}  // namespace tiltmaze
