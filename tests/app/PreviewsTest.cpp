// The level pictures the screens show: one per level file, as the renderer draws it now.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CheckLevels.h"
#include "app/RenderPreviews.h"
#include "platform/Content.h"
#include "platform/Image.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;

// The catalogue's 102 levels get 8 MB for their pictures, in the repository and in the
// browser build's download.
constexpr std::uintmax_t kPictureBudget = 8'000'000 / 102;

// The largest difference in average colour, per channel, over the pictures' 16-pixel
// squares. JPEG keeps a block's average well and another GL differs mostly along edges,
// while a moved hole or a shortened wall changes its squares' colour outright.
int LargestSquareDifference(const Image& a, const Image& b) {
    constexpr int kSquare = 16;
    int largest = 0;
    for (int y0 = 0; y0 + kSquare <= a.height; y0 += kSquare)
        for (int x0 = 0; x0 + kSquare <= a.width; x0 += kSquare)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = y0; y < y0 + kSquare; ++y)
                    for (int x = x0; x < x0 + kSquare; ++x) sum += a.At(x, y)[c] - b.At(x, y)[c];
                largest = std::max(largest, std::abs(sum) / (kSquare * kSquare));
            }
    return largest;
}

TEST(Previews, EveryLevelHasItsPictureAndNothingElseIsShipped) {
    std::set<fs::path> expected;
    std::string error;
    for (const std::string& name : app::LevelFileNames()) {
        fs::path file = engine::Content::PathOf("previews/" + name + ".jpg");
        expected.insert(file.filename());
        auto picture = Image::LoadJpeg(file, error);
        ASSERT_TRUE(picture) << error << " (run: tiltmaze render-previews " << name << ")";
        EXPECT_EQ(picture->width, app::kPreviewWidth) << name;
        EXPECT_EQ(picture->height, app::kPreviewHeight) << name;
        EXPECT_LE(fs::file_size(file), kPictureBudget) << name;
    }
    // A picture of a level that is gone, or one in an old format, would still be downloaded.
    for (const auto& entry : fs::directory_iterator(engine::Content::PathOf("previews")))
        EXPECT_TRUE(expected.count(entry.path().filename())) << entry.path() << " belongs to no level";
}

TEST(Previews, TheCommittedPictureIsTheOneTheLevelDrawsNow) {
    // A level or look that changed without its picture drawn again shows here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::path dir = fs::temp_directory_path() / ("tiltmaze-previews-" + std::to_string(::getpid()));
    ASSERT_EQ(app::RunRenderPreviews({"level10"}, dir), 0);
    std::string error;
    auto fresh = Image::LoadJpeg(dir / "level10.jpg", error);
    auto committed = Image::LoadJpeg(engine::Content::PathOf("previews/level10.jpg"), error);
    fs::remove_all(dir);
    ASSERT_TRUE(fresh && committed) << error;
    ASSERT_EQ(fresh->rgba.size(), committed->rgba.size());
    const char* stale = "content/previews/level10.jpg is out of date: run tiltmaze render-previews";
    // Something small moved: a few squares of the board change colour.
    EXPECT_LT(LargestSquareDifference(*fresh, *committed), 8) << stale;
    // Everything moved a little (the camera, the light): the picture as a whole differs.
    double difference = 0;
    for (std::size_t i = 0; i < fresh->rgba.size(); ++i) difference += std::abs(fresh->rgba[i] - committed->rgba[i]);
    EXPECT_LT(difference / static_cast<double>(fresh->rgba.size()), 2.0) << stale;
}

}  // namespace
