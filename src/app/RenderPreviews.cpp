#include "app/RenderPreviews.h"

#include <cstdio>

#include "app/CheckLevels.h"
#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "platform/Engine.h"
#include "platform/Scenes.h"

namespace app {

using namespace engine;

int RunRenderPreviews(const std::vector<std::string>& names, const std::filesystem::path& directory) {
    std::string error;
    auto window = OpenGameWindow({.width = kPreviewWidth, .height = kPreviewHeight, .hidden = true, .vsync = false},
                                 error);
    if (!window) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return 1;
    }
    SdlWindow* screen = window.get();
    EngineBackends backends;
    backends.window = std::move(window);
    Engine engine(std::move(backends));
    tiltmaze::SetUpGame();

    int status = 0;
    for (const std::string& name : names.empty() ? LevelFileNames() : names) {
        // The level alone, without the game around it: its first frames, before any play.
        SceneLoad load = Scenes::Load(name, LoadMode::Single);
        engine.RunFrames(3);
        if (!load.IsDone() || load.Failed()) {
            std::fprintf(stderr, "%s: the level does not load: %s\n", name.c_str(), load.Error().c_str());
            status = 1;
            continue;
        }
        std::filesystem::path file = directory / (name + ".png");
        if (!screen->Capture().SavePng(file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
            continue;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return status;
}

}  // namespace app
