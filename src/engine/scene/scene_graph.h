#pragma once

// The inner workings that the scene's classes share. Nothing outside engine/scene includes this.

#include "engine/scene/scenes.h"

namespace Engine {

enum class TransformKind { Plain, Rect };

/// Builds, activates and destroys objects, and calls their components' hooks.
class SceneGraph {
public:
    /// A new object stays asleep, with all that is put below it, until `FinishConstruction`. It has room for
    /// `components` beside its transform.
    static SceneObject& Construct(std::string name, TransformKind kind, Transform* parent, Scene* scene,
                                  size_t components = 0);
    static void FinishConstruction(SceneObject& object);
    /// The same for all the roots of a scene together: everything wakes before anything is enabled.
    static void FinishConstruction(Scene& scene);
    static void Attach(SceneObject& object, Component* component);
    static void SetOrder(Component& component, int order) { component.order = order; }
    static int Order(const Component& component) { return component.order; }

    /// Moves `transform` under `parent` or, if that is null, among the roots of `scene`.
    static void Link(Transform& transform, Transform* parent, Scene* scene);
    static Scene* SceneOf(const Transform& transform);
    static void NoteChildrenChanged(Transform* parent);
    /// Marks `transform` and all above it as changed at the current `hierarchyVersion`.
    static void NoteChangeAt(Transform& transform);
    /// Brings the object and all below it in line with its own flag and its parent's state. True if its state changed,
    /// which marks it and all above it as changed at a new `hierarchyVersion` before any hook runs.
    static bool RefreshActivation(SceneObject& object);
    /// Calls `OnEnable` or `OnDisable` if one is due.
    static void SyncRunning(Component& component);

    static void DestroyAtFrameEnd(Ref<Object> target);
    static void DestroyNow(SceneObject& object);
    static void DestroyNow(Component& component);
    static void DestroyRoots(Scene& scene);
    static void DestroyPending();

    static void StartNewComponents();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    /// Gives a notice to the woken components of one object.
    static void Notify(SceneObject& object, void (Component::*notice)());
    static void NotifyAll(const std::function<void(Component&)>& notice);

    static inline uint64_t hierarchyVersion = 0;
    /// Like `Transform::HierarchyVersion`, but only for objects added, removed, re-parented or reordered and components
    /// added or removed: not for an object activated or deactivated, which pooled objects are all the time.
    static inline uint64_t structureVersion = 0;

private:
    [[gnu::noinline]] static void StartUnstarted();
    static void WakeAndEnable(std::vector<Component*>& components);
    static void Deactivate(SceneObject& object);
    static void MarkActive(SceneObject& object, bool active, std::vector<Component*>& affected);
    static void MarkInactive(SceneObject& object, std::vector<Component*>& affected);
    static void Wake(Component& component);
    static void SendDestroy(Component& component);
    static void Unlink(Transform& transform);
    static void RetireTree(SceneObject& object);
};

} // namespace Engine
