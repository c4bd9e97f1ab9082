#include "progress/LevelProgress.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "core/GameManager.h"
#include "core/Main.h"
#include "platform/Debug.h"
#include "platform/KeyValueStore.h"
#include "progress/GameData.h"
#include "progress/LevelCatalogue.h"
#include "progress/SaveStore.h"
#include "progress/ScoreManager.h"
#include "progress/StoredList.h"

namespace tiltmaze {

namespace {

KeyValueStore& Store() { return SaveStore::Store(); }
std::string Key(std::string_view name) { return SaveStore::Key(name); }

// Converts the parts into the first entries of `into`; parts beyond its size are ignored.
// A damaged part (anything but a decimal 32-bit integer) takes `fallback(i)` instead of
// failing the whole list, so one bad entry never costs the player the other levels.
// Returns how many parts the text had.
template <class Fallback>
std::size_t ParseList(std::string_view text, std::vector<int>& into, Fallback fallback) {
    std::vector<std::string_view> parts = stored_list::Split(text);
    for (std::size_t i = 0; i < parts.size() && i < into.size(); ++i)
        into[i] = stored_list::ParseEntry(parts[i]).value_or(fallback(i));
    return parts.size();
}

int NoEntry(std::size_t) { return 0; }

// What a fresh star list holds at that place: the first group reached, the rest not.
int FreshStar(std::size_t i) { return i < static_cast<std::size_t>(GameData::groupSize) ? 0 : -1; }

}  // namespace

void LevelProgress::StartGroups(GameData& data) {
    _groupCount = GameData::groupSize > 0 ? LevelCatalogue::Size() / GameData::groupSize : 0;
    data.starsInGroups.assign(static_cast<std::size_t>(_groupCount), 0);
}

bool LevelProgress::IsLevel(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _levelStars.size() &&
           static_cast<std::size_t>(index) < _levelScores.size();
}

void LevelProgress::ReadPlayedLevel(GameData& data) {
    _playedLevel.assign(static_cast<std::size_t>(LevelCatalogue::Size()), 0);
    if (!Store().HasKey(Key(_playedLevelKey))) {
        WritePlayedLevel(data);
        return;
    }
    ParseList(Store().GetString(Key(_playedLevelKey)), _playedLevel, NoEntry);
}

void LevelProgress::ReadLevelScores(GameData& data) {
    _levelScores.assign(static_cast<std::size_t>(LevelCatalogue::Size()), 0);
    if (!Store().HasKey(Key(data.scoreKey))) {
        WriteScores(data);
        return;
    }
    std::size_t parts = ParseList(Store().GetString(Key(data.scoreKey)), _levelScores, NoEntry);
    if (parts < _levelScores.size()) WriteScores(data);
}

void LevelProgress::ReadLevelStars(GameData& data) {
    const std::size_t count = static_cast<std::size_t>(LevelCatalogue::Size());
    if (!Store().HasKey(Key(data.starKey))) {
        InitStars(data);
        WriteStars(data);
        return;
    }
    std::vector<int> stored(count, 0);
    std::size_t parts = ParseList(Store().GetString(Key(data.starKey)), stored, FreshStar);
    // -1 (not reached yet) to three stars; anything past either end counts as that end.
    for (int& star : stored) star = std::clamp(star, -1, 3);
    if (parts >= count) {
        _levelStars = std::move(stored);
        UpdateStarsInGroups(data);
        return;
    }
    // A shorter list was written while the catalogue was shorter. Levels are only ever
    // appended to it, so every stored entry keeps its place, and the levels added since
    // start as a fresh list has them (the groups the stars open are opened on writing).
    _levelStars = std::move(stored);
    for (std::size_t i = parts; i < count; ++i) _levelStars[i] = FreshStar(i);
    WriteStars(data);
}

void LevelProgress::InitStars(GameData& data) {
    _levelStars.assign(static_cast<std::size_t>(LevelCatalogue::Size()), 0);
    for (std::size_t i = 0; i < _levelStars.size(); ++i) _levelStars[i] = FreshStar(i);
    data.topOpenGroup = 0;
}

void LevelProgress::WritePlayedLevel(GameData& data) {
    Store().SetString(Key(_playedLevelKey), stored_list::Join(_playedLevel));
    data.SaveData();
}

void LevelProgress::WriteScores(GameData& data) {
    Store().SetString(Key(data.scoreKey), stored_list::Join(_levelScores));
    data.SaveData();
}

void LevelProgress::WriteStars(GameData& data) {
    UpdateStarsInGroups(data);
    Store().SetString(Key(data.starKey), stored_list::Join(_levelStars));
    data.SaveData();
}

void LevelProgress::UpdateStarsInGroups(GameData& data) {
    const int needed = LevelCatalogue::GroupStarsNeeded();
    const std::size_t size = static_cast<std::size_t>(GameData::groupSize);
    std::vector<int>& starsInGroups = data.starsInGroups;
    starsInGroups.resize(static_cast<std::size_t>(std::max(_groupCount, 0)), 0);
    for (std::size_t g = 0; g < starsInGroups.size(); ++g) {
        int sum = 0;
        for (std::size_t i = g * size; i < (g + 1) * size && i < _levelStars.size(); ++i)
            if (_levelStars[i] > 0) sum += _levelStars[i];
        starsInGroups[g] = sum;
        if (sum < needed || g + 1 == starsInGroups.size()) continue;
        data.topOpenGroup = std::max(data.topOpenGroup, static_cast<int>(g) + 1);
        for (std::size_t i = (g + 1) * size; i < (g + 2) * size && i < _levelStars.size(); ++i)
            if (_levelStars[i] == -1) _levelStars[i] = 0;
    }
}

void LevelProgress::CheckPlayedLevel(GameData& data, int t_Level) {
    if (t_Level < 0 || static_cast<std::size_t>(t_Level) >= _playedLevel.size()) {
        Debug::Log("CheckPlayedLevel: no level {}", t_Level);
        return;
    }
    int& played = _playedLevel[static_cast<std::size_t>(t_Level)];
    if (played < INT_MAX) ++played;
    WritePlayedLevel(data);
}

void LevelProgress::UpdateScore(GameData& data) {
    const int level = GameManager::CurrentLevel();
    const ScoreManager* score = ScoreManager::Instance();
    if (!IsLevel(level) || !score) {
        Debug::Log("UpdateScore: no level {} to score", level);
        return;
    }
    int& best = _levelScores[static_cast<std::size_t>(level)];
    const int time = score->CurrentScore();
    if (best == 0 || time < best) best = time;
    WriteScores(data);
}

void LevelProgress::UpdateStars(GameData& data) {
    const int level = GameManager::CurrentLevel();
    const ScoreManager* score = ScoreManager::Instance();
    if (!IsLevel(level) || !score) {
        Debug::Log("UpdateStars: no level {} to score", level);
        return;
    }
    int& stars = _levelStars[static_cast<std::size_t>(level)];
    stars = std::max(stars, score->LevelStatus());
    WriteStars(data);
}

void LevelProgress::OpenNextLevel(GameData& data, int tCurrentHighest) {
    const long long next = static_cast<long long>(tCurrentHighest) + 1;
    if (next < 0 || next >= static_cast<long long>(_levelStars.size())) return;
    int& star = _levelStars[static_cast<std::size_t>(next)];
    if (star != -1) return;
    star = 0;
    WriteStars(data);
}

std::string LevelProgress::GetStarsString() const {
    const Main* main = Main::Instance();
    const long long bonus = main ? main->BonusCount() : 2;
    std::string text;
    for (long long i = 0; i < static_cast<long long>(_levelStars.size()) - bonus; ++i)
        text += std::to_string(_levelStars[static_cast<std::size_t>(i)]) + "x";
    return text + "0x";
}

void LevelProgress::OverrideStars(GameData& data, std::string_view t_string) {
    std::vector<std::string_view> parts = stored_list::Split(t_string);
    for (std::size_t i = 0; i < parts.size() && i < _levelStars.size(); ++i) {
        // GetStarsString ends in "x": the empty part after it names no level.
        if (parts[i].empty() && i + 1 == parts.size()) break;
        _levelStars[i] = stored_list::ParseEntry(parts[i]).value_or(FreshStar(i));
    }
    WriteStars(data);
}

}  // namespace tiltmaze
