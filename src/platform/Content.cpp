/*
 * Finds the folder that holds the game's data and reads files below it as text. Locate checks a
 * candidate folder for required files and folders, and its result can be handed to SetRoot. Until
 * SetRoot is called, paths are built on the folder that BesideExecutable works out from the
 * running program's path.
 */
#include "platform/Content.h"

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = Content::BesideExecutable(Content::Executable());
    return root;
}

// Enough to tell the game's content from some other folder, and what every start reads.
constexpr std::array kRequiredFiles = {"settings.toml", "localization.toml", "ui/main.toml", "ui/loader.toml"};
constexpr std::array kRequiredFolders = {"levels", "sounds", "fonts"};

// Returns a message about the first thing found missing, or an empty string when the folder will
// do. The error_code overloads turn a failed lookup into a missing entry instead of an exception.
std::string Check(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "no content folder at " + dir.string();
    for (const char* file : kRequiredFiles)
        if (!std::filesystem::is_regular_file(dir / file, ec))
            return "the content folder " + dir.string() + " has no " + file;
    for (const char* folder : kRequiredFolders)
        if (!std::filesystem::is_directory(dir / folder, ec))
            return "the content folder " + dir.string() + " has no " + folder + "/";
    return {};
}
}  // namespace

void Content::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }
const std::filesystem::path& Content::Root() { return RootPath(); }

std::filesystem::path Content::PathOf(std::string_view relative) { return RootPath() / std::filesystem::path(relative); }

std::optional<std::string> Content::ReadText(std::string_view relative, std::string& error) {
    std::filesystem::path p = PathOf(relative);
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        error = p.string() + ": cannot be read";
        return std::nullopt;
    }
    // An empty file gives an empty string, not nullopt, so a caller can tell it from a failed
    // open.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::filesystem::path> Content::Locate(const std::filesystem::path& override,
                                                     const std::filesystem::path& executable, std::string& error) {
    if (override.empty() && executable.empty()) {
        error = "cannot tell where this program is, to find its content; give --content";
        return std::nullopt;
    }
    std::filesystem::path dir = override.empty() ? BesideExecutable(executable) : override;
    // On success this also clears whatever message the caller's string held.
    error = Check(dir);
    if (!error.empty()) return std::nullopt;
    return dir;
}

std::filesystem::path Content::BesideExecutable(const std::filesystem::path& executable) {
    // The ".." is folded textually: /opt/game/bin/tiltmaze gives /opt/game/share/tiltmaze. An
    // empty executable gives the relative path ../share/tiltmaze.
    return (executable.parent_path() / ".." / "share" / "tiltmaze").lexically_normal();
}

std::filesystem::path Content::Executable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace engine
