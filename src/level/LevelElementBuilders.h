// The builders of a level's board and elements: one per element kind (the floor, the border,
// [[wall]], [[hole]], ... [[ball]]), listed in one table in LevelElementBuilders.cpp in the
// order they build. That order is the objects' creation order, which physics notices and
// traces follow, so a new element kind is one builder there, added at the end of the
// elements (before the balls) unless it must come earlier.
#pragma once

#include <span>
#include <vector>

#include "core/Game.h"
#include "level/LevelDefinition.h"
#include "platform/Object.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace tiltmaze {

// One level being built: what each builder reads, and what they make for the level runtime.
struct LevelBuild {
    LevelBuild(const LevelDefinition& level, Transform& board) : level(level), board(board) {}

    const LevelDefinition& level;
    Transform& board;  // the parent of the board's elements

    std::vector<Ref<Collider>> grounds;  // what balls roll on (the floor)
    Ref<GameObject> ballTemplate;
    Ref<GameObject> shadowTemplate;
    std::vector<Ref<GameObject>> ballStarts;  // one per [[ball]], in order
};

using ElementBuilder = void (*)(LevelBuild& build);

// Every builder, in creation order.
std::span<const ElementBuilder> LevelElementBuilders();

}  // namespace tiltmaze
