// Recording a level's route by playing it: the balls' paths of a run, thinned to the turns
// and the stops, become the level file's [[route]] steps, which the autopilot then follows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelDefinition.h"

namespace app {

// Where the ball the run is steering stood at one moment of game time, and which bolts
// (bit k: the level's bolt k, in file order) were live. `pickup` marks the moment it took a
// key or touched a diamond: that point is kept, however straight the way through it.
struct RouteSample {
    double time = 0;
    int ball = 0;
    float x = 0, z = 0;
    std::uint32_t liveBolts = 0;
    bool pickup = false;
};

// The route of a run's samples: for each stretch that steers one ball, the points where its
// path turns by more than `tolerance` metres (Ramer-Douglas-Peucker), with a wait wherever
// it stood still for kShortestWait or longer. The run's first stop, before anything moved,
// is the player making up their mind and is left out, unless a bolt going dead ended it. Each point is set a little ahead
// along the ball's way, where the autopilot needs it to turn as the ball did. A stop that
// ended just after a bolt went dead waits for that bolt (live, then dead) rather than for
// a time, since its phase differs from one run to the next.
std::vector<tiltmaze::LevelDefinition::RouteStep> ThinRoute(const std::vector<RouteSample>& samples,
                                                            float tolerance = 0.2f);
constexpr double kShortestWait = 0.5;
constexpr float kStillRadius = 0.1f;  // a ball that stays this close is standing still
constexpr double kBoltReaction = 1.0;  // a move this soon after a bolt went dead waited for it

// The file's text with its [[route]] steps replaced by `steps`, written where the first old
// step was (at the end when there was none); every other byte stays. `withBall` writes each
// step's ball (for levels of more than one).
std::string ReplaceRoute(std::string_view text, const std::vector<tiltmaze::LevelDefinition::RouteStep>& steps,
                         bool withBall);

// Puts `steps` into the level file as its route, after checking that the new text still
// loads; false with `error` when it does not or the file cannot be written.
bool WriteRoute(const std::string& name, const std::filesystem::path& file,
                const std::vector<tiltmaze::LevelDefinition::RouteStep>& steps, std::string& error);

// Follows the running game frame by frame and keeps the samples of the current run from
// the level's start; a lost ball drops them, and a win hands them over thinned.
class RouteRecorder {
public:
    // Call after every frame.
    void Observe();
    // The route of a run that was just won, once.
    std::optional<std::vector<tiltmaze::LevelDefinition::RouteStep>> TakeWon();
    // What the player should hear about the recording (a run dropped), once.
    std::string TakeNote();

private:
    std::vector<RouteSample> _samples;
    std::optional<std::vector<tiltmaze::LevelDefinition::RouteStep>> _won;
    std::string _note;
    std::string _screen;
    bool _recording = false;
    double _lastTime = -1;
    int _tracked = -1;
    // What the level has left to pick up, to see the ball take the next.
    struct Pickups {
        std::size_t keys = 0;
        int pairs = 0;
        const void* shown = nullptr;  // the diamond showing its colour
        bool operator==(const Pickups&) const = default;
    };
    std::optional<Pickups> _pickups;
};

}  // namespace app
