// The level pictures the level start and win screens show: each level drawn from its own
// camera as a player first sees it, written to content/previews/<levelName>.png.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

constexpr int kPreviewWidth = 360;
constexpr int kPreviewHeight = 640;

// Renders the named levels (every level file when empty) into `directory`; returns the
// process exit status, naming each picture written and each level that failed.
int RunRenderPreviews(const std::vector<std::string>& names, const std::filesystem::path& directory);

}  // namespace app
