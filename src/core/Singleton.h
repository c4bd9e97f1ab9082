// The single-instance accessors of the long-lived services. A cached reference to a
// destroyed object counts as empty, so the next access searches again.
#pragma once

#include <string>
#include <typeinfo>

#include "core/Game.h"
#include "platform/GameObject.h"

namespace tiltmaze {

// Find only: the first component of type T in the loaded scenes, or none.
template <class T>
T* FindInstance(Ref<T>& cache) {
    if (!cache) cache = FindObjectOfType<T>();
    return cache.Get();
}

// The generic single-instance base: a second instance destroys its own object; the first
// caches itself and keeps its object alive across scene loads. Instance() creates an
// object named after the type when none exists.
template <class T>
class GenericSingletonClass : public Component {
public:
    static T* Instance() {
        if (!_instance) _instance = FindObjectOfType<T>();
        if (!_instance) GameObject::Create(std::string(T::kTypeName)).template AddComponent<T>();
        return _instance.Get();
    }
    void Awake() override {
        if (_instance && _instance.Get() != this) {
            Destroy(gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        DontDestroyOnLoad(gameObject());
    }

private:
    static inline Ref<T> _instance;
};

}  // namespace tiltmaze
