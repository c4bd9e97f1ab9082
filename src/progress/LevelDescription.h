// One entry of the level catalogue: which scene to load and which level elements it uses.
#pragma once

#include <string>

namespace tiltmaze {

struct LevelDescription {
    int number = 0;
    // The level's scene, its star-border entry and its preview picture share this name.
    std::string levelName;
    bool flashLight = false;
    bool keys = false;
    bool bolts = false;
    bool gems = false;
};

}  // namespace tiltmaze
