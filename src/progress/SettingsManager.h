// The game's static settings: the level catalogue, the star borders, the diamond colours,
// the pooled effects, the languages and the localised privacy and legal texts. One
// persistent instance, cloned from the resource template "SettingsManager", which
// RegisterSettingsTemplate builds from content/settings.toml.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "progress/LevelDescription.h"

namespace tiltmaze {

class SettingsManager : public Component {
public:
    // Level times in whole seconds: {two-star border, three-star border}.
    using StarBorder = std::array<int, 2>;
    // In the order the table was written, which is also the order of the levels' making.
    using StarBorderTable = std::vector<std::pair<std::string, StarBorder>>;

    // Find or instantiate: the first SettingsManager in the loaded scenes, else a clone of
    // the "SettingsManager" template (registered on demand).
    static SettingsManager* Instance();

    // Set-up of a created instance: persistence, language, star borders, texts.
    void Awake() override;

    int LevelCount() const { return _levelCount; }
    const StarBorderTable& starBorder() const { return _starBorder; }
    // The borders of the current level (GameManager::LevelName), if it has an entry.
    std::optional<StarBorder> GetStarBorder() const;
    std::optional<StarBorder> FindStarBorder(std::string_view levelName) const;

    // Takes the next instance from the template's small pool, places it at `pos` (world)
    // and plays it from the start.
    GameObject& SpawnEffect(const Ref<GameObject>& which, Vector3 pos);

    // The catalogue and its count, together; for the template builder.
    void SetLevelData(std::vector<LevelDescription> levels);

    static void ResetStatics();

    Ref<GameObject> electricBall;
    Ref<GameObject> groundAura;
    Ref<GameObject> magicPoof;
    Ref<GameObject> softStar;
    int groupStarsNeeded = 13;
    // Indexed by level id: GameManager::CurrentLevel and the saved per-level lists.
    std::vector<LevelDescription> LevelData;
    std::string Language;
    // One per diamond pair colour.
    std::vector<Color> colors;
    Color neutralColor{0.7f, 0.7f, 0.7f, 1};
    // Spelled like the system language names ("English", "German").
    std::vector<std::string> languages;
    std::string PolicyText;
    std::string LegalText;
    int releaseVersion = 0;

private:
    struct EffectPool {
        Ref<GameObject> source;
        std::vector<Ref<GameObject>> instances;
        std::size_t next = 0;
    };
    static constexpr std::size_t kPoolSize = 4;

    EffectPool& PoolFor(const GameObject& source);

    int _levelCount = 0;
    StarBorderTable _starBorder;
    std::vector<EffectPool> _pools;
    Ref<GameObject> _blankEffect;
    static inline Ref<SettingsManager> _instance;
};

// Registers the builder of the "SettingsManager" template with the running engine.
void RegisterSettingsTemplate();

}  // namespace tiltmaze
