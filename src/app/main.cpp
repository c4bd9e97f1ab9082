// tiltmaze: starts the game, or a headless session of it driven by a script.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "app/Backends.h"
#include "app/CheckLevels.h"
#include "app/Demo.h"
#include "app/PlayGame.h"
#include "app/RenderPreviews.h"
#include "app/Session.h"
#include "headless/HeadlessBackends.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Scenes.h"
#include "platform/Time.h"

// The modes are tried in a fixed order: check-levels, render-previews, a script, then the game
// itself unless --demo is given. The first that applies decides the exit status, and options meant
// for the others are ignored.
int main(int argc, char** argv) {
    CLI::App app{"tiltmaze - roll the marbles into their holes"};
    bool headless = false;
    bool verbose = false;
    std::string dataDir, script, trace, language, contentDir;
    // One minute at 60 frames per second; only the demo reads it.
    int maxFrames = 60 * 60;
    bool demo = false;
    std::string screenshot;
    bool frameStats = false;
    // Zero means not given, which the options' own checks keep a user from typing. A session then
    // keeps its default size, while RunGame is handed the zero.
    int width = 0, height = 0;
    std::int64_t seed = app::SessionOptions::kDefaultSessionSeed;
    std::string level;
    bool watch = false, recordRoute = false;
    app.add_flag("--headless", headless, "Run without a window, at 60 simulated frames per second");
    app.add_flag("--verbose", verbose, "Print the debug log");
    app.add_option("--data-dir", dataDir, "Where saved data lives (default: the XDG data directory)");
    app.add_option("--content", contentDir,
                   "Read the game's content from this folder (default: ../share/tiltmaze from the program's folder)");
    app.add_option("--script", script, "Play this session script (see docs/sessions.md)")->check(CLI::ExistingFile);
    app.add_option("--trace", trace, "Write the session's trace here, one JSON object per line");
    app.add_option("--lang", language, "The system language a headless session reports (English, German, ...)");
    app.add_option("--screenshot", screenshot, "After the script, write the last frame to this PNG file");
    app.add_flag("--frame-stats", frameStats, "After the script, print CPU time per frame and peak memory");
    app.add_option("--width", width, "Window width in pixels (default: fit to the display)")->check(CLI::PositiveNumber);
    app.add_option("--height", height, "Window height in pixels")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "The random seed of a scripted session (it is written to the trace)")
        ->check(CLI::NonNegativeNumber);
    // The pointer is kept so that --watch and --record-route can require this option; giving
    // either without --level is a parse error.
    auto* levelOption = app.add_option("--level", level,
                                       "Open this level's start screen at once (no title, no level selection)");
    app.add_flag("--watch", watch, "With --level: restart the level whenever its file is saved")->needs(levelOption);
    app.add_flag("--record-route", recordRoute, "With --level: write the route of a won run into the level's file")
        ->needs(levelOption);
    app.add_flag("--demo", demo, "Run the engine's physics demo scene");
    app.add_option("--max-frames", maxFrames, "Stop the demo after this many frames")->check(CLI::PositiveNumber);
    auto* check = app.add_subcommand("check-levels", "Play every level's route headless and report time and stars");
    std::vector<std::string> levelNames;
    check->add_option("names", levelNames, "Levels to check (default: every level file)");
    bool report = false;
    check->add_flag("--report", report,
                    "Also print each level's mechanisms, its route time against the borders and how near the route "
                    "comes to a losing hole");
    auto* previews = app.add_subcommand("render-previews", "Draw each level from its camera into content/previews/");
    std::vector<std::string> previewNames;
    std::string previewDir;
    previews->add_option("names", previewNames, "Levels to draw (default: every level file)");
    previews->add_option("--out", previewDir, "Where the pictures go (default: the content's previews/)");
    // Returns from main on a bad command line and after --help, so nothing below runs then. The
    // options write straight into the variables above.
    CLI11_PARSE(app, argc, argv);

    std::string contentError;
    // Settled before any mode is chosen, so a missing content folder stops all of them with the
    // same message.
    auto content = engine::Content::Locate(contentDir, engine::Content::Executable(), contentError);
    if (!content) {
        std::fprintf(stderr, "tiltmaze: %s\n", contentError.c_str());
        return 1;
    }
    engine::Content::SetRoot(*content);
    // Filled in here, not as the option's default, because PathOf needs the root set on the line
    // above.
    if (previewDir.empty()) previewDir = engine::Content::PathOf("previews").string();

    // A subcommand converts to true once it was given on the command line.
    if (*check) return app::RunCheckLevels(levelNames, report);
    if (*previews) return app::RunRenderPreviews(previewNames, previewDir);

    // The trace, language, screenshot, frame statistics and seed options reach only this branch.
    if (!script.empty()) {
        app::SessionOptions options;
        options.script = script;
        options.trace = trace;
        options.dataDir = dataDir;
        options.language = language;
        options.verbose = verbose;
        // A scripted session plays in the hidden window unless --headless is given.
        options.window = !headless;
        options.screenshot = screenshot;
        options.frameStats = frameStats;
        options.seed = seed;
        // Each side is replaced on its own: --width 500 alone gives 500 by 1280.
        if (width > 0) options.width = width;
        if (height > 0) options.height = height;
        return app::RunSession(options);
    }

    if (!demo)
        return app::RunGame({.dataDir = dataDir,
                             .width = width,
                             .height = height,
                             .verbose = verbose,
                             .level = level,
                             .watch = watch,
                             .recordRoute = recordRoute});

    if (verbose)
        engine::Debug::SetSink([](std::string_view line) {
            // The view need not end in a null character, so its length goes along as the
            // precision, which printf takes as an int.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    engine::EngineBackends backends;
    // Unlike a session, where an empty folder keeps the store in memory, the demo falls back to
    // the default data directory.
    backends.store = app::OpenStore(dataDir.empty() ? engine::KeyValueStore::DefaultDirectory() : std::filesystem::path(dataDir));
    engine::Engine engine(engine::WithHeadlessDefaults(std::move(backends)));
    // Scenes are loaded by name, so the demo has to be registered first.
    demo::RegisterDemoScene();
    engine::Scenes::Load("Demo");
    // Ends at the frame limit or when the application quits, whichever comes first; the exit
    // status is 0 for both.
    for (int frame = 0; frame < maxFrames && !engine::Application::IsQuitting(); ++frame) engine.RunFrame();
    return 0;
}
