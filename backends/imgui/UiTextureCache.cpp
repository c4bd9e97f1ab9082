#include "UiTextureCache.h"

#include <filesystem>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Image.h"

namespace engine {

namespace {

constexpr double kRetrySeconds = 2;

unsigned Upload(const Image& image) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Pictures show smaller than they are stored: mipmaps keep them smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

}  // namespace

UiTextureCache::~UiTextureCache() {
    for (auto& [path, entry] : _entries)
        if (entry.texture.id) glDeleteTextures(1, &entry.texture.id);
}

const UiTextureCache::Texture& UiTextureCache::Get(std::string_view path, double now) {
    auto it = _entries.find(path);
    if (it == _entries.end()) it = _entries.emplace(std::string(path), Entry{}).first;
    Entry& entry = it->second;
    if (entry.texture.id || now - entry.checked < kRetrySeconds) return entry.texture;
    entry.checked = now;
    // Opaque pictures (the level previews) are stored as JPEG, the others as PNG.
    std::filesystem::path file;
    for (const char* extension : {".jpg", ".png"}) {
        std::error_code ec;
        file = Content::PathOf(std::string(path) + extension);
        if (std::filesystem::exists(file, ec)) break;
        file.clear();
    }
    if (file.empty()) return entry.texture;
    std::string error;
    std::optional<Image> image = Image::Load(file, error);
    if (!image || image->Empty()) {
        if (!entry.warned) Debug::Warning(fmt::format("UI picture {}: {}", path, error.empty() ? "empty image" : error));
        entry.warned = true;
        return entry.texture;
    }
    entry.texture = {Upload(*image), image->width, image->height};
    return entry.texture;
}

}  // namespace engine
