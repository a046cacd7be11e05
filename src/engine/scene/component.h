#pragma once

#include "engine/async/delayed_calls.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/base/event.h"
#include "engine/data/fields.h"
#include "engine/scene/scene_object.h"

#include <concepts>

namespace Engine {

/// A behaviour or a property of a scene object. Override the hooks it needs; an exception from one is logged, and the
/// frame goes on.
class Component : public ManagedObject, public ComponentLookups<Component> {
public:
    /// Lower runs earlier, in waking and in every per-frame hook. A class hides this; content sets "$order".
    static constexpr int ExecutionOrder = 0;

    Component() = default;
    Component(const Component&) = delete;

    /// Once, when the object is first active, even if the component is disabled. All that become active together
    /// wake before any of them is enabled.
    virtual void Awake() {}
    virtual void OnEnable() {}
    /// Once, before the first update and after the call that made the component has returned.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    /// Also on destruction and on scene teardown.
    virtual void OnDisable() {}
    /// Only if it woke. The object and its other components are still there.
    virtual void OnDestroy() {}

    // These reach every woken component of an active object.
    virtual void OnFocus(bool /*hasFocus*/) {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    /// The object or one of its parents was moved under another parent.
    virtual void OnParentChanged() {}
    /// A child was added, removed or moved among its siblings.
    virtual void OnChildrenChanged() {}
    /// The size or the pivot of the object's `RectTransform` changed.
    virtual void OnRectChanged() {}

    bool IsEnabled() const { return enabled; }
    /// Disabling stops the per-frame hooks, but not the component's routines.
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return running; }
    /// Whether the draw order collects it: a renderer, or what changes how those below it draw.
    bool Draws() const { return draws; }
    const std::string& Name() const { return sceneObject->name; }
    /// The transform as a rectangle; empty for an object in the world.
    Ref<RectTransform> GetRect() const;
    /// "Tarv::BalanceLabel"
    std::string TypeName() const;

    /// Runs `routine` up to its first wait. It stops when this object is deactivated or this component destroyed;
    /// on an inactive object it never starts.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops what `handle` names, and starts `routine` in its place.
    void RestartRoutine(RoutineHandle& handle, Routine routine);
    void StopAllRoutines() { routines.StopAll(); }

    /// `CallAfter(0.5, [this] { Hide(); }, {.name = "Hide"})`
    void CallAfter(double seconds, std::function<void()> action, CallOptions options = {},
                   std::source_location place = std::source_location::current()) {
        DelayedCalls::Add(this, seconds, std::move(action), std::move(options), place);
    }
    void CancelCalls(std::string_view name) { DelayedCalls::Cancel(this, name); }
    void CancelAllCalls() { DelayedCalls::CancelAll(this); }
    bool IsCallPending(std::string_view name) const { return DelayedCalls::IsPending(this, name); }
    /// For the waits of a task that must end with this component.
    CancelToken DestroyToken() const { return CancelToken(this); }

    FIELDS()

    Ref<SceneObject> sceneObject;
    Ref<Transform> transform;

    /// Allocates a `T` that knows which per-frame hooks it overrides, so that the others cost nothing.
    template <class T>
    static T* Allocate() {
        using Inherited = void (Component::*)();
        T* created = new T();
        Component& base = *created;
        base.order = T::ExecutionOrder;
        base.hasHook[FixedHook] = !requires { requires std::same_as<decltype(&T::FixedUpdate), Inherited>; };
        base.hasHook[UpdateHook] = !requires { requires std::same_as<decltype(&T::Update), Inherited>; };
        base.hasHook[LateHook] = !requires { requires std::same_as<decltype(&T::LateUpdate), Inherited>; };
        return created;
    }

protected:
    /// For a component that the draw order collects.
    struct Drawn {};
    explicit Component(Drawn /*unused*/) : draws(true) {}

private:
    friend class ComponentLookups<Component>;
    friend class HookList;
    friend class SceneGraph;
    enum Hook { FixedHook, UpdateHook, LateHook, HookCount };

    const SceneObject* SearchStart() const { return &*sceneObject; }

    RoutineHost routines;
    int order = 0;
    int hookSlots[HookCount] = {-1, -1, -1};
    bool hasHook[HookCount] = {};
    bool enabled = true;
    bool awake = false;
    bool running = false;
    bool started = false;
    bool beingDestroyed = false;
    bool draws = false;
};

template <class T>
Ref<T> SceneObject::AddComponent() {
    T* component = Component::Allocate<T>();
    const Ref<T> added = component;
    Attach(component);
    return added;
}

} // namespace Engine
