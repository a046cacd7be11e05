#pragma once

#include <cstdint>

namespace Engine {

/// Names one object for good: a slot of the object table, and which of that slot's occupants is meant.
struct Handle {
    uint32_t index = 0; ///< Slot 0 is never handed out, and its generation is never 0: a default handle is dead.
    uint32_t generation = 0;

    bool IsAlive() const { return generations[index] == generation; }
    /// Differs between any two objects of a run.
    uint64_t Id() const { return uint64_t{generation} << 32 | index; }
    bool operator==(const Handle&) const = default;

    /// The handle that never dies.
    static constexpr Handle Forever() { return {0, 1}; }

private:
    friend class Object;
    static uint32_t* generations;
};

/// Anything that a `Ref` can point at or that can own a listener, a tween or a delayed call: scene objects,
/// components, assets, and plain classes that derive from it for that purpose. Main thread only.
class Object {
public:
    Object();
    /// A copy is another object: it has its own handle.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    Handle GetHandle() const { return handle; }
    /// False once destroyed. Only code that runs on after that (a callback, a task) ever sees it.
    bool IsAlive() const { return handle.IsAlive(); }

protected:
    void ReleaseHandle();

private:
    Handle handle;
};

/// An object that the engine allocates and frees: a scene, its objects and components, an asset. Its memory outlasts
/// its destruction, so code that is running on it at that moment comes to no harm.
class ManagedObject : public Object {
public:
    ManagedObject() = default;
    ManagedObject(const ManagedObject&) : Object() {}
    ManagedObject& operator=(const ManagedObject&) { return *this; }

    /// Destroys `object` as far as any `Ref` can tell, and frees it at the end of the first frame in which none of its
    /// coroutines is left.
    static void Retire(ManagedObject* object);
    static void FreeRetired();

private:
    friend class KeepAlive;
    mutable int holders = 0;
};

} // namespace Engine
