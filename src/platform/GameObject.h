// A scene object: a name, a tag, an active flag, a transform with ordered children, and
// components. Created in the active scene, inside a scene being built, or as a template
// (a hierarchy outside every scene that is only ever cloned).
//
// Lookups: Find and the tag lookups see only objects active in the hierarchy; by-type
// lookups (FindObjectOfType) see components on active objects, in creation order;
// templates are never found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/Transform.h"

namespace engine {

class Component;
class Engine;

class GameObject final : public Object {
public:
    // An active object under `parent`, or a root object of the active scene (or of the
    // scene being built). Under a template it becomes part of that template.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // A template root: never active in the hierarchy, never found, only cloned.
    static GameObject& CreateTemplate(std::string name);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    engine::Engine& Engine() const { return *_engine; }
    Transform* Parent() const { return _transform.Parent(); }

    bool IsTemplate() const { return _isTemplate; }
    bool IsPersistent() const { return _persistent; }
    // Scene handle (see Scenes.h); persistent objects keep the one they were created in.
    int SceneHandle() const { return _scene; }
    bool IsDestroyQueued() const { return _destroyQueued; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Named messages: every receiver of that name on this object's components (Send), or
    // on this object and every active descendant (Broadcast). Inactive objects receive
    // nothing; having no receiver is fine.
    void SendMessage(std::string_view name);
    void BroadcastMessage(std::string_view name);

    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

private:
    friend class Engine;
    friend class Transform;
    friend void Destroy(GameObject&);
    friend void DontDestroyOnLoad(GameObject&);
    friend GameObject& Instantiate(const GameObject&, Transform*);
    friend GameObject& Instantiate(const GameObject&, Vector3, Quaternion, Transform*);
    GameObject(engine::Engine& engine, std::string name);
    static GameObject& CloneHierarchy(const GameObject& original, Transform* parent);
    static GameObject& CloneAndWake(const GameObject& original, Transform* parent, const Vector3* position,
                                    const Quaternion* rotation);
    void OnParentChanged();
    void AttachComponent(std::unique_ptr<Component> c, std::uint8_t hooks,
                         std::unique_ptr<Component> (*cloner)(const Component&));
    template <class T>
    static std::uint8_t HooksOf();

    engine::Engine* _engine;
    std::string _name;
    std::string _tag = "Untagged";
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isTemplate = false;
    bool _persistent = false;
    bool _destroyQueued = false;
    bool _dormant = false;  // created while its scene is being built; wakes with the scene
    bool _dying = false;
    int _scene = 0;
    std::int64_t _listIndex = -1;
};

// Deferred to the end of the current phase of the frame; children go with their parent.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Keeps the object, and everything under it, alive across single-mode scene loads until
// the application ends. A child is first made a root object, keeping its world pose.
void DontDestroyOnLoad(GameObject& object);

// Clones a hierarchy (a template or a live object). References inside the clone that
// pointed into the original point into the clone. The clone keeps the original's local
// pose under `parent`, or takes the given world pose.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

template <class T>
T* FindObjectOfType();
template <class T>
void FindObjectsOfType(std::vector<T*>& out);

}  // namespace engine

#include "platform/GameObject.inl"
