/*
 * Works out the folder for the game's saved data from the environment, with the user's passwd
 * entry as the last resort; a variable set to nothing counts as unset.
 */
#include "platform/KeyValueStore.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

fs::path KeyValueStore::DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        fs::path dir(xdg);
        // A relative path is passed over and the search goes on with HOME.
        if (dir.is_absolute()) return dir / "tiltmaze";
    }
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "tiltmaze";
}

}  // namespace engine
