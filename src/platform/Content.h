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
    // The root set, else the folder built into the program (the source tree's content/).
    static const std::filesystem::path& Root();
    static std::filesystem::path PathOf(std::string_view relative);
    // The whole file as text, or nothing with a message naming the file.
    static std::optional<std::string> ReadText(std::string_view relative, std::string& error);
};

}  // namespace engine
