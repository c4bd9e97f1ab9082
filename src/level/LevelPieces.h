// The pieces the level builders make their elements of: an object with a look, box and
// cylinder colliders, and a bar lying on the board from one point to another.
#pragma once

#include "core/Game.h"
#include "level/LevelDefinition.h"
#include "platform/Math.h"
#include "platform/MeshRenderer.h"

namespace engine {
class BoxCollider;
class CylinderCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace tiltmaze::LevelPieces {

// The border round the board: its walls' thickness and every wall's default height.
constexpr float kBorder = 0.3f;
constexpr float kWallHeight = 0.5f;

// A board point at height `y`.
Vector3 On(LevelDefinition::Point p, float y = 0);
// An object under `parent` at `at`, drawn as `look` in `color`.
GameObject& Make(const char* name, Transform& parent, Vector3 at, MeshRenderer::Kind look = MeshRenderer::Kind::Box,
                 Color color = Color::White());
BoxCollider& Box(GameObject& go, Vector3 size, bool trigger, float friction = 0.6f, float bounce = 0);
CylinderCollider& Cylinder(GameObject& go, float radius, float height, bool trigger);
// A bar from one board point to another, lying on the floor.
GameObject& Bar(const char* name, Transform& parent, const LevelDefinition::Segment& s, Color color);

}  // namespace tiltmaze::LevelPieces
