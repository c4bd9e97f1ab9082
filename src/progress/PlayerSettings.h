// The player's single stored values: consent, age and the analytics switch, the steering
// mode and difficulty the screens show, the calibration hint counter, the coins, the play
// counter and the release the data was written by.
#pragma once

#include <string>
#include <string_view>

namespace tiltmaze {

class GameData;

class PlayerSettings {
public:
    // Pieces of GameData::Init, which calls them in its own order.
    void ReadConsent(GameData& data);
    void ReadAge(GameData& data);
    // Players of 12 or younger, and those who never gave an age, get no analytics.
    void ReadAnalytics(GameData& data);
    void ReadCalibrateInfo(GameData& data);
    int ReadCoins() const;
    void CountPlay();

    void WriteCoins(GameData& data);
    void WriteCalibrateInfo(GameData& data);
    void SetCalibrateInfo(GameData& data, int value);
    bool CheckAge(std::string_view text);
    void WriteAge(GameData& data);
    void SetUseAnalytics(int value);
    void WriteAnalytics();
    void ReadControler(GameData& data);
    void WriteControler(GameData& data);
    void ReadDifficulty();
    void WriteDifficulty();
    void WriteReleaseVersion(GameData& data);
    // The values GameData::DeleteKeys removes, the last session's level among them.
    void DeleteKeys(const std::string& lastSessionLevelKey);

    int CalibrateInfo() const { return _calibrateInfo; }
    int CalibrateInfoMax() const { return _calibrateInfoMax; }
    int Plays() const { return _plays; }
    int Age() const { return _age; }
    void SetAge(int value) { _age = value; }
    int UseAnalytics() const { return _useAnalytics; }

private:
    std::string _consentKey = "Consent";
    int _calibrateInfo = 0;
    int _calibrateInfoMax = 5;
    std::string _calibrateKey = "CalibrateInfo";
    std::string _coinKey = "Coins";
    std::string _playsKey = "PlayCounter";
    int _plays = 0;
    std::string _ageKey = "Age";
    int _age = -1;
    int _useAnalytics = 0;
    std::string _analyticsKey = "Analytics";
    std::string _controlerKey = "Controler";
    std::string _difficultyKey = "Difficulty";
    std::string _releaseVersionKey = "ReleaseVersion";
};

}  // namespace tiltmaze
