// libFuzzer target for the level reader: any text either reads as a level that keeps every
// limit, or is refused with one error naming the file. Anything else stops the run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "level/LevelFile.h"
#include "level/LevelLimits.h"

namespace {

namespace L = tiltmaze::level_limits;
using Def = tiltmaze::LevelDefinition;

// A trap works in every build type, unlike assert, which NDEBUG removes. libFuzzer reports it as a
// crash and keeps the input.
void Require(bool ok) {
    if (!ok) __builtin_trap();
}
// The bound holds on both sides and includes the limit itself.
void Finite(float v, float limit) { Require(std::isfinite(v) && std::fabs(v) <= limit); }
void Point(const Def::Point& p) {
    Finite(p.x, L::kMaxCoordinate);
    Finite(p.z, L::kMaxCoordinate);
}
// Thickness and height must be above zero. NaN fails every comparison, so these need no separate
// isfinite test. Equal end points pass.
void Segment(const Def::Segment& s) {
    Point(s.from);
    Point(s.to);
    Require(s.thickness > 0 && s.thickness <= L::kMaxThickness && s.height > 0 && s.height <= L::kMaxWallHeight);
}
void Hole(const Def::Hole& h) {
    Point(h.at);
    Require(h.radius > 0 && h.radius <= L::kMaxRadius);
}
// Judges the size and the position separately; an area may still reach past the board's edge.
void Area(const Def::Area& a) {
    Point(a.at);
    Require(a.width > 0 && a.width <= L::kMaxBoardSize && a.depth > 0 && a.depth <= L::kMaxBoardSize);
}

// Tests the values the reader returned, not the text they came from. The ball count is tested
// before the values that depend on it, the balls needed to win and each route step's ball.
void Check(const Def& d) {
    Require(d.width >= L::kMinBoardSize && d.width <= L::kMaxBoardSize);
    Require(d.depth >= L::kMinBoardSize && d.depth <= L::kMaxBoardSize);
    Finite(d.cameraPosition.x, L::kMaxCameraDistance);
    Finite(d.cameraPosition.z, L::kMaxCameraDistance);
    // The camera must be above the board's zero height, while x and z may have either sign.
    Require(d.cameraPosition.y > 0 && d.cameraPosition.y <= L::kMaxCameraDistance);
    Require(!d.balls.empty() && d.balls.size() <= L::kMaxBalls);
    // With three balls, 1 to 3 pass, and 0 or 4 trap. The size was bounded just above, before this
    // cast to int.
    Require(d.ballsForWin >= 1 && d.ballsForWin <= static_cast<int>(d.balls.size()));
    Require(std::isfinite(d.backgroundScale));
    for (const auto& p : d.balls) Point(p);
    Require(d.walls.size() <= L::kMaxWalls && d.holes.size() <= L::kMaxHoles);
    for (const auto& w : d.walls) Segment(w);
    for (const auto& h : d.holes) Hole(h);
    for (const auto& h : d.winHoles) Hole(h);
    for (const auto& h : d.restingHoles) Hole(h);
    for (const auto& a : d.restingZones) Area(a);
    for (const auto& a : d.checkpoints) Area(a);
    for (const auto& a : d.ice) Area(a);
    for (const auto& p : d.deactivators) Point(p);
    for (const auto& p : d.diamonds) Point(p);
    // A lock without keys could not be opened by collecting them, so an empty list counts as a
    // broken level.
    for (const auto& l : d.locks) {
        Segment(l.barrier);
        Require(!l.keys.empty() && l.keys.size() <= L::kMaxKeysPerLock);
        for (const auto& k : l.keys) Point(k);
    }
    for (const auto& b : d.boltList) Segment(b.barrier);
    for (const auto& g : d.gates) Segment(g.barrier);
    // A teleporter may not lead to itself.
    for (const auto& t : d.teleporters) {
        Point(t.at);
        Point(t.mount);
        Require(t.target != t.id);
    }
    for (const auto& dec : d.decorations) {
        Point(dec.at);
        Finite(dec.rotateSpeed, L::kMaxRotateSpeed);
    }
    // A wait of zero seconds is allowed. The ball is an index from 0, so with two balls only 0 and
    // 1 pass.
    for (const auto& s : d.route) {
        Point(s.at);
        Require(std::isfinite(s.seconds) && s.seconds >= 0 && s.seconds <= L::kMaxWaitSeconds);
        Require(s.ball >= 0 && s.ball < static_cast<int>(d.balls.size()));
    }
}

}  // namespace

// The data has no terminating zero, so the view carries its length; empty input takes the same
// path. On refusal, rfind from position 0 tests only the start of the error, so an empty message
// traps too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto level = tiltmaze::LevelFile::Parse(text, "fuzz.toml", 6, error);
    if (level)
        Check(*level);
    else
        Require(error.rfind("fuzz.toml", 0) == 0);
    return 0;
}
