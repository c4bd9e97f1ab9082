/*
 * Creates, finds, messages, clones and destroys scene objects, while the engine keeps the lists of
 * live objects and decides what is active. A live object is registered, given its scene and linked
 * to its parent before the engine works out its active state; a template skips registration and
 * activation. Cloning copies a whole hierarchy first and wakes it afterwards, with a clone map
 * shared by the copying steps.
 */
#include "platform/GameObject.h"

#include "platform/CloneMap.h"
#include "platform/Component.h"
#include "platform/Debug.h"
#include "platform/Engine.h"

namespace engine {

GameObject::GameObject(engine::Engine& engine, std::string name)
    : _engine(&engine), _name(std::move(name)), _transform(this) {}

// Defined here, where Component.h is included, because destroying the owned components needs their
// complete type.
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    engine::Engine& e = Engine::Current();
    auto* go = new GameObject(e, std::move(name));
    // Template status is inherited from the parent, so objects added under a template stay out of
    // the engine's live list.
    if (parent && parent->gameObject()._isTemplate) {
        go->_isTemplate = true;
    } else {
        e.RegisterObject(*go);
    }
    go->_scene = e.SceneForNewObject(parent);
    if (parent) {
        go->_transform._parent = parent;
        parent->_children.push_back(&go->_transform);
    }
    // Comes after linking, since whether the object is active in the hierarchy also depends on its
    // parent.
    if (!go->_isTemplate) e.UpdateActive(*go);
    return *go;
}

GameObject& GameObject::CreateTemplate(std::string name) {
    engine::Engine& e = Engine::Current();
    auto* go = new GameObject(e, std::move(name));
    go->_isTemplate = true;
    e._templates.push_back(go);
    return *go;
}

// On a template the flag is just stored. CloneHierarchy copies it, so a template switched off
// gives clones that start switched off.
void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (!_isTemplate) _engine->UpdateActive(*this);
}

void GameObject::OnParentChanged() {
    if (!_isTemplate) _engine->UpdateActive(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, std::uint8_t hooks,
                                 std::unique_ptr<Component> (*cloner)(const Component&)) {
    // The reference stays valid after the move below: only the pointer changes hands, the
    // component stays where it is.
    Component& comp = *c;
    comp._gameObject = this;
    comp._hooks = hooks;
    comp._cloner = cloner;
    _components.push_back(std::move(c));
    if (_isTemplate) return;
    // The owner, hooks and cloner must be set by now, because registration and activation hand the
    // component to the engine.
    _engine->RegisterComponent(comp);
    if (_activeInHierarchy) _engine->ActivateComponent(comp);
}

void GameObject::SendMessage(std::string_view name) {
    if (!_activeInHierarchy) return;
    // Indexed, with the size read again on each pass, because a receiver may add a component and
    // make the vector reallocate. A component added this way gets the message too.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->ReceiveMessage(name);
}

void GameObject::BroadcastMessage(std::string_view name) {
    if (!_activeInHierarchy) return;
    SendMessage(name);
    // Each child checks its own active flag, so an inactive child cuts off its whole subtree.
    for (std::size_t i = 0; i < _transform.ChildCount(); ++i) _transform.GetChild(i)->gameObject().BroadcastMessage(name);
}

// With duplicate names the object created first wins. The null check skips destroyed entries not
// yet squeezed out of the list.
GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* go : Engine::Current()._objects)
        if (go && go->_activeInHierarchy && go->_name == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : Engine::Current()._objects)
        if (go && go->_activeInHierarchy && go->_tag == tag) return go;
    return nullptr;
}

// Appends to the caller's vector without clearing it.
void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    for (GameObject* go : Engine::Current()._objects)
        if (go && go->_activeInHierarchy && go->_tag == tag) out.push_back(go);
}

void Destroy(GameObject& object) {
    if (object._isTemplate && !object.Parent()) {
        // A loose template goes at once: nothing runs on it.
        auto& t = object._engine->_templates;
        // Drops the list entry before the delete, so that no dangling pointer stays in the
        // template list.
        std::erase(t, &object);
        object._engine->DeleteHierarchy(&object);
        return;
    }
    object._engine->QueueDestroy(object);
}

void Destroy(Component& component) { component.gameObject().Engine().QueueDestroy(component); }

void DontDestroyOnLoad(GameObject& object) {
    if (object._isTemplate) return;
    if (object.Parent()) object.transform().SetParent(nullptr, true);
    object._persistent = true;
}

namespace {

// Reserves an entry for every object and component before the first copy is made, so a reference
// copied early can already lead to a clone built later.
void ReserveLifelines(detail::CloneMap& map, const GameObject& go) {
    map.Reserve(go);
    for (auto& c : go.Components()) map.Reserve(*c);
    for (Transform* child : go.transform().Children()) ReserveLifelines(map, child->gameObject());
}

}  // namespace

// Builds the clone's objects without waking any of them.
GameObject& GameObject::CloneHierarchy(const GameObject& original, Transform* parent) {
    engine::Engine& e = Engine::Current();
    auto* go = [&] {
        detail::CloneMap* map = detail::ActiveCloneMap();
        // Must directly precede the construction, so that the entry reserved for this original is
        // the one pending when its clone is built.
        map->pendingForNext = map->Take(original);
        return new GameObject(e, original._name);
    }();
    go->_tag = original._tag;
    go->_activeSelf = original._activeSelf;
    // Depends on the new parent, not on the original: a template cloned without a parent becomes a
    // live object.
    go->_isTemplate = parent ? parent->gameObject()._isTemplate : false;
    if (!go->_isTemplate) e.RegisterObject(*go);
    go->_scene = e.SceneForNewObject(parent);
    go->_transform._localPosition = original._transform._localPosition;
    go->_transform._localRotation = original._transform._localRotation;
    go->_transform._localScale = original._transform._localScale;
    if (parent) {
        go->_transform._parent = parent;
        parent->_children.push_back(&go->_transform);
    }
    for (auto& c : original._components) {
        if (!c->_cloner) {
            Debug::Warning(fmt::format("a component of \"{}\" cannot be copied and is left out of the clone", original._name));
            continue;
        }
        std::unique_ptr<Component> copy = c->_cloner(*c);
        copy->_enabled = c->_enabled;
        Component& comp = *copy;
        comp._gameObject = go;
        comp._hooks = c->_hooks;
        comp._cloner = c->_cloner;
        go->_components.push_back(std::move(copy));
        // Registers without activating, unlike AttachComponent; CloneAndWake wakes the hierarchy
        // once all of it exists.
        if (!go->_isTemplate) e.RegisterComponent(comp);
    }
    for (Transform* child : original._transform.Children()) CloneHierarchy(child->gameObject(), &go->_transform);
    return *go;
}

GameObject& GameObject::CloneAndWake(const GameObject& original, Transform* parent, const Vector3* position,
                                     const Quaternion* rotation) {
    GameObject* clone;
    {
        // Lives just for this block, so it is gone before the clone wakes.
        detail::CloneMap map;
        ReserveLifelines(map, original);
        clone = &GameObject::CloneHierarchy(original, parent);
    }
    // Placed before waking, so that components wake at the final pose. Position and rotation must
    // be passed together, since only the position is checked for null.
    if (position) clone->transform().SetPositionAndRotation(*position, *rotation);
    if (clone->IsTemplate()) return *clone;
    Engine::Current().UpdateActive(*clone);
    return *clone;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return GameObject::CloneAndWake(original, parent, nullptr, nullptr);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return GameObject::CloneAndWake(original, parent, &position, &rotation);
}

}  // namespace engine
