// Position, rotation and scale of a scene object, relative to its parent, and the ordered
// list of its children. World values are derived through the parent chain and cached.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    GameObject& gameObject() const { return *_gameObject; }

    Vector3 LocalPosition() const { return _localPosition; }
    Quaternion LocalRotation() const { return _localRotation; }
    Vector3 LocalScale() const { return _localScale; }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    // World scale, ignoring the skew a rotated parent with non-uniform scale would add.
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;

    Transform* Parent() const { return _parent; }
    // Re-parent; with worldPositionStays the world pose is kept, otherwise the local one.
    // Null makes the object a root object. Refuses to make an object its own descendant,
    // and to mix template and live objects.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();

    std::size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t i) const { return i < _children.size() ? _children[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Direct child by name, first in child order, active or not.
    Transform* Find(std::string_view name) const;
    // The first descendant of that name, depth first, active or not.
    Transform* FindInDescendants(std::string_view name) const;
    std::size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Set whenever this transform or an ancestor changes; the physics world clears it
    // once it has taken the new pose over.
    bool HasChangedForPhysics() const { return _physicsDirty; }
    void ClearChangedForPhysics() { _physicsDirty = false; }
    // The physics world writes a simulated pose back without marking it changed.
    void SetWorldPoseFromPhysics(Vector3 p, Quaternion q);

private:
    friend class GameObject;
    friend class Engine;
    explicit Transform(GameObject* owner) : _gameObject(owner) {}
    void MarkChanged();
    void DetachFromParent();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();

    mutable Matrix4x4 _localToWorld;
    mutable Quaternion _worldRotation;
    mutable Vector3 _lossyScale = Vector3::One();
    mutable bool _worldDirty = true;
    bool _physicsDirty = true;
    void UpdateWorld() const;
};

}  // namespace engine
