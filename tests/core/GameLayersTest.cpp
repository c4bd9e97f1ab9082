#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/Content.h"

namespace {

namespace fs = std::filesystem;

// The game headers a file includes, as "dir/Name.h".
std::vector<std::string> GameIncludes(const fs::path& file) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s+"((core|level|ui|progress|sound|services)/[^"]+)")re");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, kInclude)) found.push_back(m[1]);
    return found;
}

// Running from the tree, the content sits beside the sources.
TEST(GameLayers, LowerDirectoriesIncludeNothingOfTheOnesAbove) {
    const fs::path src = engine::Content::Root().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src / "progress")) << src;
    struct Rule {
        const char* dir;
        std::set<std::string> allowedDirs;      // besides its own
        std::set<std::string> allowedHeaders;  // single headers of other directories
    };
    const Rule rules[] = {
        // The saved data reaches the screens through ScreenLink, never through their headers.
        {"progress", {"core"}, {}},
        {"sound", {}, {"core/Game.h", "core/Singleton.h"}},
        {"services", {}, {"core/Game.h", "core/Singleton.h"}},
    };
    for (const Rule& rule : rules) {
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(src / rule.dir)) {
            ++files;
            for (const std::string& header : GameIncludes(entry.path())) {
                const std::string dir = header.substr(0, header.find('/'));
                bool allowed = dir == rule.dir || rule.allowedDirs.contains(dir) || rule.allowedHeaders.contains(header);
                EXPECT_TRUE(allowed) << entry.path().filename() << " includes " << header;
            }
        }
        EXPECT_GT(files, 0u) << rule.dir;
    }
}

}  // namespace
