// GL textures for UITexture resource paths ("previews/level10" is the content's
// previews/level10.jpg, or .png), each loaded once.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// A path without a file is looked for again now and then: pictures may arrive later.
class UiTextureCache {
public:
    struct Texture {
        unsigned id = 0;  // GL name; 0 while missing
        int width = 0, height = 0;
    };

    UiTextureCache() = default;
    UiTextureCache(const UiTextureCache&) = delete;
    UiTextureCache& operator=(const UiTextureCache&) = delete;
    // Needs the GL context current.
    ~UiTextureCache();

    // `now` in seconds, for retrying missing files.
    const Texture& Get(std::string_view path, double now);

private:
    struct Entry {
        Texture texture;
        double checked = -1e9;
        bool warned = false;
    };
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace engine
