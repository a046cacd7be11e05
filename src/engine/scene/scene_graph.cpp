#include "engine/scene/scene_graph.h"

#include "engine/base/log.h"

#include <algorithm>
#include <memory>
#include <ranges>

namespace Engine {
namespace {

// The raw pointers in this file are safe to hold across a callback: a destroyed object's memory is freed only after
// the frame, and `IsAlive` tells what became of it.

void ReportHookError(const Component& component) {
    const std::string place = component.sceneObject ? component.sceneObject->Path() : "a destroyed object";
    Log::Exception(component.TypeName() + " on " + place);
}

void CallHook(Component& component, void (Component::*hook)()) {
    try {
        (component.*hook)();
    } catch (...) {
        ReportHookError(component);
    }
}

} // namespace

/// The running components that override one per-frame hook: by execution order, then in the order they were enabled.
class HookList {
public:
    explicit HookList(int hook) : hook(hook) {}

    /// Inline, since most components that are switched on override none of the hooks.
    [[gnu::always_inline]] void Add(Component& component) {
        if (component.hasHook[hook] && component.hookSlots[hook] < 0)
            Append(component);
    }

    void Remove(Component& component) {
        if (component.hookSlots[hook] < 0)
            return;
        components.data()[std::exchange(component.hookSlots[hook], -1)] = nullptr;
        hasGaps = true;
    }

    template <void (Component::*Hook)()>
    void Run() {
        if (hasGaps || !isSorted)
            Tidy();
        // By index into the list as it stands after each call: a hook may add components, which can move it. Only
        // those there at the start run, and the index stays below that count, which only `Tidy` lowers.
        for (size_t index = 0, count = components.size(); index < count; ++index) {
            Component* component = components.data()[index];
            try {
                if (component)
                    (component->*Hook)();
            } catch (...) {
                ReportHookError(*component);
            }
        }
    }

private:
    [[gnu::noinline]] void Append(Component& component) {
        isSorted &= component.order >= highestOrder;
        highestOrder = std::max(highestOrder, component.order);
        component.hookSlots[hook] = static_cast<int>(components.size());
        components.push_back(&component);
    }

    void Tidy() {
        std::erase(components, nullptr);
        if (!isSorted)
            std::ranges::stable_sort(components, {}, &Component::order);
        for (size_t index = 0; index < components.size(); ++index)
            components[index]->hookSlots[hook] = static_cast<int>(index);
        hasGaps = false;
        isSorted = true;
    }

    const int hook;
    std::vector<Component*> components;
    int highestOrder = std::numeric_limits<int>::min();
    bool hasGaps = false;
    bool isSorted = true;
};

namespace {

HookList hookLists[] = {HookList(0), HookList(1), HookList(2)};
std::vector<Ref<Component>> unstarted;
std::vector<Ref<Object>> doomed;

/// A list of components borrowed for one activation, one destruction or one start of new components. Pooled objects are
/// switched on and off in most frames, and a hook may switch others inside the call, so each call borrows a list of its
/// own and gives it back, kept at its size, when it is done. Lists are lent and given back in turn, like the calls.
class ComponentList {
public:
    ComponentList() : items(Borrow()) {}
    ComponentList(const ComponentList&) = delete;
    ~ComponentList() {
        items.clear();
        --lent;
    }

    std::vector<Component*>& items;

private:
    static std::vector<Component*>& Borrow() {
        if (lent == lists.size())
            lists.push_back(std::make_unique<std::vector<Component*>>());
        return *lists[lent++];
    }

    /// Each list on its own, so that those lent out stay where they are when a call inside adds one.
    static inline std::vector<std::unique_ptr<std::vector<Component*>>> lists;
    static inline size_t lent = 0;
};

void CollectComponents(const SceneObject& object, std::vector<Component*>& components) {
    components.insert(components.end(), object.Components().begin(), object.Components().end());
    for (const Transform* child : object.transform->ChildList())
        CollectComponents(*child->sceneObject, components);
}

} // namespace

SceneObject& SceneGraph::Construct(std::string name, TransformKind kind, Transform* parent, Scene* scene,
                                   size_t components) {
    SceneObject& object = *new SceneObject;
    object.name = std::move(name);
    object.components.reserve(1 + components);
    Transform* transform =
        kind == TransformKind::Rect ? Component::Allocate<RectTransform>() : Component::Allocate<Transform>();
    object.transform = transform;
    Attach(object, transform);
    Link(*transform, parent, scene);
    if (RectTransform* rect = transform->AsRect())
        rect->Place();
    return object;
}

void SceneGraph::FinishConstruction(SceneObject& object) {
    object.underConstruction = false;
    RefreshActivation(object);
}

void SceneGraph::FinishConstruction(Scene& scene) {
    ++hierarchyVersion;
    ComponentList components;
    for (const Transform* root : scene.roots) {
        root->sceneObject->underConstruction = false;
        if (root->sceneObject->activeSelf)
            MarkActive(*root->sceneObject, true, components.items);
    }
    WakeAndEnable(components.items);
}

void SceneGraph::Attach(SceneObject& object, Component* component) {
    component->sceneObject = &object;
    component->transform = object.transform;
    object.components.push_back(component);
    ++object.componentsVersion;
    ++hierarchyVersion;
    ++structureVersion;
    NoteChangeAt(*object.transform);
    Wake(*component);
    SyncRunning(*component);
}

void SceneGraph::Link(Transform& transform, Transform* parent, Scene* scene) {
    Unlink(transform);
    transform.parent = parent;
    transform.scene = parent ? nullptr : scene;
    transform.Siblings().push_back(&transform);
    transform.Invalidate();
    NoteChildrenChanged(parent);
    transform.subtreeVersion = hierarchyVersion;
}

void SceneGraph::Unlink(Transform& transform) {
    if (!transform.parent && !transform.scene)
        return;
    // Looked for from the back, where a scene going down takes its roots and where new objects stand.
    std::vector<Transform*>& siblings = transform.Siblings();
    siblings.erase(std::ranges::find(siblings | std::views::reverse, &transform).base() - 1);
    transform.scene = nullptr;
    NoteChildrenChanged(std::exchange(transform.parent, nullptr));
}

Scene* SceneGraph::SceneOf(const Transform& transform) {
    return transform.parent ? SceneOf(*transform.parent) : transform.scene;
}

void SceneGraph::NoteChildrenChanged(Transform* parent) {
    ++hierarchyVersion;
    ++structureVersion;
    if (parent) {
        NoteChangeAt(*parent);
        Notify(*parent->sceneObject, &Component::OnChildrenChanged);
    }
}

void SceneGraph::NoteChangeAt(Transform& transform) {
    for (Transform* each = &transform; each; each = each->parent)
        each->subtreeVersion = hierarchyVersion;
}

bool SceneGraph::RefreshActivation(SceneObject& object) {
    if (!object.IsAlive())
        return false;
    const Transform* parent = object.transform->parent;
    const bool active = object.activeSelf && !object.underConstruction && !object.beingDestroyed &&
                        (!parent || parent->sceneObject->activeInHierarchy);
    if (active == object.activeInHierarchy)
        return false;
    ++hierarchyVersion;
    NoteChangeAt(*object.transform);
    if (!active) {
        Deactivate(object);
        return true;
    }
    ComponentList components;
    MarkActive(object, true, components.items);
    WakeAndEnable(components.items);
    return true;
}

void SceneGraph::MarkActive(SceneObject& object, bool active, std::vector<Component*>& affected) {
    object.activeInHierarchy = active;
    object.transform->subtreeVersion = hierarchyVersion;
    affected.insert(affected.end(), object.components.begin(), object.components.end());
    for (const Transform* childTransform : object.transform->children) {
        SceneObject& child = *childTransform->sceneObject;
        if (active ? child.activeSelf && !child.underConstruction && !child.beingDestroyed : child.activeInHierarchy)
            MarkActive(child, active, affected);
    }
}

void SceneGraph::WakeAndEnable(std::vector<Component*>& components) {
    if (!std::ranges::is_sorted(components, {}, &Component::order))
        std::ranges::stable_sort(components, {}, &Component::order);
    // Pooled objects come back awake: only the first showing wakes anything.
    for (Component* component : components) {
        if (!component->awake)
            Wake(*component);
    }
    for (Component* component : components)
        SyncRunning(*component);
}

void SceneGraph::MarkInactive(SceneObject& object, std::vector<Component*>& affected) {
    object.activeInHierarchy = false;
    object.transform->subtreeVersion = hierarchyVersion;
    // Only what switching off changes: a component that is not running and has no routines has nothing to stop or
    // to tell, and none can start on an inactive object.
    for (Component* component : object.components) {
        if (component->running || !component->routines.IsEmpty())
            affected.push_back(component);
    }
    for (const Transform* childTransform : object.transform->children) {
        SceneObject& child = *childTransform->sceneObject;
        if (child.activeInHierarchy)
            MarkInactive(child, affected);
    }
}

void SceneGraph::Deactivate(SceneObject& object) {
    ComponentList list;
    std::vector<Component*>& components = list.items;
    MarkInactive(object, components);
    for (Component* component : components) {
        if (!component->routines.IsEmpty())
            component->routines.StopAll();
    }
    for (Component* component : components)
        SyncRunning(*component);
}

void SceneGraph::Wake(Component& component) {
    if (component.awake || component.beingDestroyed || !component.sceneObject->activeInHierarchy)
        return;
    component.awake = true;
    CallHook(component, &Component::Awake);
}

void SceneGraph::SyncRunning(Component& component) {
    const bool shouldRun =
        component.awake && component.enabled && !component.beingDestroyed && component.sceneObject->activeInHierarchy;
    if (shouldRun == component.running)
        return;
    component.running = shouldRun;
    // Most components that are switched on and off override none of the per-frame hooks, and so are on no list.
    const bool listed = component.hasHook[Component::FixedHook] | component.hasHook[Component::UpdateHook] |
                        component.hasHook[Component::LateHook];
    if (!shouldRun) {
        if (listed) {
            for (HookList& list : hookLists)
                list.Remove(component);
        }
        try {
            component.OnDisable();
        } catch (...) {
            ReportHookError(component);
        }
        return;
    }
    if (!component.started)
        unstarted.emplace_back(&component);
    else if (listed) {
        for (HookList& list : hookLists)
            list.Add(component);
    }
    try {
        component.OnEnable();
    } catch (...) {
        ReportHookError(component);
    }
}

void SceneGraph::StartNewComponents() {
    // Asked twice a frame, and most frames make nothing new: that answer comes before any of the work's set-up.
    if (!unstarted.empty())
        StartUnstarted();
}

void SceneGraph::StartUnstarted() {
    // The list of one round is kept for the next, so that starting a few components a frame allocates nothing.
    static std::vector<Ref<Component>> spare;
    while (!unstarted.empty()) {
        std::vector<Ref<Component>> batch = std::exchange(unstarted, std::move(spare));
        const auto order = [](const Ref<Component>& each) { return each ? each->order : 0; };
        if (!std::ranges::is_sorted(batch, {}, order))
            std::ranges::stable_sort(batch, {}, order);
        for (const Ref<Component>& each : batch) {
            // Looked up once: only a `Start` before it can have destroyed it.
            Component* component = each.Get();
            if (!component || !component->running || std::exchange(component->started, true))
                continue;
            for (HookList& list : hookLists)
                list.Add(*component);
            CallHook(*component, &Component::Start);
        }
        batch.clear();
        spare = std::move(batch);
    }
}

void SceneGraph::RunFixedUpdate() {
    hookLists[Component::FixedHook].Run<&Component::FixedUpdate>();
}

void SceneGraph::RunUpdate() {
    hookLists[Component::UpdateHook].Run<&Component::Update>();
}

void SceneGraph::RunLateUpdate() {
    hookLists[Component::LateHook].Run<&Component::LateUpdate>();
}

void SceneGraph::Notify(SceneObject& object, void (Component::*notice)()) {
    // From 1: the transform takes no notices. By index: a notice may add a component.
    for (size_t index = 1; object.activeInHierarchy && index < object.components.size(); ++index) {
        if (object.components[index]->awake)
            CallHook(*object.components[index], notice);
    }
}

void SceneGraph::NotifyAll(const std::function<void(Component&)>& notice) {
    for (const Ref<Component>& each : Scenes::FindComponents<Component>()) {
        Component* component = each.Get();
        try {
            if (component && component->awake && component->sceneObject->activeInHierarchy)
                notice(*component);
        } catch (...) {
            ReportHookError(*component);
        }
    }
}

void SceneGraph::DestroyAtFrameEnd(Ref<Object> target) {
    doomed.push_back(target);
}

void SceneGraph::DestroyPending() {
    for (size_t index = 0; index < doomed.size(); ++index) {
        const Ref<Object> target = doomed[index];
        DestroyImmediate(target.As<SceneObject>());
        DestroyImmediate(target.As<Component>());
    }
    doomed.clear();
}

void SceneGraph::SendDestroy(Component& component) {
    if (std::exchange(component.beingDestroyed, true))
        return;
    component.routines.StopAll();
    SyncRunning(component);
    if (component.awake)
        CallHook(component, &Component::OnDestroy);
}

void SceneGraph::DestroyNow(Component& component) {
    SendDestroy(component);
    if (!component.IsAlive())
        return;
    std::erase(component.sceneObject->components, &component);
    ++component.sceneObject->componentsVersion;
    ++hierarchyVersion;
    ++structureVersion;
    NoteChangeAt(*component.sceneObject->transform);
    ManagedObject::Retire(&component);
}

void SceneGraph::DestroyNow(SceneObject& object) {
    if (std::exchange(object.beingDestroyed, true))
        return;
    RefreshActivation(object);
    if (!object.IsAlive())
        return;
    // Gathered only now: a child may have gone back to its pool when it was disabled.
    ComponentList list;
    CollectComponents(object, list.items);
    for (Component* component : list.items) {
        if (component->IsAlive() && component->transform->IsChildOf(object.transform))
            SendDestroy(*component);
    }
    if (object.IsAlive())
        Unlink(*object.transform);
    if (object.IsAlive())
        RetireTree(object);
}

void SceneGraph::DestroyRoots(Scene& scene) {
    // Everything is disabled before anything is destroyed, so that `OnDisable` still finds its neighbours. Objects
    // switched off are marked with a version of their own.
    ++hierarchyVersion;
    for (const Ref<SceneObject>& root : scene.RootObjects()) {
        if (root && root->activeInHierarchy && root->transform->scene == &scene)
            Deactivate(*root);
    }
    // In their order, from the back of the list, where taking one off shifts none of the others.
    std::ranges::reverse(scene.roots);
    while (!scene.roots.empty()) {
        SceneObject& root = *scene.roots.back()->sceneObject;
        root.beingDestroyed = false; // Also if the scene is unloaded from inside this object's own destruction.
        DestroyNow(root);
    }
}

void SceneGraph::RetireTree(SceneObject& object) {
    for (const Transform* child : std::exchange(object.transform->children, {}))
        RetireTree(*child->sceneObject);
    object.transform->parent = nullptr;
    for (Component* component : std::exchange(object.components, {})) {
        component->beingDestroyed = true;
        ManagedObject::Retire(component);
    }
    ManagedObject::Retire(&object);
}

} // namespace Engine
