/*
 * Moves single integers between the key-value store and their users: some are kept in fields here,
 * others go straight to GameData, the score or the screens. A read that finds no key settles on a
 * default, and several of them store it at once. Many of the writers end with GameData::SaveData,
 * while the rest only set the value in the store. ReadAge has to run before ReadAnalytics, which
 * judges the age it loaded.
 */
#include "progress/PlayerSettings.h"

#include <climits>
#include <initializer_list>
#include <optional>

#include "core/GameManager.h"
#include "platform/Debug.h"
#include "platform/KeyValueStore.h"
#include "progress/GameData.h"
#include "progress/SaveStore.h"
#include "progress/ScoreManager.h"
#include "progress/ScreenLink.h"
#include "progress/SettingsManager.h"
#include "progress/StoredList.h"

namespace tiltmaze {

namespace {

KeyValueStore& Store() { return SaveStore::Store(); }
std::string Key(std::string_view name) { return SaveStore::Key(name); }

// Space, or one of the five ASCII codes from tab to carriage return (9 to 13), whatever the
// locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void PlayerSettings::ReadConsent(GameData& data) {
    // The one key without the build's suffix.
    if (!Store().HasKey(_consentKey)) {
        Store().SetInt(_consentKey, 0);
        data.PlayerConsent = GameData::Consent::Unknown;
        data.SaveData();
    } else {
        data.PlayerConsent = static_cast<GameData::Consent>(Store().GetInt(_consentKey));
    }
}

void PlayerSettings::ReadAge(GameData& data) {
    if (!Store().HasKey(Key(_ageKey))) {
        // -1 stands for an age never given; it is stored as well, so the next read finds the key.
        _age = -1;
        WriteAge(data);
    } else {
        _age = Store().GetInt(Key(_ageKey));
    }
}

void PlayerSettings::ReadAnalytics(GameData& data) {
    if (!Store().HasKey(Key(_analyticsKey))) {
        _useAnalytics = 1;
        return;
    }
    _useAnalytics = Store().GetInt(Key(_analyticsKey));
    // An age not entered yet (-1) counts as a child too.
    if (_age > 12) return;
    // With no screen controller to tell, the switch goes off through GameData instead.
    if (ScreenLink* screens = ScreenLink::Find())
        screens->DisableAnalytics();
    else
        data.SetUseAnalytics(0);
}

void PlayerSettings::ReadCalibrateInfo(GameData& data) {
    if (!Store().HasKey(Key(_calibrateKey)))
        WriteCalibrateInfo(data);
    else
        _calibrateInfo = Store().GetInt(Key(_calibrateKey));
}

// A missing key yields the fixed count and is not written here.
int PlayerSettings::ReadCoins() const { return Store().GetInt(Key(_coinKey), ScoreManager::kCoinCount); }

void PlayerSettings::CountPlay() {
    if (!Store().HasKey(Key(_playsKey))) {
        _plays = 1;
    } else {
        int stored = Store().GetInt(Key(_playsKey));
        // Stays put at INT_MAX, where adding one would overflow a signed int. A stored 7 becomes
        // 8.
        _plays = stored < INT_MAX ? stored + 1 : stored;
    }
    Store().SetInt(Key(_playsKey), _plays);
}

void PlayerSettings::WriteCoins(GameData& data) {
    Debug::Log("writing coins");
    const ScoreManager* score = ScoreManager::Instance();
    Store().SetInt(Key(_coinKey), score ? score->Coins() : ScoreManager::kCoinCount);
    data.SaveData();
}

void PlayerSettings::SetCalibrateInfo(GameData& data, int value) {
    _calibrateInfo = value;
    WriteCalibrateInfo(data);
}

void PlayerSettings::WriteCalibrateInfo(GameData& data) {
    Store().SetInt(Key(_calibrateKey), _calibrateInfo);
    data.SaveData();
}

// Trims the text and parses the rest as a whole number, so " +12 " gives 12. Text that does not
// parse leaves _age as it was. A parsed number goes into _age only, and WriteAge has to be called
// to store it.
bool PlayerSettings::CheckAge(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a "-" but not a "+"; "+-1" must still fail.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    std::optional<int> age = stored_list::ParseEntry(text);
    if (!age) {
        Debug::Log("String not Convertable to an Integer");
        return false;
    }
    _age = *age;
    return _age > 0;
}

void PlayerSettings::WriteAge(GameData& data) {
    Store().SetInt(Key(_ageKey), _age);
    data.SaveData();
}

void PlayerSettings::SetUseAnalytics(int value) {
    _useAnalytics = value;
    WriteAnalytics();
}

void PlayerSettings::WriteAnalytics() { Store().SetInt(Key(_analyticsKey), _useAnalytics); }

// The value is not kept in this class: it goes from the store to the screens' toggle, or nowhere
// if there is no controller yet.
void PlayerSettings::ReadControler(GameData& data) {
    int value = 0;
    if (!Store().HasKey(Key(_controlerKey))) {
        Store().SetInt(Key(_controlerKey), 0);
        data.SaveData();
    } else {
        value = Store().GetInt(Key(_controlerKey));
    }
    if (ScreenLink* screens = ScreenLink::Find()) screens->SetControler(value);
}

void PlayerSettings::WriteControler(GameData& data) {
    ScreenLink* screens = ScreenLink::Find();
    // The screens hold the current choice, so without them the stored one is left alone.
    if (!screens) return;
    Store().SetInt(Key(_controlerKey), screens->Controler());
    Debug::Log("Contr {}", screens->Controler());
    data.SaveData();
}

void PlayerSettings::ReadDifficulty() {
    Debug::Log("GP ReadDifficulty");
    // 1 is both the value shown and the value stored when no choice was saved before.
    int value = 1;
    if (!Store().HasKey(Key(_difficultyKey)))
        Store().SetInt(Key(_difficultyKey), 1);
    else
        value = Store().GetInt(Key(_difficultyKey));
    if (ScreenLink* screens = ScreenLink::Find()) screens->SetDifficulty(value);
}

void PlayerSettings::WriteDifficulty() {
    if (const GameManager* game = GameManager::Instance()) Store().SetInt(Key(_difficultyKey), game->Difficulty());
}

void PlayerSettings::WriteReleaseVersion(GameData& data) {
    const SettingsManager* settings = SettingsManager::Instance();
    Store().SetInt(Key(_releaseVersionKey), settings ? settings->releaseVersion : 0);
    data.SaveData();
}

// Removes the stored values but leaves the fields as they are. The suffix is added here, so
// lastSessionLevelKey must come without it.
void PlayerSettings::DeleteKeys(const std::string& lastSessionLevelKey) {
    for (const std::string* name : std::initializer_list<const std::string*>{&_difficultyKey, &_controlerKey, &_coinKey, &_playsKey, &_releaseVersionKey, &lastSessionLevelKey, &_ageKey})
        Store().DeleteKey(Key(*name));
}

}  // namespace tiltmaze
