/*
 * Stores the local pose as the source of truth and derives world values only when they are read.
 * Changes go through MarkChanged, which flags the whole subtree; the next world read runs
 * UpdateWorld, which asks the parent first and so refreshes a chain from the top down. The world
 * setters convert their target into the parent's space and store the result as a local value.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace engine {

void Transform::MarkChanged() {
    _worldDirty = true;
    _physicsDirty = true;
    // The walk does not stop at a child whose world values are already stale: its physics flag may
    // have been cleared since and has to be raised again.
    for (Transform* c : _children) c->MarkChanged();
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        _localToWorld = _parent->LocalToWorldMatrix() * local;
        _worldRotation = (_parent->Rotation() * _localRotation).Normalized();
        // Multiplied per axis whatever the rotation: a parent scale of (2, 1, 1) and a local scale
        // of (3, 1, 1) give (6, 1, 1).
        _lossyScale = Vector3::Scale(_parent->LossyScale(), _localScale);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _worldDirty = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

Vector3 Transform::Position() const {
    const Matrix4x4& m = LocalToWorldMatrix();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

Vector3 Transform::LossyScale() const {
    UpdateWorld();
    return _lossyScale;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return LocalToWorldMatrix().InverseAffine().MultiplyPoint(p);
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    MarkChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkChanged();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left; the order
    // matters.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = (Quaternion::Inverse(_parent->Rotation()) * q).Normalized();
    } else {
        _localPosition = p;
        _localRotation = q.Normalized();
    }
    // One mark after both values are stored, so the subtree is walked once instead of twice.
    MarkChanged();
}

void Transform::SetWorldPoseFromPhysics(Vector3 p, Quaternion q) {
    SetPositionAndRotation(p, q);
    // Must follow the call above, which raises the flag. Only this transform is cleared; its
    // children have moved with it and stay flagged.
    _physicsDirty = false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : _children)
        if (c->gameObject().Name() == name) return c;
    return nullptr;
}

std::size_t Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

// Marks nothing as changed; SetParent does that once the new parent is in place.
void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf counts the object itself, so this also refuses making it its own parent.
    if (parent && parent->IsChildOf(*this)) return;
    // Templates and live objects never mix: a template is only ever cloned.
    if (parent && parent->gameObject().IsTemplate() != gameObject().IsTemplate()) return;
    // Read before detaching: a stale cache would otherwise be rebuilt without the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    DetachFromParent();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
    }
    if (worldPositionStays) {
        if (_parent) {
            Vector3 ps = _parent->LossyScale();
            // A parent axis scaled to 0 cannot be divided out, so the world value is kept: 6 under
            // a parent of 2 becomes 3, under 0 it stays 6.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
            _localPosition = _parent->InverseTransformPoint(worldPos);
            _localRotation = (Quaternion::Inverse(_parent->Rotation()) * worldRot).Normalized();
        } else {
            _localScale = worldScale;
            _localPosition = worldPos;
            _localRotation = worldRot;
        }
    }
    MarkChanged();
    gameObject().OnParentChanged();
}

}  // namespace engine

namespace engine {

// A child's whole subtree is searched before its next sibling, so a deep match under an earlier
// child wins over a direct child further along.
Transform* Transform::FindInDescendants(std::string_view name) const {
    for (Transform* child : Children()) {
        if (child->gameObject().Name() == name) return child;
        if (Transform* found = child->FindInDescendants(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
