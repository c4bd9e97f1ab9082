// Template members of GameObject; included from GameObject.h.
#pragma once

#include "platform/Component.h"

namespace engine {

namespace detail {
// Every component ever attached to a live (non-template) object, in creation order;
// destroyed ones are null until the engine compacts the list.
const std::vector<Component*>& LiveComponents();
using Cloner = std::unique_ptr<Component> (*)(const Component&);
}  // namespace detail

template <class T>
std::uint8_t GameObject::HooksOf() {
    // A hook counts as overridden unless T plainly inherits Component's empty one; the
    // engine then never even calls the hooks a component does not have.
    std::uint8_t mask = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
        mask |= 1u << Component::kFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
        mask |= 1u << Component::kUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
        mask |= 1u << Component::kLateUpdate;
    return mask;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    detail::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
        cloner = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    AttachComponent(std::move(owned), HooksOf<T>(), cloner);
    return component;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.Children()) {
        const GameObject& go = child->gameObject();
        if (!includeInactive && !go._activeSelf) continue;
        if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return;
    GetComponents<T>(out);
    for (Transform* child : _transform.Children()) {
        const GameObject& go = child->gameObject();
        if (!includeInactive && !go._activeSelf) continue;
        go.GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* FindObjectOfType() {
    for (Component* c : detail::LiveComponents())
        if (c && c->gameObject().ActiveInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
void FindObjectsOfType(std::vector<T*>& out) {
    for (Component* c : detail::LiveComponents())
        if (c && c->gameObject().ActiveInHierarchy())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

}  // namespace engine
