#include "platform/Image.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

std::optional<Image> Image::LoadPng(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

bool Image::SavePng(const std::filesystem::path& file, std::string& error) const {
    if (Empty()) {
        error = fmt::format("{}: nothing to write, the picture is empty", file.string());
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = fmt::format("{}: cannot write the picture", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
