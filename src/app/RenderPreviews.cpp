#include "app/RenderPreviews.h"

#include <cstdio>

#include "app/CheckLevels.h"
#include "app/GameSetup.h"
#include "gl/SceneRenderer.h"
#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/Scenes.h"
#include "sdl/SdlWindow.h"

namespace app {

using namespace engine;

int RunRenderPreviews(const std::vector<std::string>& names, const std::filesystem::path& directory) {
    std::string error;
    // The board alone: no screens drawn over it.
    auto window = SdlWindow::Create({.width = kPreviewWidth, .height = kPreviewHeight, .hidden = true, .vsync = false},
                                    error);
    if (!window) {
        std::fprintf(stderr, "tiltmaze: %s\n", error.c_str());
        return 1;
    }
    SdlWindow* screen = window.get();
    screen->AddPass(std::make_unique<SceneRenderer>());
    EngineBackends backends;
    backends.window = std::move(window);
    Engine engine(WithHeadlessDefaults(std::move(backends)));
    // The game starts as usual, so a level finds the settings (its diamonds' colours) that
    // it would find in play; nothing it writes is kept.
    tiltmaze::LaunchToTitle(engine);

    int status = 0;
    for (const std::string& name : names.empty() ? LevelFileNames() : names) {
        // Its first frames, before any play.
        SceneLoad load = Scenes::Load(name, LoadMode::Single);
        engine.RunFrames(3);
        if (!load.IsDone() || load.Failed()) {
            std::fprintf(stderr, "%s: the level does not load: %s\n", name.c_str(), load.Error().c_str());
            status = 1;
            continue;
        }
        std::filesystem::path file = directory / (name + ".jpg");
        if (!screen->Capture().SaveJpeg(file, kPreviewQuality, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
            continue;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return status;
}

}  // namespace app
