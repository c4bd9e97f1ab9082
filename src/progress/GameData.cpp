/*
 * Ties the saved player data together: Init loads it into the settings and progress parts, and
 * later calls are forwarded to them, often with this object passed along. The last session level
 * is the exception: it is static and handled here, so it can be set with no GameData present.
 * Store keys go through SaveStore::Key, and flush requests meet in `_lock`.
 */
#include "progress/GameData.h"

#include <initializer_list>

#include "core/Singleton.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "progress/LevelCatalogue.h"
#include "progress/SaveStore.h"
#include "progress/ScoreManager.h"
#include "progress/ScreenLink.h"

namespace tiltmaze {

GameData* GameData::Instance() { return FindInstance(_instance); }

// Repeats the initialisers in the header, so a changed default must be changed in both places.
// Values held by an existing GameData object are not touched.
void GameData::ResetStatics() {
    _instance = nullptr;
    _lastSessionLevelKey = "LastSessionLevel";
    _lastSessionLevel = -1;
    groupSize = 6;
}

// ---------------------------------------------------------------------------------------
// Start-up

void GameData::Init() {
    Debug::Log("GameData Init");
    _progress.StartGroups(*this);
    _settings.ReadConsent(*this);
    _settings.ReadAge(*this);

    ScoreManager* score = ScoreManager::Instance();
    if (score)
        score->SetCoins(ScoreManager::kCoinCount);
    else
        WriteCoins();

    _settings.ReadAnalytics(*this);
    _settings.ReadCalibrateInfo(*this);

    Debug::Log("Reading coins");
    // Takes the place of the kCoinCount given to the manager above; without a ScoreManager the
    // coins are not read here.
    if (score) score->SetCoins(_settings.ReadCoins());

    _progress.ReadPlayedLevel(*this);
    _progress.ReadLevelScores(*this);
    ReadLastSessionLevel();
    _progress.ReadLevelStars(*this);
    _settings.CountPlay();
}

// A missing key is written as -1, which also requests a flush. An out-of-range number is corrected
// in memory only and stays in the store until the next SetLastSessionLevel.
void GameData::ReadLastSessionLevel() {
    KeyValueStore& store = SaveStore::Store();
    if (!store.HasKey(SaveStore::Key(_lastSessionLevelKey))) {
        SetLastSessionLevel(-1);
        return;
    }
    // A level the catalogue does not have would open an empty page of the selection.
    int level = store.GetInt(SaveStore::Key(_lastSessionLevelKey));
    // -1 stands for no level and is kept. With 30 levels, 29 passes, while 30 and -2 both become
    // -1.
    _lastSessionLevel = level >= -1 && level < LevelCatalogue::Size() ? level : -1;
}

// ---------------------------------------------------------------------------------------
// The save lock

void GameData::SaveData() { _lock.SaveData(*this); }

// Deactivation stops the waiting routine, and a phone may end a paused game without
// warning: either way the folded flush must not be lost.
void GameData::OnDisable() { _lock.FlushDeferredNow(*this); }

// Only going into pause flushes; resuming needs nothing.
void GameData::OnApplicationPause(bool paused) {
    if (paused) _lock.FlushDeferredNow(*this);
}

// ---------------------------------------------------------------------------------------
// Single values

void GameData::WriteCoins() { _settings.WriteCoins(*this); }

void GameData::SetCalibrateInfo(int value) { _settings.SetCalibrateInfo(*this, value); }

void GameData::WriteCalibrateInfo() { _settings.WriteCalibrateInfo(*this); }

void GameData::CalibrateAccelerometer() {
    Vector3 a = Input::Acceleration();
    // The inverse turns the measured direction back to (0, 0, -1): if the device reads (0, -1, 0)
    // now, that reading maps to (0, 0, -1) from here on.
    calibrationQuaternion = Quaternion::Inverse(Quaternion::FromToRotation(Vector3(0, 0, -1), a));
    // Comes after the new quaternion is set, so the level recalibrates against it. With no
    // ScreenLink, only the quaternion changes.
    if (ScreenLink* screens = ScreenLink::Find()) screens->RecalibrateLevel();
}

// Without a ScreenLink an empty text goes through the same parser, so there is no separate failure
// path.
bool GameData::CheckAge() {
    ScreenLink* screens = ScreenLink::Find();
    std::string text = screens ? screens->AgeText() : std::string();
    return CheckAge(text);
}

bool GameData::CheckAge(std::string_view text) { return _settings.CheckAge(text); }

void GameData::WriteAge() { _settings.WriteAge(*this); }

void GameData::SetUseAnalytics(int value) { _settings.SetUseAnalytics(value); }

void GameData::WriteAnalytics() { _settings.WriteAnalytics(); }

void GameData::ReadControler() { _settings.ReadControler(*this); }

void GameData::WriteControler() { _settings.WriteControler(*this); }

void GameData::ReadDifficulty() { _settings.ReadDifficulty(); }

void GameData::WriteDifficulty() { _settings.WriteDifficulty(); }

// Does not check the range; ReadLastSessionLevel does that when the value is loaded.
void GameData::SetLastSessionLevel(int value) {
    _lastSessionLevel = value;
    // With no engine running only the static changes and the store is left alone.
    if (!Engine::Exists()) return;
    SaveStore::Store().SetInt(SaveStore::Key(_lastSessionLevelKey), value);
    // An existing GameData folds the flush through its save lock; without one there is no lock to
    // use, so the store is flushed at once.
    if (GameData* data = Instance())
        data->SaveData();
    else
        SaveStore::Store().Flush();
}

// ---------------------------------------------------------------------------------------
// Per-level lists

void GameData::CheckPlayedLevel(int t_Level) { _progress.CheckPlayedLevel(*this, t_Level); }

void GameData::UpdateScore() { _progress.UpdateScore(*this); }

void GameData::UpdateStars() { _progress.UpdateStars(*this); }

void GameData::OpenNextLevel(int tCurrentHighest) { _progress.OpenNextLevel(*this, tCurrentHighest); }

std::string GameData::GetStarsString() const { return _progress.GetStarsString(); }

void GameData::OverrideStars(std::string_view t_string) { _progress.OverrideStars(*this, t_string); }

// ---------------------------------------------------------------------------------------
// Maintenance

void GameData::DeleteKeys() {
    for (const std::string* name : std::initializer_list<const std::string*>{&scoreKey, &starKey, &_progress.PlayedLevelKey()})
        SaveStore::Store().DeleteKey(SaveStore::Key(*name));
    // The last level's key name is private to this class, so it is handed over for deletion with
    // the settings.
    _settings.DeleteKeys(_lastSessionLevelKey);
}

// The keys must go first: Init then reads a store without them, and the values in memory start
// over too.
void GameData::ClearScores() {
    DeleteKeys();
    Init();
}

// Narrower than DeleteKeys: the settings part is not asked to delete its keys. Only the store
// changes; lists and last level in memory keep their values until they are read again.
void GameData::DeleteDataKeys() {
    for (const std::string* name : std::initializer_list<const std::string*>{&scoreKey, &starKey, &_progress.PlayedLevelKey(), &_lastSessionLevelKey})
        SaveStore::Store().DeleteKey(SaveStore::Key(*name));
}

void GameData::UpdateTo33() { DeleteDataKeys(); }

void GameData::WriteReleaseVersion() { _settings.WriteReleaseVersion(*this); }

}  // namespace tiltmaze
