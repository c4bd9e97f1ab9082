/*
 * Plays levels by their routes in a headless game and reports whether each was won, how fast, and
 * how near a ball came to a losing hole. RunCheckLevels passes the names to CheckLevels, which
 * calls CheckLevel for each one, and the results are then printed, with ReportLines adding detail
 * on request. Every check starts its own engine, so no running game carries over to the next.
 * CheckLevel returns at the first obstacle with `problem` filled in, and `loaded` and `won` show
 * how far it got.
 */
#include "app/CheckLevels.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "app/Autopilot.h"
#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "progress/ScoreManager.h"
#include "progress/SettingsManager.h"
#include "ui/GUIRoot.h"

namespace app {

using namespace engine;
using tiltmaze::GameManager;

// The error_code form makes a missing folder give an empty list instead of an exception.
std::vector<std::string> LevelFileNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Content::PathOf("levels"), ec))
        if (entry.path().extension() == ".toml") names.push_back(entry.path().stem().string());
    // Plain text order would put level100 before level20. Comparing lengths first gives number
    // order as long as the names share a prefix and have no leading zeros.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;  // level10 before level100
    });
    return names;
}

namespace {

// The element kinds present, named as their tables are.
std::vector<std::string> Mechanisms(const tiltmaze::LevelDefinition& d) {
    std::vector<std::string> kinds;
    auto add = [&kinds](bool present, const char* kind) {
        if (present) kinds.emplace_back(kind);
    };
    // Balls are named only when there are several, and with their count; the other kinds show
    // presence alone.
    if (d.balls.size() > 1) kinds.push_back(fmt::format("{} balls", d.balls.size()));
    add(!d.walls.empty(), "wall");
    add(!d.holes.empty(), "hole");
    add(!d.winHoles.empty(), "win_hole");
    add(!d.restingZones.empty(), "resting_zone");
    add(!d.restingHoles.empty(), "resting_hole");
    add(!d.checkpoints.empty(), "checkpoint");
    add(!d.deactivators.empty(), "deactivator");
    add(!d.locks.empty(), "lock");
    add(!d.boltList.empty(), "bolt");
    add(!d.diamonds.empty(), "diamond");
    add(d.diamondLock.has_value(), "diamond_lock");
    add(!d.teleporters.empty(), "teleporter");
    add(!d.ice.empty(), "ice");
    add(!d.gates.empty(), "gate");
    add(!d.decorations.empty(), "decoration");
    add(d.flashLight, "flash_light");
    return kinds;
}

// The closest any ball on the board comes to an ordinary hole's edge this frame.
void NoteHoles(const tiltmaze::LevelDefinition& d, const tiltmaze::LevelMain& level, LevelCheck& check) {
    // Keeps a running minimum in `check` over all frames. The distance is from the ball's centre
    // to the rim: a ball at (3, 4) and a hole at (0, 0) of radius 0.5 give 5 - 0.5 = 4.5, and a
    // centre over the hole gives a negative value. Win holes and resting holes are not in this
    // list.
    for (int i = 0; i < level.BallCount(); ++i) {
        Rigidbody* ball = level.Ball(i);
        if (!ball || !level.Available(i)) continue;
        Vector3 p = ball->Position();
        if (p.y < -0.5f) continue;  // in a target, or gone
        for (const auto& hole : d.holes) {
            float edge = std::hypot(p.x - hole.at.x, p.z - hole.at.z) - hole.radius;
            if (edge < check.closestHole) {
                check.closestHole = edge;
                check.closestBall = i;
                check.closestHoleLine = hole.at.line;
            }
        }
    }
}

}  // namespace

// A null `route` means the level's own. `afterFrame` may be empty; it runs after each frame of
// play, not after the frames that open the level.
LevelCheck CheckLevel(const std::string& name, const std::vector<tiltmaze::LevelDefinition::RouteStep>* route,
                      const std::function<void()>& afterFrame) {
    LevelCheck check;
    check.name = name;
    LogCapture quiet;  // the game's own log lines are not the checker's report
    // The backends own this object, and the raw pointer is kept for the autopilot to set the tilt.
    // It must not be used after the engine is gone.
    auto* input = new HeadlessInput();
    EngineBackends backends;
    backends.input.reset(input);
    Engine engine(WithHeadlessDefaults(std::move(backends)));
    tiltmaze::LaunchToTitle(engine);

    tiltmaze::SettingsManager* settings = tiltmaze::SettingsManager::Instance();
    int index = tiltmaze::LevelIndex(name);
    if (auto border = settings->FindStarBorder(name)) {
        check.twoStars = (*border)[0];
        check.threeStars = (*border)[1];
    }
    std::string error;
    // Reading and parsing share `error`, so whichever fails explains itself in `problem`. The
    // parser gets the full path so that its messages can name the file.
    auto text = Content::ReadText("levels/" + name + ".toml", error);
    std::optional<tiltmaze::LevelDefinition> level;
    if (text) level = tiltmaze::LevelFile::Parse(*text, Content::PathOf("levels/" + name + ".toml").string(),
                                                 static_cast<int>(settings->colors.size()), error);
    if (!level) {
        check.problem = error;
        return check;
    }
    // Tested after parsing, so a broken file that is also unlisted reports its own error first.
    if (index < 0) {
        check.problem = "not in the level catalogue";
        return check;
    }

    tiltmaze::GUIRoot::Instance()->TriggerEvent("openLevel", index);
    engine.RunFrames(3);
    GameManager* gm = GameManager::Instance();
    tiltmaze::LevelMain* main = tiltmaze::LevelMain::Instance();
    // Both are needed: a level object, and a game that has reached the Ingame state. LevelRun is
    // sent only after this.
    if (!main || gm->CurrentState() != GameManager::States::Ingame) {
        check.problem = "the level did not open";
        return check;
    }
    check.loaded = true;
    check.mechanisms = Mechanisms(*level);
    gm->OnEvent(GameManager::Events::LevelRun);

    tiltmaze::Autopilot pilot(route ? *route : level->route, *input);
    // Generous: three times the two-star border, at least a minute.
    int limit = 60 * std::max(60, 3 * std::max(check.twoStars, check.threeStars));
    // The limit counts frames, 60 to a second. Borders of 40 and 25 s give 3 x 40 = 120 s, or 7200
    // frames; borders of 15 and 10 s give 45, raised to 60 s.
    for (int frame = 0; frame < limit; ++frame) {
        if (gm->CurrentState() == GameManager::States::Result) break;
        if (tiltmaze::GUIRoot::Instance()->state() == "ingameFail") {
            check.problem = fmt::format("a ball was lost at route step {}", pilot.StepIndex() + 1);
            return check;
        }
        // The level is looked up anew each frame, since the pointer from before may no longer be
        // valid. Steering comes before RunFrame so that the tilt counts in this very frame.
        if (tiltmaze::LevelMain* live = tiltmaze::LevelMain::Instance(); live && live->IsRunning()) pilot.Steer(*live);
        engine.RunFrame();
        // Looked up again because the frame just run may have ended the level.
        if (tiltmaze::LevelMain* live = tiltmaze::LevelMain::Instance();
            live && live->IsRunning() && gm->CurrentState() == GameManager::States::Ingame)
            NoteHoles(*level, *live, check);
        if (afterFrame) afterFrame();
    }
    // The state is tested once more because a win in the last permitted frame leaves the loop by
    // its count, not by the break.
    if (gm->CurrentState() != GameManager::States::Result) {
        std::string where;
        if (tiltmaze::LevelMain* live = tiltmaze::LevelMain::Instance(); live && live->BallCount() > 0 && live->Ball(0)) {
            Vector3 p = live->Ball(0)->Position();
            where = fmt::format(", ball 0 at ({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
        }
        check.problem = fmt::format("no win within {} s (stuck at route step {}{}, state {})", limit / 60,
                                    pilot.StepIndex() + 1, where, GameManager::StateName(gm->CurrentState()));
        return check;
    }
    // Score and stars are read while the engine is still alive, and only for a win.
    check.won = true;
    tiltmaze::ScoreManager* score = tiltmaze::ScoreManager::Instance();
    check.seconds = static_cast<float>(score->CurrentScore());
    check.stars = score->LevelStatus();
    return check;
}

// An empty list of names means every level file. Results keep the order of the names.
std::vector<LevelCheck> CheckLevels(const std::vector<std::string>& names) {
    std::vector<std::string> todo = names.empty() ? LevelFileNames() : names;
    std::vector<LevelCheck> results;
    for (const std::string& name : todo) results.push_back(CheckLevel(name));
    return results;
}

std::vector<std::string> ReportLines(const LevelCheck& c) {
    std::vector<std::string> lines;
    std::string kinds;
    for (const std::string& kind : c.mechanisms) kinds += (kinds.empty() ? "" : ", ") + kind;
    lines.push_back("mechanisms: " + (kinds.empty() ? std::string("none") : kinds));
    if (c.won) {
        // A border of zero gives a dash instead of a division by zero. A time of 12 s against a
        // border of 16 s gives 75 %.
        auto share = [&c](int border) {
            return border > 0 ? fmt::format("{:.0f} %", 100 * c.seconds / static_cast<float>(border)) : std::string("-");
        };
        lines.push_back(fmt::format("route time: {:.1f} s = {} of the three-star border ({} s), {} of the two-star ({} s)",
                                    c.seconds, share(c.threeStars), c.threeStars, share(c.twoStars), c.twoStars));
    }
    // A negative ball index means that no hole was ever measured. A lost level can still show its
    // closest approach, while one that never loaded gets neither line.
    if (c.closestBall >= 0)
        lines.push_back(fmt::format("closest to a losing hole: {:.2f} m from its edge (ball {}, the hole at line {})",
                                    c.closestHole, c.closestBall, c.closestHoleLine));
    else if (c.loaded)
        lines.push_back("closest to a losing hole: no losing hole on the way");
    return lines;
}

int RunCheckLevels(const std::vector<std::string>& names, bool report) {
    int failed = 0;
    auto results = CheckLevels(names);
    for (const LevelCheck& c : results) {
        // The order matters: the speed verdicts are asked for only once the level has loaded and
        // been won.
        std::string result = !c.loaded  ? "FAILED to load"
                             : !c.won   ? "FAILED to win"
                             : c.TooSlow() ? "too slow"
                             : c.TooQuick() ? "too quick"
                                            : "won";
        std::printf("%-10s %-15s %6.1f s  %d star%s  borders %d/%d%s%s\n", c.name.c_str(), result.c_str(), c.seconds,
                    c.stars, c.stars == 1 ? " " : "s", c.twoStars, c.threeStars, c.problem.empty() ? "" : "  ",
                    c.problem.c_str());
        if (report)
            for (const std::string& line : ReportLines(c)) std::printf("           %s\n", line.c_str());
        if (!c.Passed()) ++failed;
    }
    std::printf("%zu level(s) checked, %d failed\n", results.size(), failed);
    // Checking no levels at all also returns 1, so an empty level folder cannot pass as success.
    return failed == 0 && !results.empty() ? 0 : 1;
}

}  // namespace app
