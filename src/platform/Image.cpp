#include "platform/Image.h"

#include <cstring>

#include <fmt/format.h>
#include <png.h>

namespace engine {

std::optional<Image> Image::LoadPng(const std::filesystem::path& file, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), png.message);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool Image::SavePng(const std::filesystem::path& file, std::string& error) const {
    if (Empty()) {
        error = fmt::format("{}: nothing to write, the picture is empty", file.string());
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Opaque pictures (screenshots, previews) are stored without alpha: a quarter smaller.
    bool opaque = true;
    for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    std::vector<std::uint8_t> rgb;
    if (opaque) {
        rgb.reserve(rgba.size() / 4 * 3);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const void* pixels = opaque ? static_cast<const void*>(rgb.data()) : rgba.data();
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, pixels, 0, nullptr)) {
        error = fmt::format("{}: cannot write the picture ({})", file.string(), png.message);
        return false;
    }
    return true;
}

}  // namespace engine
