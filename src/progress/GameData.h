// Everything about the player that survives a restart: per-level progress, age, analytics
// switch, control mode, difficulty, calibration hint counter, coins and the last level.
// Values are read once by Init and written through on every change; flushes of the store
// are folded by the save lock so a burst of changes touches the disk twice at most.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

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

    const std::vector<int>& LevelScores() const { return _levelScores; }
    const std::vector<int>& LevelStars() const { return _levelStars; }
    const std::vector<int>& PlayedLevel() const { return _playedLevel; }
    int CalibrateInfo() const { return _calibrateInfo; }
    void SetCalibrateInfo(int value);
    int CalibrateInfoMax() const { return _calibrateInfoMax; }
    int Plays() const { return _plays; }
    static int LastSessionLevel() { return _lastSessionLevel; }
    static void SetLastSessionLevel(int value);
    int Age() const { return _age; }
    void SetAge(int value) { _age = value; }
    int UseAnalytics() const { return _useAnalytics; }
    void SetUseAnalytics(int value);
    int GroupCount() const { return _groupCount; }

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
    Routine UnlockAndSave();
    void FlushDeferredNow();
    static std::string Key(std::string_view name);

    void ReadPlayedLevel();
    void ReadLevelScores();
    void ReadLastSessionLevel();
    void ReadLevelStars();
    void InitStars();
    void WriteStars();
    void UpdateStarsInGroups();
    void WritePlayedLevel();
    void WriteScores();
    bool IsLevel(int index) const;

    static inline Ref<GameData> _instance;
    std::string _consentKey = "Consent";
    std::vector<int> _playedLevel;
    std::string _playedLevelKey = "AllPlayedLevel";
    std::vector<int> _levelScores;
    std::vector<int> _levelStars;
    int _calibrateInfo = 0;
    int _calibrateInfoMax = 5;
    std::string _calibrateKey = "CalibrateInfo";
    std::string _coinKey = "Coins";
    std::string _playsKey = "PlayCounter";
    int _plays = 0;
    static inline std::string _lastSessionLevelKey = "LastSessionLevel";
    static inline int _lastSessionLevel = -1;
    std::string _ageKey = "Age";
    int _age = -1;
    int _groupCount = 0;
    int _useAnalytics = 0;
    std::string _analyticsKey = "Analytics";
    std::string _controlerKey = "Controler";
    std::string _difficultyKey = "Difficulty";
    std::string _releaseVersionKey = "ReleaseVersion";
    bool _deferredSave = false;  // UnlockAndSave is waiting to flush
};

}  // namespace tiltmaze
