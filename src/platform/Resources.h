// Templates by resource path ("StartRing", "previews/level10"). A template is built by its
// registered builder on first use and kept; game code clones it with Instantiate.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class Resources {
public:
    // The builder fills in the template root it is given (named after the path's last part).
    using Builder = std::function<void(GameObject& root)>;
    static void Register(std::string path, Builder builder);
    static bool Exists(std::string_view path);
    // Null for an unknown path.
    static const GameObject* Load(std::string_view path);
};

}  // namespace engine
