#include "progress/GameData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <optional>

#include "core/GameManager.h"
#include "core/Main.h"
#include "core/Singleton.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/Controls.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "progress/StoredList.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

namespace {

KeyValueStore& Store() { return Engine::Current().Store(); }

int CatalogueSize() {
    const SettingsManager* settings = SettingsManager::Instance();
    return settings ? std::max(settings->LevelCount(), 0) : 0;
}

// Converts the parts into the first entries of `into`; parts beyond its size are ignored.
// A damaged part (anything but a decimal 32-bit integer) takes `fallback(i)` instead of
// failing the whole list, so one bad entry never costs the player the other levels.
// Returns how many parts the text had.
template <class Fallback>
std::size_t ParseList(std::string_view text, std::vector<int>& into, Fallback fallback) {
    std::vector<std::string_view> parts = StoredList::Split(text);
    for (std::size_t i = 0; i < parts.size() && i < into.size(); ++i)
        into[i] = StoredList::ParseEntry(parts[i]).value_or(fallback(i));
    return parts.size();
}

int NoEntry(std::size_t) { return 0; }

// What a fresh star list holds at that place: the first group reached, the rest not.
int FreshStar(std::size_t i) { return i < static_cast<std::size_t>(GameData::groupSize) ? 0 : -1; }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

GameData* GameData::Instance() { return FindInstance(_instance); }

void GameData::ResetStatics() {
    _instance = nullptr;
    _lastSessionLevelKey = "LastSessionLevel";
    _lastSessionLevel = -1;
    groupSize = 6;
}

std::string GameData::Key(std::string_view name) { return std::string(name) + Main::PrefSuffix; }

bool GameData::IsLevel(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _levelStars.size() &&
           static_cast<std::size_t>(index) < _levelScores.size();
}

// ---------------------------------------------------------------------------------------
// Start-up

void GameData::Init() {
    Debug::Log("GameData Init");
    KeyValueStore& store = Store();

    _groupCount = groupSize > 0 ? CatalogueSize() / groupSize : 0;
    starsInGroups.assign(static_cast<std::size_t>(_groupCount), 0);

    if (!store.HasKey(_consentKey)) {
        store.SetInt(_consentKey, 0);
        PlayerConsent = Consent::Unknown;
        SaveData();
    } else {
        PlayerConsent = static_cast<Consent>(store.GetInt(_consentKey));
    }

    if (!store.HasKey(Key(_ageKey))) {
        _age = -1;
        WriteAge();
    } else {
        _age = store.GetInt(Key(_ageKey));
    }

    ScoreManager* score = ScoreManager::Instance();
    if (score)
        score->SetCoins(ScoreManager::kCoinCount);
    else
        WriteCoins();

    if (store.HasKey(Key(_analyticsKey))) {
        _useAnalytics = store.GetInt(Key(_analyticsKey));
        // An age not entered yet (-1) counts as a child too.
        if (_age <= 12) {
            if (GUIRoot* gui = GUIRoot::Instance())
                gui->DisableAnalytics();
            else
                SetUseAnalytics(0);
        }
    } else {
        _useAnalytics = 1;
    }

    if (!store.HasKey(Key(_calibrateKey)))
        WriteCalibrateInfo();
    else
        _calibrateInfo = store.GetInt(Key(_calibrateKey));

    Debug::Log("Reading coins");
    if (score) score->SetCoins(store.GetInt(Key(_coinKey), ScoreManager::kCoinCount));

    ReadPlayedLevel();
    ReadLevelScores();
    ReadLastSessionLevel();
    ReadLevelStars();

    if (!store.HasKey(Key(_playsKey))) {
        _plays = 1;
    } else {
        int stored = store.GetInt(Key(_playsKey));
        _plays = stored < INT_MAX ? stored + 1 : stored;
    }
    store.SetInt(Key(_playsKey), _plays);
}

void GameData::ReadPlayedLevel() {
    _playedLevel.assign(static_cast<std::size_t>(CatalogueSize()), 0);
    if (!Store().HasKey(Key(_playedLevelKey))) {
        WritePlayedLevel();
        return;
    }
    ParseList(Store().GetString(Key(_playedLevelKey)), _playedLevel, NoEntry);
}

void GameData::ReadLevelScores() {
    _levelScores.assign(static_cast<std::size_t>(CatalogueSize()), 0);
    if (!Store().HasKey(Key(scoreKey))) {
        WriteScores();
        return;
    }
    std::size_t parts = ParseList(Store().GetString(Key(scoreKey)), _levelScores, NoEntry);
    if (parts < _levelScores.size()) WriteScores();
}

void GameData::ReadLastSessionLevel() {
    if (!Store().HasKey(Key(_lastSessionLevelKey))) {
        SetLastSessionLevel(-1);
        return;
    }
    // A level the catalogue does not have would open an empty page of the selection.
    int level = Store().GetInt(Key(_lastSessionLevelKey));
    _lastSessionLevel = level >= -1 && level < CatalogueSize() ? level : -1;
}

void GameData::ReadLevelStars() {
    const std::size_t count = static_cast<std::size_t>(CatalogueSize());
    if (!Store().HasKey(Key(starKey))) {
        InitStars();
        WriteStars();
        return;
    }
    std::vector<int> stored(count, 0);
    std::size_t parts = ParseList(Store().GetString(Key(starKey)), stored, FreshStar);
    // -1 (not reached yet) to three stars; anything past either end counts as that end.
    for (int& star : stored) star = std::clamp(star, -1, 3);
    if (parts >= count) {
        _levelStars = std::move(stored);
        UpdateStarsInGroups();
        return;
    }
    // A shorter list dates from before a group of six levels was put in front, so every
    // stored entry moves six places up. A stored entry keeps its value even when it lands
    // in the last six places; only places the old list did not reach start there as -1.
    _levelStars.assign(count, 0);
    for (std::size_t i = 6; i < count; ++i) {
        if (i - 6 < parts)
            _levelStars[i] = stored[i - 6];
        else if (i + 6 >= count)
            _levelStars[i] = -1;
    }
    WriteStars();
}

void GameData::InitStars() {
    _levelStars.assign(static_cast<std::size_t>(CatalogueSize()), 0);
    for (std::size_t i = 0; i < _levelStars.size(); ++i) _levelStars[i] = FreshStar(i);
    topOpenGroup = 0;
}

// ---------------------------------------------------------------------------------------
// The save lock

void GameData::SaveData() {
    if (!saveLocked) {
        saveLocked = true;
        Store().Flush();
        return;
    }
    // An inactive object runs no routines: waiting would keep the lock shut for good.
    if (!gameObject().ActiveInHierarchy()) {
        Store().Flush();
        return;
    }
    StopRoutine("UnlockAndSave");
    _deferredSave = true;
    StartRoutine("UnlockAndSave", UnlockAndSave());
}

Routine GameData::UnlockAndSave() {
    co_await WaitForSeconds(5);
    _deferredSave = false;
    saveLocked = false;
    SaveData();
    saveLocked = false;
}

void GameData::FlushDeferredNow() {
    if (!_deferredSave) return;
    StopRoutine("UnlockAndSave");
    _deferredSave = false;
    saveLocked = false;
    Store().Flush();
}

// Deactivation stops the waiting routine, and a phone may end a paused game without
// warning: either way the folded flush must not be lost.
void GameData::OnDisable() { FlushDeferredNow(); }

void GameData::OnApplicationPause(bool paused) {
    if (paused) FlushDeferredNow();
}

// ---------------------------------------------------------------------------------------
// Single values

void GameData::WriteCoins() {
    Debug::Log("writing coins");
    const ScoreManager* score = ScoreManager::Instance();
    Store().SetInt(Key(_coinKey), score ? score->Coins() : ScoreManager::kCoinCount);
    SaveData();
}

void GameData::SetCalibrateInfo(int value) {
    _calibrateInfo = value;
    WriteCalibrateInfo();
}

void GameData::WriteCalibrateInfo() {
    Store().SetInt(Key(_calibrateKey), _calibrateInfo);
    SaveData();
}

void GameData::CalibrateAccelerometer() {
    Vector3 a = Input::Acceleration();
    calibrationQuaternion = Quaternion::Inverse(Quaternion::FromToRotation(Vector3(0, 0, -1), a));
    if (LevelMain* level = LevelMain::Instance()) level->Calibration();
}

bool GameData::CheckAge() {
    GUIRoot* gui = GUIRoot::Instance();
    std::string text = gui && gui->ageInput ? gui->ageInput->Value() : std::string();
    return CheckAge(text);
}

bool GameData::CheckAge(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a "-" but not a "+"; "+-1" must still fail.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    std::optional<int> age = StoredList::ParseEntry(text);
    if (!age) {
        Debug::Log("String not Convertable to an Integer");
        return false;
    }
    _age = *age;
    return _age > 0;
}

void GameData::WriteAge() {
    Store().SetInt(Key(_ageKey), _age);
    SaveData();
}

void GameData::SetUseAnalytics(int value) {
    _useAnalytics = value;
    WriteAnalytics();
}

void GameData::WriteAnalytics() { Store().SetInt(Key(_analyticsKey), _useAnalytics); }

void GameData::ReadControler() {
    int value = 0;
    if (!Store().HasKey(Key(_controlerKey))) {
        Store().SetInt(Key(_controlerKey), 0);
        SaveData();
    } else {
        value = Store().GetInt(Key(_controlerKey));
    }
    if (GUIRoot* gui = GUIRoot::Instance()) gui->SetControler(value);
}

void GameData::WriteControler() {
    GUIRoot* gui = GUIRoot::Instance();
    if (!gui) return;
    Store().SetInt(Key(_controlerKey), gui->controler);
    Debug::Log("Contr {}", gui->controler);
    SaveData();
}

void GameData::ReadDifficulty() {
    Debug::Log("GP ReadDifficulty");
    int value = 1;
    if (!Store().HasKey(Key(_difficultyKey)))
        Store().SetInt(Key(_difficultyKey), 1);
    else
        value = Store().GetInt(Key(_difficultyKey));
    if (GUIRoot* gui = GUIRoot::Instance()) gui->SetDifficulty(value);
}

void GameData::WriteDifficulty() {
    if (const GameManager* game = GameManager::Instance()) Store().SetInt(Key(_difficultyKey), game->Difficulty());
}

void GameData::SetLastSessionLevel(int value) {
    _lastSessionLevel = value;
    if (!Engine::Exists()) return;
    Store().SetInt(Key(_lastSessionLevelKey), value);
    if (GameData* data = Instance())
        data->SaveData();
    else
        Store().Flush();
}

// ---------------------------------------------------------------------------------------
// Per-level lists

void GameData::WritePlayedLevel() {
    Store().SetString(Key(_playedLevelKey), StoredList::Join(_playedLevel));
    SaveData();
}

void GameData::WriteScores() {
    Store().SetString(Key(scoreKey), StoredList::Join(_levelScores));
    SaveData();
}

void GameData::WriteStars() {
    UpdateStarsInGroups();
    Store().SetString(Key(starKey), StoredList::Join(_levelStars));
    SaveData();
}

void GameData::UpdateStarsInGroups() {
    const SettingsManager* settings = SettingsManager::Instance();
    const int needed = settings ? settings->groupStarsNeeded : 13;
    const std::size_t size = static_cast<std::size_t>(groupSize);
    starsInGroups.resize(static_cast<std::size_t>(std::max(_groupCount, 0)), 0);
    for (std::size_t g = 0; g < starsInGroups.size(); ++g) {
        int sum = 0;
        for (std::size_t i = g * size; i < (g + 1) * size && i < _levelStars.size(); ++i)
            if (_levelStars[i] > 0) sum += _levelStars[i];
        starsInGroups[g] = sum;
        if (sum < needed || g + 1 == starsInGroups.size()) continue;
        topOpenGroup = std::max(topOpenGroup, static_cast<int>(g) + 1);
        for (std::size_t i = (g + 1) * size; i < (g + 2) * size && i < _levelStars.size(); ++i)
            if (_levelStars[i] == -1) _levelStars[i] = 0;
    }
}

void GameData::CheckPlayedLevel(int t_Level) {
    if (t_Level < 0 || static_cast<std::size_t>(t_Level) >= _playedLevel.size()) {
        Debug::Log("CheckPlayedLevel: no level {}", t_Level);
        return;
    }
    int& played = _playedLevel[static_cast<std::size_t>(t_Level)];
    if (played < INT_MAX) ++played;
    WritePlayedLevel();
}

void GameData::UpdateScore() {
    const int level = GameManager::CurrentLevel();
    const ScoreManager* score = ScoreManager::Instance();
    if (!IsLevel(level) || !score) {
        Debug::Log("UpdateScore: no level {} to score", level);
        return;
    }
    int& best = _levelScores[static_cast<std::size_t>(level)];
    const int time = score->CurrentScore();
    if (best == 0 || time < best) best = time;
    WriteScores();
}

void GameData::UpdateStars() {
    const int level = GameManager::CurrentLevel();
    const ScoreManager* score = ScoreManager::Instance();
    if (!IsLevel(level) || !score) {
        Debug::Log("UpdateStars: no level {} to score", level);
        return;
    }
    int& stars = _levelStars[static_cast<std::size_t>(level)];
    stars = std::max(stars, score->LevelStatus());
    WriteStars();
}

void GameData::OpenNextLevel(int tCurrentHighest) {
    const long long next = static_cast<long long>(tCurrentHighest) + 1;
    if (next < 0 || next >= static_cast<long long>(_levelStars.size())) return;
    int& star = _levelStars[static_cast<std::size_t>(next)];
    if (star != -1) return;
    star = 0;
    WriteStars();
}

std::string GameData::GetStarsString() const {
    const Main* main = Main::Instance();
    const long long bonus = main ? main->BonusCount() : 2;
    std::string text;
    for (long long i = 0; i < static_cast<long long>(_levelStars.size()) - bonus; ++i)
        text += std::to_string(_levelStars[static_cast<std::size_t>(i)]) + "x";
    return text + "0x";
}

void GameData::OverrideStars(std::string_view t_string) {
    std::vector<std::string_view> parts = StoredList::Split(t_string);
    for (std::size_t i = 0; i < parts.size() && i < _levelStars.size(); ++i) {
        // GetStarsString ends in "x": the empty part after it names no level.
        if (parts[i].empty() && i + 1 == parts.size()) break;
        _levelStars[i] = StoredList::ParseEntry(parts[i]).value_or(FreshStar(i));
    }
    WriteStars();
}

// ---------------------------------------------------------------------------------------
// Maintenance

void GameData::DeleteKeys() {
    for (const std::string* name : {&scoreKey, &starKey, &_playedLevelKey, &_difficultyKey, &_controlerKey, &_coinKey,
                                    &_playsKey, &_releaseVersionKey, &_lastSessionLevelKey, &_ageKey})
        Store().DeleteKey(Key(*name));
}

void GameData::ClearScores() {
    DeleteKeys();
    Init();
}

void GameData::DeleteDataKeys() {
    for (const std::string* name : {&scoreKey, &starKey, &_playedLevelKey, &_lastSessionLevelKey})
        Store().DeleteKey(Key(*name));
}

void GameData::UpdateTo33() { DeleteDataKeys(); }

void GameData::WriteReleaseVersion() {
    const SettingsManager* settings = SettingsManager::Instance();
    Store().SetInt(Key(_releaseVersionKey), settings ? settings->releaseVersion : 0);
    SaveData();
}

}  // namespace tiltmaze
