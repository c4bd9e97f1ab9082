/*
 * Small factories that create an object under a parent, give it a position and look, and attach
 * colliders with the settings asked for. Bar draws a segment as a scaled box and adds no collider
 * itself.
 */
#include "level/LevelPieces.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace tiltmaze::LevelPieces {

Vector3 On(LevelDefinition::Point p, float y) { return {p.x, y, p.z}; }

GameObject& Make(const char* name, Transform& parent, Vector3 at, MeshRenderer::Kind look, Color color) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(at);
    auto& r = go.AddComponent<MeshRenderer>();
    r.kind = look;
    r.material.color = color;
    return go;
}

BoxCollider& Box(GameObject& go, Vector3 size, bool trigger, float friction, float bounce) {
    auto& box = go.AddComponent<BoxCollider>(size);
    box.SetTrigger(trigger);
    PhysicMaterial m;
    m.dynamicFriction = friction;
    m.bounciness = bounce;
    box.SetMaterial(m);
    return box;
}

CylinderCollider& Cylinder(GameObject& go, float radius, float height, bool trigger) {
    auto& c = go.AddComponent<CylinderCollider>(radius, height);
    c.SetTrigger(trigger);
    return c;
}

GameObject& Bar(const char* name, Transform& parent, const LevelDefinition::Segment& s, Color color) {
    float dx = s.to.x - s.from.x, dz = s.to.z - s.from.z;
    // Adding the thickness extends the bar by half of it past each end, so bars sharing an end
    // point overlap at the corner. From (0, 0) to (3, 4) with thickness 0.2 the length is 5.2.
    float length = std::sqrt(dx * dx + dz * dz) + s.thickness;
    GameObject& go = Make(name, parent, {(s.from.x + s.to.x) / 2, s.height / 2, (s.from.z + s.to.z) / 2},
                          MeshRenderer::Kind::Box, color);
    // The bar's long side is z, hence atan2(dx, dz): a bar along +z gets 0 degrees, one along +x
    // gets 90.
    go.transform().SetLocalRotation(Quaternion::Euler(0, std::atan2(dx, dz) * Mathf::Rad2Deg, 0));
    go.transform().SetLocalScale({s.thickness, s.height, length});
    return go;
}

}  // namespace tiltmaze::LevelPieces
