// The level pictures the screens show: one per level file, as the renderer draws it now.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/CheckLevels.h"
#include "app/RenderPreviews.h"
#include "platform/Content.h"
#include "platform/Image.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;

TEST(Previews, EveryLevelHasItsPictureAndTheCommittedOnesAreUpToDate) {
    std::string error;
    for (const std::string& name : app::LevelFileNames()) {
        auto picture = Image::LoadPng(engine::Content::PathOf("previews/" + name + ".png"), error);
        ASSERT_TRUE(picture) << error << " (run: tiltmaze render-previews " << name << ")";
        EXPECT_EQ(picture->width, app::kPreviewWidth) << name;
        EXPECT_EQ(picture->height, app::kPreviewHeight) << name;
    }

    // A level or look that changed without its picture drawn again shows here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::path dir = fs::temp_directory_path() / ("tiltmaze-previews-" + std::to_string(::getpid()));
    ASSERT_EQ(app::RunRenderPreviews({"level10"}, dir), 0);
    auto fresh = Image::LoadPng(dir / "level10.png", error);
    auto committed = Image::LoadPng(engine::Content::PathOf("previews/level10.png"), error);
    fs::remove_all(dir);
    ASSERT_TRUE(fresh && committed) << error;
    ASSERT_EQ(fresh->rgba.size(), committed->rgba.size());
    double difference = 0;
    for (std::size_t i = 0; i < fresh->rgba.size(); ++i) difference += std::abs(fresh->rgba[i] - committed->rgba[i]);
    EXPECT_LT(difference / static_cast<double>(fresh->rgba.size()), 2.0)
        << "content/previews/level10.png is out of date: run tiltmaze render-previews";
}

}  // namespace
