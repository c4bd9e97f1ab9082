/*
 * Loads PNG and JPEG files into tightly packed pixels of four bytes (red, green, blue, alpha),
 * crops and shrinks them, and writes them back in either format. Loading reads the whole file into
 * memory, then hands the bytes to libpng or stb. Both decoders give the same layout, so the code
 * after them need not know the source format. Failures are reported through the error text
 * together with an empty optional or false.
 */
#include "platform/Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <png.h>

// Only the JPEG half of stb: PNG stays with libpng. Static, so that ours and Debian's whole
// libstb, which Dear ImGui links in, never stand in for each other.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<unsigned char, 3> kJpegSignature = {0xff, 0xd8, 0xff};

// An empty file is not an error here: it gives an empty vector, which the signature checks or the
// decoder then turn down.
std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), ec.message());
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // Asks for exactly the size measured above, so a file that cannot be opened, or that has
    // shrunk since, fails here rather than giving partial data.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = fmt::format("{}: cannot read the picture", file.string());
        return std::nullopt;
    }
    return bytes;
}

template <std::size_t N>
bool StartsWith(const std::vector<unsigned char>& bytes, const std::array<unsigned char, N>& signature) {
    // The size test must come first: it keeps memcmp from reading past the end of a file shorter
    // than the signature.
    return bytes.size() >= N && std::memcmp(bytes.data(), signature.data(), N) == 0;
}

bool PrepareToWrite(const Image& image, const std::filesystem::path& file, std::string& error) {
    if (image.Empty()) {
        error = fmt::format("{}: nothing to write, the picture is empty", file.string());
        return false;
    }
    std::error_code ec;
    // The result is not checked here; if the folder could not be made, the write that follows
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return true;
}

std::vector<std::uint8_t> WithoutAlpha(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    // The end pointer is exclusive, so bytes i to i + 2 are copied and the alpha at i + 3 is left
    // out. Two pixels, 8 bytes, become 6.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
    return rgb;
}

std::optional<Image> DecodePng(const std::vector<unsigned char>& bytes, const std::filesystem::path& file,
                               std::string& error) {
    png_image png;
    // libpng's simplified API needs a zeroed structure with the version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), png.message);
        return std::nullopt;
    }
    // Set between begin and finish, this makes libpng convert whatever the file holds to 8-bit
    // RGBA. It must precede PNG_IMAGE_SIZE, which depends on the format: a 3 by 2 picture needs 3
    // * 4 * 2 = 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // The row stride of 0 means rows without padding. No background colour is needed because the
    // alpha is kept.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> DecodeJpeg(const std::vector<unsigned char>& bytes, const std::filesystem::path& file,
                                std::string& error) {
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds; JPEG has no alpha, so stb
    // fills it with 255.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        error = fmt::format("{}: cannot read the picture ({})", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    // Copies the pixels because the buffer belongs to stb and is freed just below. The cast comes
    // first so that the product is computed in size_t rather than int.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace

// Cuts off the parts of the rectangle outside the picture instead of shifting it. In a picture 100
// wide, x = 90 with w = 20 gives columns 90 to 99, and x = -5 with w = 20 gives columns 0 to 14.
Image Image::Cropped(int x, int y, int w, int h) const {
    int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
    // The lower bound is x0 or y0, so a negative w or h cannot give a negative size.
    int x1 = std::clamp(x + w, x0, width), y1 = std::clamp(y + h, y0, height);
    Image out{x1 - x0, y1 - y0, {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(&out.rgba[static_cast<std::size_t>(row) * out.width * 4], At(x0, y0 + row),
                    static_cast<std::size_t>(out.width) * 4);
    return out;
}

// Shrinks by averaging the block of source pixels behind each output pixel. It never enlarges: a
// larger size is clamped to the picture's own, separately for width and height, so the proportions
// are up to the caller.
Image Image::Scaled(int w, int h) const {
    w = std::clamp(w, 1, std::max(width, 1));
    h = std::clamp(h, 1, std::max(height, 1));
    if (Empty() || (w == width && h == height)) return *this;
    Image out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        int sy0 = y * height / h, sy1 = std::max((y + 1) * height / h, sy0 + 1);
        for (int x = 0; x < w; ++x) {
            // Integer division makes neighbouring spans meet without gaps or overlaps. Shrinking
            // 10 columns to 4 gives the spans 0-1, 2-4, 5-6 and 7-9. Each span has at least one
            // column, so n below is never zero.
            int sx0 = x * width / w, sx1 = std::max((x + 1) * width / w, sx0 + 1);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += At(sx, sy)[c];
            auto n = static_cast<std::uint32_t>((sy1 - sy0) * (sx1 - sx0));
            std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Adding n / 2 rounds to the nearest value instead of down: a sum of 7 over 4 pixels
            // gives (7 + 2) / 4 = 2, not 1.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

std::optional<Image> Image::Load(const std::filesystem::path& file, std::string& error) {
    std::optional<std::vector<unsigned char>> bytes = ReadFile(file, error);
    if (!bytes) return std::nullopt;
    // The content decides, not the extension, so a JPEG named .png still loads.
    if (StartsWith(*bytes, kJpegSignature)) return DecodeJpeg(*bytes, file, error);
    if (StartsWith(*bytes, kPngSignature)) return DecodePng(*bytes, file, error);
    error = fmt::format("{}: cannot read the picture (neither a PNG nor a JPEG)", file.string());
    return std::nullopt;
}

// Skips the signature check, so a file of another format comes back with the decoder's own error.
std::optional<Image> Image::LoadPng(const std::filesystem::path& file, std::string& error) {
    std::optional<std::vector<unsigned char>> bytes = ReadFile(file, error);
    if (!bytes) return std::nullopt;
    return DecodePng(*bytes, file, error);
}

std::optional<Image> Image::LoadJpeg(const std::filesystem::path& file, std::string& error) {
    std::optional<std::vector<unsigned char>> bytes = ReadFile(file, error);
    if (!bytes) return std::nullopt;
    return DecodeJpeg(*bytes, file, error);
}

bool Image::SavePng(const std::filesystem::path& file, std::string& error) const {
    if (!PrepareToWrite(*this, file, error)) return false;
    // Opaque pictures (screenshots) are stored without alpha: a quarter smaller.
    bool opaque = true;
    // Looks at the alpha bytes alone and stops at the first that is not 255.
    for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    std::vector<std::uint8_t> rgb;
    if (opaque) rgb = WithoutAlpha(rgba);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // Must match the format chosen above, since libpng works out the row length from it: three
    // bytes a pixel for RGB, four for RGBA.
    const void* pixels = opaque ? static_cast<const void*>(rgb.data()) : rgba.data();
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, pixels, 0, nullptr)) {
        error = fmt::format("{}: cannot write the picture ({})", file.string(), png.message);
        return false;
    }
    return true;
}

// Alpha is dropped, not blended, so transparent pixels come out in their stored colour.
bool Image::SaveJpeg(const std::filesystem::path& file, int quality, std::string& error) const {
    if (!PrepareToWrite(*this, file, error)) return false;
    std::vector<std::uint8_t> rgb = WithoutAlpha(rgba);
    std::vector<char> bytes;
    // The encoder delivers its output in pieces. The lambda captures nothing, so that it can be
    // passed as a plain function pointer, and reaches the vector through the context argument.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<char>*>(context);
        out->insert(out->end(), static_cast<char*>(data), static_cast<char*>(data) + size);
    };
    if (!stbi_write_jpg_to_func(append, &bytes, width, height, 3, rgb.data(), quality)) {
        error = fmt::format("{}: cannot write the picture (the encoder refused it)", file.string());
        return false;
    }
    // Opened only once encoding has succeeded, so a refused picture leaves an existing file as it
    // was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so an error that shows up only then, such as a
    // full disk, is caught too.
    out.close();
    if (!out) {
        error = fmt::format("{}: cannot write the picture", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
