#pragma once

#include "engine/base/object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <type_traits>

namespace Engine {

/// Thrown when an empty or dead `Ref` is used.
class DeadReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
    [[noreturn]] static void Throw(const char* signature, Handle handle);
};

/// Points at an object without owning it, and tests false once that object is destroyed. `T` is a class derived from
/// `Object`, or an interface that such a class implements; it may be incomplete wherever the `Ref` is only held.
template <class T>
class Ref {
public:
    using Target = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : pointer(target), handle(HandleOf(target)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : pointer(other.Get()), handle(other.GetHandle()) {}

    explicit operator bool() const { return handle.IsAlive(); }
    T* operator->() const {
        if (!handle.IsAlive()) [[unlikely]]
            DeadReference::Throw(std::source_location::current().function_name(), handle);
        return pointer;
    }
    T& operator*() const { return *operator->(); }
    /// Null when empty or dead.
    T* Get() const { return handle.IsAlive() ? pointer : nullptr; }
    /// Empty unless the target is a `U`.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(Get());
    }
    Handle GetHandle() const { return handle; }

    /// Two references to one object stay equal after it dies, so they can be keys.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return handle == other.GetHandle();
    }
    bool operator==(const Object* other) const { return other ? handle == other->GetHandle() : !handle.IsAlive(); }

private:
    static Handle HandleOf(T* target) {
        static_assert(sizeof(T) > 0, "Include the target's header to make a Ref from a pointer.");
        const Object* object = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            object = target;
        else
            object = dynamic_cast<const Object*>(target);
        return object ? object->GetHandle() : Handle{};
    }

    T* pointer = nullptr;
    Handle handle;
};

/// Whose listener, tween callback or delayed call something is: it is dropped when its owner is destroyed.
class Owner {
public:
    Owner(const Object* object) : handle(object ? object->GetHandle() : Handle{}) {}
    template <class T>
    Owner(const Ref<T>& object) : handle(object.GetHandle()) {}
    template <class T>
    Owner(const std::shared_ptr<T>& object) : Owner(object.get()) {}

    /// For static functions and for lambdas that capture nothing that can die.
    static constexpr Owner Forever() { return Owner(Handle::Forever()); }

    bool IsAlive() const { return handle.IsAlive(); }
    Handle GetHandle() const { return handle; }
    bool operator==(const Owner&) const = default;

private:
    explicit constexpr Owner(Handle handle) : handle(handle) {}

    Handle handle;
};

} // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& ref) const noexcept { return ref.GetHandle().Id(); }
};
