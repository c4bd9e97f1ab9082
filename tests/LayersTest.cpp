// Keeps the layers as docs/architecture.md draws them: every #include in src/ and backends/
// is read, and one that crosses a layer the wrong way fails the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Which layer a file or an include belongs to: "engine", "game", "program", or a backend's
// folder name ("sdl", "bullet", ...).
using Layer = std::string;

constexpr std::array<std::string_view, 6> kGameFolders = {"core", "level", "progress", "ui", "sound", "services"};

// The libraries each backend wraps: no one else may include their headers. A header counts as
// a library's when its path starts with one of these.
const std::map<std::string, std::vector<std::string>>& BackendLibraries() {
    static const std::map<std::string, std::vector<std::string>> libraries = {
        {"bullet", {"btBullet", "Bullet", "LinearMath/", "BulletCollision/", "BulletDynamics/"}},
        {"sqlite", {"sqlite3"}},
        {"sdl", {"SDL", "epoxy/", "GL/", "X11/"}},
        {"gl", {"epoxy/", "GL/"}},
        // Dear ImGui as Debian builds it draws through its own SDL2 and OpenGL3 backends.
        {"imgui", {"imgui", "backends/imgui_impl", "SDL", "epoxy/", "GL/"}},
        {"openal", {"AL/"}},
    };
    return libraries;
}

// The few crossings that are meant. Keep this short, and say why for each.
struct Allowed {
    std::string_view file;
    std::string_view include;
};
constexpr std::array<Allowed, 0> kAllowed = {};

struct Include {
    std::string path;
    bool angled = false;
    int line = 0;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, directive)) found.push_back({m[2].str(), m[1].str() == "<", line});
    }
    return found;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<Layer> LayerOfFile(const fs::path& relative) {
    auto it = relative.begin();
    if (it == relative.end()) return std::nullopt;
    std::string top = (it++)->string();
    if (it == relative.end()) return std::nullopt;
    std::string second = it->string();
    if (top == "backends") return second;
    if (top != "src") return std::nullopt;
    if (second == "platform") return "engine";
    if (second == "app") return "program";
    if (std::find(kGameFolders.begin(), kGameFolders.end(), second) != kGameFolders.end()) return "game";
    return std::nullopt;
}

// The layer of what a file includes, or nullopt for the standard library and the libraries
// every layer may use (fmt, toml++, libpng, stb, POSIX).
std::optional<Layer> LayerOfInclude(const fs::path& root, const fs::path& file, const Include& inc) {
    if (!inc.angled) {
        // A header beside the including file is that file's own layer's.
        if (fs::exists(file.parent_path() / inc.path)) return LayerOfFile(fs::relative(file, root));
        std::string first = inc.path.substr(0, inc.path.find('/'));
        if (first == "platform") return "engine";
        if (first == "app") return "program";
        if (std::find(kGameFolders.begin(), kGameFolders.end(), first) != kGameFolders.end()) return "game";
        if (fs::exists(root / "backends" / first / "include" / inc.path)) return first;
        return "unknown";
    }
    // A library some backends wrap: named after the first, and usable by all of them.
    for (const auto& [backend, prefixes] : BackendLibraries())
        for (const std::string& prefix : prefixes)
            if (StartsWith(inc.path, prefix)) return "library " + prefix;
    return std::nullopt;
}

bool MayInclude(const Layer& from, const Layer& to) {
    if (from == "program") return true;
    if (to == "engine") return true;
    if (from == "game") return to == "game";
    if (from == "engine") return false;
    // A backend: itself and the libraries it wraps.
    if (to == from) return true;
    auto it = BackendLibraries().find(from);
    return it != BackendLibraries().end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](const std::string& p) { return to == "library " + p; });
}

bool IsAllowed(const fs::path& relative, const Include& inc) {
    return std::any_of(kAllowed.begin(), kAllowed.end(),
                       [&](const Allowed& a) { return relative == a.file && inc.path == a.include; });
}

// "file:line: includes X (layer), which layer may not use" for every wrong-way include.
std::vector<std::string> WrongWayIncludes(const fs::path& root) {
    std::vector<std::string> problems;
    for (const char* top : {"src", "backends"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inl")) continue;
            fs::path relative = fs::relative(entry.path(), root);
            std::optional<Layer> from = LayerOfFile(relative);
            if (!from) continue;
            for (const Include& inc : IncludesOf(entry.path())) {
                std::optional<Layer> to = LayerOfInclude(root, entry.path(), inc);
                if (!to || MayInclude(*from, *to) || IsAllowed(relative, inc)) continue;
                problems.push_back(relative.string() + ":" + std::to_string(inc.line) + ": includes " + inc.path + " (" +
                                   *to + "), which " + *from + " may not use");
            }
        }
    }
    std::sort(problems.begin(), problems.end());
    return problems;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(Layers, NoIncludeInTheSourcesCrossesALayerTheWrongWay) {
    EXPECT_EQ(Join(WrongWayIncludes(TILTMAZE_SOURCE_ROOT)), "");
}

// Inside the game code, the lower folders stay below: the saved data reaches the screens
// through ScreenLink, never through their headers, and sound and the services know only the
// shared game headers.
TEST(Layers, LowerGameFoldersIncludeNothingOfTheOnesAbove) {
    struct Rule {
        const char* folder;
        std::vector<std::string> otherFolders;  // besides its own
        std::vector<std::string> otherHeaders;  // single headers of other folders
    };
    const Rule rules[] = {
        {"progress", {"core"}, {}},
        {"sound", {}, {"core/Game.h", "core/Singleton.h"}},
        {"services", {}, {"core/Game.h", "core/Singleton.h"}},
    };
    const fs::path src = fs::path(TILTMAZE_SOURCE_ROOT) / "src";
    for (const Rule& rule : rules) {
        ASSERT_TRUE(fs::is_directory(src / rule.folder)) << rule.folder;
        for (const auto& entry : fs::directory_iterator(src / rule.folder))
            for (const Include& inc : IncludesOf(entry.path())) {
                std::string folder = inc.path.substr(0, inc.path.find('/'));
                bool game = std::find(kGameFolders.begin(), kGameFolders.end(), folder) != kGameFolders.end();
                auto listed = [&](const std::vector<std::string>& list, const std::string& x) {
                    return std::find(list.begin(), list.end(), x) != list.end();
                };
                EXPECT_TRUE(inc.angled || !game || folder == rule.folder || listed(rule.otherFolders, folder) ||
                            listed(rule.otherHeaders, inc.path))
                    << rule.folder << "/" << entry.path().filename().string() << " includes " << inc.path;
            }
    }
}

// A small tree with one file per layer, each planted with one include.
class PlantedInclude : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tiltmaze-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* header : {"src/platform/Engine.h", "src/core/GameManager.h", "src/app/Session.h",
                                   "backends/sdl/include/sdl/SdlWindow.h", "backends/sdl/WindowManager.h",
                                   "backends/gl/include/gl/SceneRenderer.h"})
            Write(header, "");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    fs::path root;
};

TEST_F(PlantedInclude, EachWrongWayIsFoundAndEachRightWayIsNot) {
    struct Case {
        const char* file;
        const char* include;
        bool wrong;
    };
    const Case cases[] = {
        {"src/level/Ball.cpp", "#include \"sdl/SdlWindow.h\"", true},          // game -> backend
        {"src/level/Ball.cpp", "#include <btBulletDynamicsCommon.h>", true},   // game -> a backend's library
        {"src/level/Ball.cpp", "#include \"app/Session.h\"", true},            // game -> program
        {"src/platform/Engine.cpp", "#include \"sdl/SdlWindow.h\"", true},     // engine -> backend
        {"src/platform/Engine.cpp", "#include \"core/GameManager.h\"", true},  // engine -> game
        {"src/platform/Engine.cpp", "#include <SDL.h>", true},                 // engine -> library
        {"backends/gl/SceneRenderer.cpp", "#include \"sdl/SdlWindow.h\"", true},  // backend -> backend
        {"backends/gl/SceneRenderer.cpp", "#include <sqlite3.h>", true},          // -> another's library
        {"backends/sdl/SdlWindow.cpp", "#include \"core/GameManager.h\"", true},  // backend -> game
        {"src/level/Ball.cpp", "#include \"platform/Engine.h\"", false},
        {"src/level/Ball.cpp", "#include <fmt/format.h>", false},
        {"backends/sdl/SdlWindow.cpp", "#include \"WindowManager.h\"", false},
        {"backends/sdl/SdlWindow.cpp", "#include <SDL.h>", false},
        {"backends/sdl/SdlWindow.cpp", "#include \"platform/Engine.h\"", false},
        {"src/app/Session.cpp", "#include \"sdl/SdlWindow.h\"", false},
        {"src/app/Session.cpp", "#include <SDL.h>", false},
    };
    for (const Case& c : cases) {
        Write(c.file, std::string("// planted\n") + c.include + "\n");
        std::vector<std::string> problems = WrongWayIncludes(root);
        if (c.wrong) {
            ASSERT_EQ(problems.size(), 1u) << c.file << ": " << c.include << "\n" << Join(problems);
            EXPECT_EQ(problems[0].rfind(std::string(c.file) + ":2: includes ", 0), 0u) << problems[0];
        } else {
            EXPECT_EQ(Join(problems), "") << c.file << ": " << c.include;
        }
        fs::remove(root / c.file);
    }
}

}  // namespace
