// The saved data's view of the level catalogue: how many levels there are and how many
// stars open the next group of levels, with the settings' defaults when none are loaded.
#pragma once

namespace tiltmaze {

class LevelCatalogue {
public:
    // Never negative; 0 without settings.
    static int Size();
    static int GroupStarsNeeded();
};

}  // namespace tiltmaze
