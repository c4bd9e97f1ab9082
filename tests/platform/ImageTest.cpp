// Pictures on disk: PNG without loss, JPEG close to what was saved, and either one read
// by what the file holds rather than what it is called.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Smooth shading with a hard-edged square in it, like a board under its light.
Image Board() {
    // Four bytes per pixel, in the order red, green, blue, alpha.
    Image image{96, 64, std::vector<std::uint8_t>(96 * 64 * 4)};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Covers x 40 to 71 and y 16 to 47. Outside it red runs from 120 to 215 and green from
            // 80 to 143, so neither overflows a byte.
            bool square = x >= 40 && x < 72 && y >= 16 && y < 48;
            p[0] = square ? 30 : static_cast<std::uint8_t>(120 + x);
            p[1] = square ? 30 : static_cast<std::uint8_t>(80 + y);
            p[2] = square ? 200 : 40;
            p[3] = 255;
        }
    return image;
}

// Averages over every channel, alpha included. Both pictures must have the same size and not be
// empty: the loop indexes b by a's length, and the sum is divided by it. The bytes widen to int
// before subtraction, so a negative difference does not wrap.
double MeanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size());
}

// The process id in the folder's name keeps test programs running at the same time apart. The
// folder is not created here; TearDown removes it with all it holds.
class ImageFiles : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir = fs::temp_directory_path() / ("tiltmaze-image-" + std::to_string(::getpid()));
};

TEST_F(ImageFiles, EachFormatLoadsBackUnderAnyNameAndJpegStaysClose) {
    const Image board = Board();
    struct Case {
        const char* file;  // a misleading name on purpose for the second of each
        std::function<bool(const fs::path&, std::string&)> save;
        double tolerance;  // mean difference per channel
    };
    const Case cases[] = {
        {"board.png", [&](const fs::path& f, std::string& e) { return board.SavePng(f, e); }, 0},
        {"board-png.jpg", [&](const fs::path& f, std::string& e) { return board.SavePng(f, e); }, 0},
        {"board.jpg", [&](const fs::path& f, std::string& e) { return board.SaveJpeg(f, 85, e); }, 2},
        {"board-jpeg.png", [&](const fs::path& f, std::string& e) { return board.SaveJpeg(f, 85, e); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // Nothing has made the folder yet, so the first save has to create it as well.
        ASSERT_TRUE(c.save(dir / c.file, error)) << error;
        std::optional<Image> loaded = Image::Load(dir / c.file, error);
        ASSERT_TRUE(loaded) << error;
        ASSERT_EQ(loaded->width, board.width);
        ASSERT_EQ(loaded->height, board.height);
        // A tolerance of 0 demands identical bytes for PNG; JPEG may be off by 2 on average.
        EXPECT_LE(MeanDifference(*loaded, board), c.tolerance);
        // The square's corner stays sharp: no smearing across the whole picture.
        EXPECT_LT(loaded->At(41, 17)[0], 60);
        // The point (41, 17) lies just inside the corner at (40, 16), where red was 30; (38, 14)
        // lies just outside, where it was 120 + 38 = 158. The limits of 60 and 130 leave room for
        // JPEG loss but not for a blurred edge.
        EXPECT_GT(loaded->At(38, 14)[0], 130);
    }
    std::string error;
    // Uses the quality 85 file the loop left behind. Quality 20 must give both a smaller file and
    // a larger difference, which shows that the setting reaches the encoder.
    std::optional<Image> high = Image::Load(dir / "board.jpg", error);
    ASSERT_TRUE(board.SaveJpeg(dir / "low.jpg", 20, error)) << error;
    std::optional<Image> low = Image::Load(dir / "low.jpg", error);
    ASSERT_TRUE(high && low) << error;
    EXPECT_LT(MeanDifference(*high, board), MeanDifference(*low, board));
    EXPECT_LT(fs::file_size(dir / "low.jpg"), fs::file_size(dir / "board.jpg"));
}

TEST_F(ImageFiles, WhatIsNoPictureFailsWithTheFilesName) {
    // Needed here because an ofstream does not create missing folders, and the two files would
    // silently not be written.
    fs::create_directories(dir);
    std::ofstream(dir / "notes.jpg") << "not a picture";
    std::ofstream(dir / "empty.png");
    std::string error;
    for (const char* name : {"notes.jpg", "empty.png", "missing.jpg"}) {
        SCOPED_TRACE(name);
        error.clear();
        EXPECT_FALSE(Image::Load(dir / name, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    // Cleared so that the name found below can only come from this call.
    error.clear();
    EXPECT_FALSE(Image::LoadJpeg(dir / "notes.jpg", error));
    EXPECT_NE(error.find("notes.jpg"), std::string::npos) << error;
    // A default Image has no pixels: saving it must fail and leave no file behind.
    EXPECT_FALSE(Image{}.SaveJpeg(dir / "nothing.jpg", 85, error));
    EXPECT_FALSE(fs::exists(dir / "nothing.jpg"));
}

}  // namespace
}  // namespace engine
