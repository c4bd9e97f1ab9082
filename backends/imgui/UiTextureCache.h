// GL textures for UITexture resource paths ("previews/level10" is the content's
// previews/level10.jpg, or .png), made of the part of the picture on show at the size it
// shows, and released once no frame draws it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A path without a file is looked for again now and then while it is on show: pictures may
// arrive later.
class UiTextureCache {
public:
    // The part of the picture a box shows: u from the left, v from the top, 0 to 1.
    struct Region {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        bool operator==(const Region&) const = default;
    };
    // What a box asks for: its uv rectangle (as UITexture's, from the bottom), its size in
    // framebuffer pixels.
    struct Request {
        float uvX = 0, uvY = 0, uvWidth = 1, uvHeight = 1;
        float width = 0, height = 0;
    };
    struct Texture {
        unsigned id = 0;  // GL name; 0 while missing. It holds only the region shown.
        int width = 0, height = 0;
    };
    struct Held {
        std::string path;
        int width = 0, height = 0;
    };

    UiTextureCache() = default;
    UiTextureCache(const UiTextureCache&) = delete;
    UiTextureCache& operator=(const UiTextureCache&) = delete;
    // Needs the GL context current.
    ~UiTextureCache();

    // `now` in seconds, for retrying missing files.
    const Texture& Get(std::string_view path, const Request& request, double now);
    // Releases what this frame did not ask for; the GL context current.
    void EndFrame();
    std::vector<Held> HeldTextures() const;

    // The part of a `pictureWidth` by `pictureHeight` picture that the request's uv rectangle
    // shows, cut to the box's shape about its middle.
    static Region Crop(const Request& request, int pictureWidth, int pictureHeight);

private:
    struct Entry {
        Texture texture;
        Region region;
        int pictureWidth = 0, pictureHeight = 0;
        double checked = -1e9;
        bool warned = false;
        bool used = true;
    };
    void Make(Entry& entry, std::string_view path, const Request& request, double now);
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace engine
