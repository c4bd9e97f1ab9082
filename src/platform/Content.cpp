#include "platform/Content.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& RootPath() {
#ifdef TILTMAZE_CONTENT_DIR
    static std::filesystem::path root = TILTMAZE_CONTENT_DIR;
#else
    static std::filesystem::path root = "content";
#endif
    return root;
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
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
