// The level pictures the level start and win screens show: each level drawn from its own
// camera as a player first sees it, written to content/previews/<levelName>.jpg.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Not smaller: a 1920 x 1080 window draws the picture's width at 405 px (480 canvas units).
constexpr int kPreviewWidth = 360;
constexpr int kPreviewHeight = 640;
// About 30 KB a picture, with no blocks to see on the boards' flat colours.
constexpr int kPreviewQuality = 85;

// Renders the named levels (every level file when empty) into `directory`; returns the
// process exit status, naming each picture written and each level that failed.
int RunRenderPreviews(const std::vector<std::string>& names, const std::filesystem::path& directory);

}  // namespace app
