// The bounds a level file must keep, in one place (the table in docs/levels.md lists them).
// They lie far above any shipped level, so a real level never meets them; they exist so that
// a broken or hostile file is refused with a clear error instead of building a level that
// never ends, never loads, or overflows.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tiltmaze::level_limits {

// Sizes, in metres on the board.
constexpr float kMinBoardSize = 1;
constexpr float kMaxBoardSize = 100;        // shipped boards: at most 14 by 20
constexpr float kMaxCoordinate = 100;       // any point, [x, z]: twice the widest board's half
constexpr float kMaxCameraDistance = 500;   // each coordinate of the camera
constexpr float kMaxThickness = 5;          // walls, barriers, gates (shipped: 0.3)
constexpr float kMaxWallHeight = 5;         // (shipped: 0.5)
constexpr float kMaxRadius = 5;             // holes of every kind (shipped: at most 0.45)
constexpr float kMaxWaitSeconds = 600;      // one route wait
constexpr float kMaxRotateSpeed = 3600;     // a decoration's degrees per second, either way
constexpr float kMaxBackgroundScale = 100;
constexpr int kMaxBoltInterval = 100000;    // physics steps
constexpr std::size_t kMaxTextLength = 256; // names, titles, ids, kinds
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Counts per level (shipped levels: at most 3 balls, 12 walls, 10 holes, 13 route steps).
constexpr std::size_t kMaxBalls = 32;
constexpr std::size_t kMaxWalls = 2000;
constexpr std::size_t kMaxHoles = 2000;
constexpr std::size_t kMaxWinHoles = 64;
constexpr std::size_t kMaxRestingZones = 64;
constexpr std::size_t kMaxRestingHoles = 64;
constexpr std::size_t kMaxCheckpoints = 256;
constexpr std::size_t kMaxDeactivators = 256;
constexpr std::size_t kMaxLocks = 64;
constexpr std::size_t kMaxKeysPerLock = 64;
constexpr std::size_t kMaxBolts = 256;
constexpr std::size_t kMaxDiamonds = 64;
constexpr std::size_t kMaxTeleporters = 64;
constexpr std::size_t kMaxIce = 256;
constexpr std::size_t kMaxGates = 256;
constexpr std::size_t kMaxDecorations = 256;
constexpr std::size_t kMaxRouteSteps = 1000;

// The ornaments the renderer draws; an empty kind is the first.
constexpr std::array<std::string_view, 2> kDecorationKinds{"spinner", "pinwheel"};

}  // namespace tiltmaze::level_limits
