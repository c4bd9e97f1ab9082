// The player's progress per level, as three stored lists: how often each level was
// opened, its best time and its stars (-1 = not reached yet, 0 to 3). Enough stars in a
// group of levels open the next group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tiltmaze {

class GameData;

class LevelProgress {
public:
    // The groups of the catalogue, none of their stars counted yet.
    void StartGroups(GameData& data);
    void ReadPlayedLevel(GameData& data);
    void ReadLevelScores(GameData& data);
    void ReadLevelStars(GameData& data);

    void CheckPlayedLevel(GameData& data, int t_Level);
    // The current level's best time and stars, from the score of its won attempt.
    void UpdateScore(GameData& data);
    void UpdateStars(GameData& data);
    void OpenNextLevel(GameData& data, int tCurrentHighest);
    std::string GetStarsString() const;
    void OverrideStars(GameData& data, std::string_view t_string);

    const std::vector<int>& LevelScores() const { return _levelScores; }
    const std::vector<int>& LevelStars() const { return _levelStars; }
    const std::vector<int>& PlayedLevel() const { return _playedLevel; }
    const std::string& PlayedLevelKey() const { return _playedLevelKey; }
    int GroupCount() const { return _groupCount; }

private:
    void InitStars(GameData& data);
    void WriteStars(GameData& data);
    void UpdateStarsInGroups(GameData& data);
    void WritePlayedLevel(GameData& data);
    void WriteScores(GameData& data);
    bool IsLevel(int index) const;

    std::vector<int> _playedLevel;
    std::string _playedLevelKey = "AllPlayedLevel";
    std::vector<int> _levelScores;
    std::vector<int> _levelStars;
    int _groupCount = 0;
};

}  // namespace tiltmaze
