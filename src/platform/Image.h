// Pixels in memory: what a screenshot or a level preview holds, and the PNG and JPEG files
// they are stored as.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }

    // The pixels of a rectangle, clipped to the picture.
    Image Cropped(int x, int y, int w, int h) const;
    // Shrunk to `w` by `h`, each pixel the mean of those it covers (a size larger than the
    // picture's stays the picture's along that side).
    Image Scaled(int w, int h) const;

    // A PNG or a JPEG, told apart by the file's first bytes, not its name.
    static std::optional<Image> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<Image> LoadPng(const std::filesystem::path& file, std::string& error);
    static std::optional<Image> LoadJpeg(const std::filesystem::path& file, std::string& error);

    bool SavePng(const std::filesystem::path& file, std::string& error) const;
    // Drops alpha: for opaque pictures. `quality` from 1 to 100.
    bool SaveJpeg(const std::filesystem::path& file, int quality, std::string& error) const;
};

}  // namespace engine
