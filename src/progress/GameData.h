// Everything about the player that survives a restart: per-level progress, age, analytics
// switch, control mode, difficulty, calibration hint counter, coins and the last level.
// Values are read once by Init and written through on every change; flushes of the store
// are folded by the save lock so a burst of changes touches the disk twice at most.
// The work is done by its parts: LevelProgress (the per-level lists), PlayerSettings (the
// single values) and SaveLock (the folded flushes); the methods here forward to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "progress/LevelProgress.h"
#include "progress/PlayerSettings.h"
#include "progress/SaveLock.h"

namespace tiltmaze {

class GameData : public Component {
public:
    enum class Consent : int { Unknown = 0, Granted = 1, Refused = 2 };

    // Find only: the first GameData in the loaded scenes, or none.
    static GameData* Instance();

    void Init();
    // Requests a flush: the first one at once, later ones folded into one, 5 s of game
    // time after the last request.
    void SaveData();

    void WriteCoins();
    void WriteCalibrateInfo();
    // The current device pose becomes the pose that reads as lying flat.
    void CalibrateAccelerometer();
    // Parses the screen's age input; true for an age above 0.
    bool CheckAge();
    bool CheckAge(std::string_view text);
    void WriteAge();
    void WriteAnalytics();
    void ReadControler();
    void WriteControler();
    void ReadDifficulty();
    void WriteDifficulty();

    // Per-level progress.
    void CheckPlayedLevel(int t_Level);
    void UpdateScore();
    void UpdateStars();
    void OpenNextLevel(int tCurrentHighest);
    std::string GetStarsString() const;
    void OverrideStars(std::string_view t_string);

    // Maintenance operations, bound to no control of the game.
    void DeleteKeys();
    void ClearScores();
    void DeleteDataKeys();
    void UpdateTo33();
    void WriteReleaseVersion();

    const std::vector<int>& LevelScores() const { return _progress.LevelScores(); }
    const std::vector<int>& LevelStars() const { return _progress.LevelStars(); }
    const std::vector<int>& PlayedLevel() const { return _progress.PlayedLevel(); }
    int CalibrateInfo() const { return _settings.CalibrateInfo(); }
    void SetCalibrateInfo(int value);
    int CalibrateInfoMax() const { return _settings.CalibrateInfoMax(); }
    int Plays() const { return _settings.Plays(); }
    static int LastSessionLevel() { return _lastSessionLevel; }
    static void SetLastSessionLevel(int value);
    int Age() const { return _settings.Age(); }
    void SetAge(int value) { _settings.SetAge(value); }
    int UseAnalytics() const { return _settings.UseAnalytics(); }
    void SetUseAnalytics(int value);
    int GroupCount() const { return _progress.GroupCount(); }

    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // Back to the values a fresh process starts with (tests run many games in one process).
    static void ResetStatics();

    bool saveLocked = false;
    Consent PlayerConsent = Consent::Unknown;
    std::string scoreKey = "Scores";
    std::string starKey = "Stars";
    static inline int groupSize = 6;
    int topOpenGroup = 0;
    Quaternion calibrationQuaternion = Quaternion::Identity();
    std::vector<int> starsInGroups;
    // The player's two-letter country code; nothing sets it yet.
    std::string country;

private:
    void ReadLastSessionLevel();

    static inline Ref<GameData> _instance;
    SaveLock _lock;
    PlayerSettings _settings;
    LevelProgress _progress;
    static inline std::string _lastSessionLevelKey = "LastSessionLevel";
    static inline int _lastSessionLevel = -1;
};

}  // namespace tiltmaze
