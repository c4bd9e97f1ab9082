// Turns a level definition into the level scene the level runtime expects: the board and
// its colliders, "GameCamera", "Bottom", "keyRoot", "DiamondLock", the tags "Ground",
// "Walls" and "Deactivator", the element components, and one LevelMain on the root.
// Also provides the templates levels share ("StartRing", "sparkle", "circle", the ball).
// The builder of each element kind is in LevelElementBuilders.h.
#pragma once

#include "level/LevelDefinition.h"

namespace tiltmaze {

class LevelBuilder {
public:
    // The marble: its size, mass and bounce, chosen for the feel of a real marble on wood
    // (see docs/levels.md).
    static constexpr float kBallRadius = 0.25f;
    static constexpr float kBallMass = 10.0f;
    // The slope of a resting hole's cup (depth over radius): steeper than a moderate tilt
    // pushes, so the ball stays, and gentler than a full one, which rolls it out.
    static constexpr float kRestCupSlope = 0.5f;
    static constexpr float kBallBounce = 0.2f;
    static constexpr float kFloorFriction = 0.6f;
    static constexpr float kWallBounce = 0.3f;

    // Builds into the scene being built (call from a scene builder). A definition LevelFile
    // has read always builds: the builders have no failures of their own.
    static void Build(const LevelDefinition& level);
    // "StartRing", "sparkle" and "circle"; call once per engine.
    static void RegisterResources();
    // A scene per file in content/levels/, named after its level; a broken file fails its
    // scene's load with the file's error.
    static void RegisterLevelScenes();
};

}  // namespace tiltmaze
