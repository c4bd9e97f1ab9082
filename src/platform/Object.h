// Base of everything the engine owns and hands out (scene objects and components), and
// Ref<T>, the reference that game code keeps across frames.
//
// The engine destroys objects on its own schedule; a raw pointer kept past the current
// call may dangle. A Ref turns empty once its target has been destroyed, so "a cached
// reference whose object has been destroyed counts as empty" holds without any bookkeeping
// in the game code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; outlives the object while Refs remain.
struct Lifeline {
    Object* object = nullptr;
    std::uint32_t refs = 0;
};
struct CloneMap;
// While an object hierarchy is being cloned, Refs copied into the clone that point into
// the original hierarchy are redirected to the matching clone.
CloneMap* ActiveCloneMap();
Lifeline* RemapForClone(Lifeline* original);
void ReleaseLifeline(Lifeline* l);
}  // namespace detail

class Object {
public:
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the life of the process and increasing with creation: the stable order
    // of every by-type lookup and of physics notices.
    std::uint64_t InstanceId() const { return _instanceId; }

protected:
    Object();

private:
    template <class T>
    friend class Ref;
    friend struct detail::CloneMap;
    detail::Lifeline* _lifeline;
    std::uint64_t _instanceId;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _l(p ? static_cast<Object*>(p)->_lifeline : nullptr) { Acquire(); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}
    Ref(const Ref& o) : _l(o._l) {
        if (detail::ActiveCloneMap()) _l = detail::RemapForClone(_l);
        Acquire();
    }
    Ref(Ref&& o) noexcept : _l(std::exchange(o._l, nullptr)) {}
    Ref& operator=(Ref o) noexcept {
        std::swap(_l, o._l);
        return *this;
    }
    ~Ref() { detail::ReleaseLifeline(_l); }

    T* Get() const { return _l && _l->object ? static_cast<T*>(_l->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    void Acquire() {
        if (_l) ++_l->refs;
    }
    detail::Lifeline* _l = nullptr;
};

}  // namespace engine
