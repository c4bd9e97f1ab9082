/*
 * Keeps one GL texture per picture path, holding just the part a box shows, at about the size it
 * shows it. Get looks up the path's entry and returns its texture while region and size still
 * match; otherwise it drops the texture and has Make load the file, crop, scale and upload it.
 * Crop, PixelsOf and WantedSize serve both the check and the making, so the two agree on what a
 * request needs. EndFrame, called after a frame's Get calls, releases the entries none of them
 * touched. Uploading and releasing need the GL context current.
 */
#include "UiTextureCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Image.h"

namespace engine {

namespace {

// Spaces out the attempts for a path that has no texture, so a missing picture does not cost file
// lookups on every frame.
constexpr double kRetrySeconds = 2;

// Puts back the 2D texture binding it found, so drawing code around it is not disturbed. The
// caller owns the returned name and must hand it to Release.
unsigned Upload(const Image& image) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Made at most as large as it shows, so no mipmaps are needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return id;
}

// Resetting to the default leaves id 0, so a second release does nothing and Get sees the picture
// as missing.
void Release(UiTextureCache::Texture& texture) {
    if (texture.id) glDeleteTextures(1, &texture.id);
    texture = {};
}

struct Pixels {
    int x0, y0, x1, y1;
};
// Takes the smaller and larger of each pair, so a mirrored region gives the same pixels as a plain
// one.
Pixels PixelsOf(const UiTextureCache::Region& r, int width, int height) {
    auto at = [](float f, int size) { return std::clamp(static_cast<int>(std::lround(f * static_cast<float>(size))), 0, size); };
    Pixels p{at(std::min(r.u0, r.u1), width), at(std::min(r.v0, r.v1), height), at(std::max(r.u0, r.u1), width),
             at(std::max(r.v0, r.v1), height)};
    // A very thin region can round to no pixels; it is widened by one as far as the picture
    // allows.
    p.x1 = std::max(p.x1, std::min(p.x0 + 1, width));
    p.y1 = std::max(p.y1, std::min(p.y0 + 1, height));
    return p;
}

// The texture's size: the region's pixels, shrunk to the box when it shows them smaller.
void WantedSize(const Pixels& p, const UiTextureCache::Request& request, int& width, int& height) {
    width = p.x1 - p.x0;
    height = p.y1 - p.y0;
    // The tighter side decides and enlarging is ruled out by the 1: a 400 by 400 region in a 100
    // by 100 box gets scale 0.25, in an 800 by 800 box it stays 400.
    float scale = std::min({1.0f, request.width / static_cast<float>(std::max(width, 1)),
                            request.height / static_cast<float>(std::max(height, 1))});
    if (scale < 1) {
        width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) * scale)));
        height = std::max(1, static_cast<int>(std::ceil(static_cast<float>(height) * scale)));
    }
}

}  // namespace

UiTextureCache::~UiTextureCache() {
    for (auto& [path, entry] : _entries) Release(entry.texture);
}

UiTextureCache::Region UiTextureCache::Crop(const Request& request, int pictureWidth, int pictureHeight) {
    // Turns v over, from bottom-up to top-down: uvY 0.75 with uvHeight 0.25 becomes v 0 to 0.25,
    // the picture's top quarter.
    Region r{request.uvX, 1 - (request.uvY + request.uvHeight), request.uvX + request.uvWidth, 1 - request.uvY};
    float regionAspect = std::fabs(r.u1 - r.u0) * static_cast<float>(pictureWidth) /
                         std::max(std::fabs(r.v1 - r.v0) * static_cast<float>(pictureHeight), 1e-3f);
    float boxAspect = request.width / std::max(request.height, 1e-3f);
    // Too wide for the box, so the sides go: a whole 200 by 100 picture in a square box has aspect
    // 2 against 1, keeps half its width and shows u 0.25 to 0.75.
    if (regionAspect > boxAspect) {
        float keep = boxAspect / regionAspect, mid = (r.u0 + r.u1) / 2, half = (r.u1 - r.u0) * keep / 2;
        r.u0 = mid - half;
        r.u1 = mid + half;
    } else if (regionAspect < boxAspect) {
        float keep = regionAspect / boxAspect, mid = (r.v0 + r.v1) / 2, half = (r.v1 - r.v0) * keep / 2;
        r.v0 = mid - half;
        r.v1 = mid + half;
    }
    return r;
}

const UiTextureCache::Texture& UiTextureCache::Get(std::string_view path, const Request& request, double now) {
    auto it = _entries.find(path);
    if (it == _entries.end()) it = _entries.emplace(std::string(path), Entry{}).first;
    Entry& entry = it->second;
    entry.used = true;
    if (entry.texture.id) {
        // Still right for the box, unless the box changed its shape or size.
        Region region = Crop(request, entry.pictureWidth, entry.pictureHeight);
        int width = 0, height = 0;
        WantedSize(PixelsOf(region, entry.pictureWidth, entry.pictureHeight), request, width, height);
        // One texel of slack keeps a box whose size wavers by rounding from reloading its file
        // each time.
        if (region == entry.region && std::abs(width - entry.texture.width) <= 1 &&
            std::abs(height - entry.texture.height) <= 1)
            return entry.texture;
        Release(entry.texture);
        // Makes the wait below count as over, so the replacement is made in this same call.
        entry.checked = -1e9;
    }
    if (now - entry.checked >= kRetrySeconds) Make(entry, path, request, now);
    return entry.texture;
}

void UiTextureCache::Make(Entry& entry, std::string_view path, const Request& request, double now) {
    // Set before anything can fail, so a missing or broken file also waits out the retry time.
    entry.checked = now;
    // Opaque pictures (the level previews) are stored as JPEG, the others as PNG.
    std::filesystem::path file;
    for (const char* extension : {".jpg", ".png"}) {
        std::error_code ec;
        file = Content::PathOf(std::string(path) + extension);
        if (std::filesystem::exists(file, ec)) break;
        file.clear();
    }
    if (file.empty()) return;
    std::string error;
    std::optional<Image> image = Image::Load(file, error);
    if (!image || image->Empty()) {
        // Warns once for as long as the entry lives, though loading is tried again; a file that is
        // not there returns above without a warning.
        if (!entry.warned) Debug::Warning(fmt::format("UI picture {}: {}", path, error.empty() ? "empty image" : error));
        entry.warned = true;
        return;
    }
    entry.pictureWidth = image->width;
    entry.pictureHeight = image->height;
    entry.region = Crop(request, image->width, image->height);
    Pixels p = PixelsOf(entry.region, image->width, image->height);
    int width = 0, height = 0;
    WantedSize(p, request, width, height);
    // Cropping first means only the pixels on show are scaled.
    Image shown = image->Cropped(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0).Scaled(width, height);
    image.reset();
    entry.texture = {Upload(shown), shown.width, shown.height};
}

void UiTextureCache::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            Release(it->second.texture);
            // Forgets the retry time and the warning too, so a path that comes back on show is
            // looked up at once.
            it = _entries.erase(it);
        }
    }
}

std::vector<UiTextureCache::Held> UiTextureCache::HeldTextures() const {
    std::vector<Held> held;
    for (const auto& [path, entry] : _entries)
        if (entry.texture.id) held.push_back({path, entry.texture.width, entry.texture.height});
    return held;
}

}  // namespace engine
