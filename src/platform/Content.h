// Where the game's data files live (levels, screens, settings, texts, sounds), and
// reading them. The root is set once at start; paths below it use forward slashes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Content {
public:
    static void SetRoot(std::filesystem::path root);
    // The root set, else the folder found beside the running program (see Locate); when
    // nothing is there, still that folder's path, so that every read fails naming it.
    static const std::filesystem::path& Root();
    static std::filesystem::path PathOf(std::string_view relative);
    // The whole file as text, or nothing with a message naming the file.
    static std::optional<std::string> ReadText(std::string_view relative, std::string& error);

    // The content folder a program should use: `override` when it is given, else the one
    // beside `executable`. Nothing, with a message naming the folder, when that folder is
    // missing or lacks the game's files; a wrong override never falls back.
    static std::optional<std::filesystem::path> Locate(const std::filesystem::path& override,
                                                       const std::filesystem::path& executable, std::string& error);
    // <exe dir>/../share/tiltmaze: an install's layout, which the build tree copies with a
    // link to the source tree's content/.
    static std::filesystem::path BesideExecutable(const std::filesystem::path& executable);
    // This program's own file (from /proc/self/exe, so links to it are resolved); empty
    // when the system does not say.
    static std::filesystem::path Executable();
};

}  // namespace engine
