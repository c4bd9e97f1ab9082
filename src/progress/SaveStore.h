// The key-value store the saved data lives in, and its keys: each name with the build's
// suffix (Main::PrefSuffix), so that builds side by side keep apart.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace tiltmaze {

class SaveStore {
public:
    static engine::KeyValueStore& Store();
    static std::string Key(std::string_view name);
};

}  // namespace tiltmaze
