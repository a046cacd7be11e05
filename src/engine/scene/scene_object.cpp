/*
 * Creates, searches, switches and destroys the nodes of the scene tree, and leaves the tree's own
 * bookkeeping to SceneGraph. Component look-ups come in through ComponentSearch::Run, which picks
 * the objects of a scope and hands their components to a callback; the typed callbacks cast
 * through CastMemo, which learns each class once. Creation builds an object asleep and then
 * finishes it. Destruction waits for the frame's end, at once or after a delay, unless the
 * immediate form is called. Look-ups by path are separate and follow names through the transforms.
 */
#include "engine/scene/scene_object.h"

#include "engine/scene/scene_graph.h"

#include <typeinfo>

namespace Engine {
namespace {

// Follows the constructor and destructor alone, so switching an object off leaves the count as it
// is.
int liveObjects = 0;

using Visit = bool (*)(void* result, Component& component);

// Stops at the first component whose visit answers true, and passes that answer on. It walks the
// object's live list, so a visit must not add or remove components.
bool VisitObject(const SceneObject& object, void* result, Visit visit) {
    return std::ranges::any_of(object.Components(), [&](Component* component) { return visit(result, *component); });
}

/// Goes by each child's own flag, so that a tree can be searched before it is shown.
bool VisitTree(const SceneObject& object, Include include, void* result, Visit visit) {
    return VisitObject(object, result, visit) ||
           std::ranges::any_of(object.transform->ChildList(), [&](const Transform* child) {
               // Tests the children but not the object the call starts from. A child that is
               // switched off hides everything below it.
               return (include == Include::Inactive || child->sceneObject->IsActiveSelf()) &&
                      VisitTree(*child->sceneObject, include, result, visit);
           });
}

// Among siblings of the same name, the first in the list wins.
Transform* NamedIn(const std::vector<Transform*>& transforms, std::string_view name) {
    const auto found = std::ranges::find_if(transforms, [&](const Transform* each) { return each->Name() == name; });
    return found == transforms.end() ? nullptr : *found;
}

/// Breadth first: the shallowest wins.
Transform* NamedBelow(std::vector<Transform*> queue, std::string_view name) {
    // Goes by index because the insert below may move the queue's storage. If A holds B and C, the
    // queue grows from A to A, B, C, and B's children then go behind C.
    for (size_t index = 0; index < queue.size(); ++index) {
        if (queue[index]->Name() == name)
            return queue[index];
        const std::vector<Transform*>& children = queue[index]->ChildList();
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return nullptr;
}

// `from` itself can match, and so can each parent as the climb reaches it. Past the top, the roots
// of the scene are searched together, level by level.
Transform* Nearest(Transform* from, std::string_view name) {
    for (Transform* scope = from; scope; scope = scope->Parent().Get()) {
        if (Transform* found = NamedBelow({scope}, name))
            return found;
    }
    return NamedBelow(SceneGraph::SceneOf(*from)->RootList(), name);
}

Transform* Step(Transform* from, std::string_view step) {
    if (step == ".")
        return from;
    // A root has no parent, so this gives null there, which ends the walk in `Find`.
    if (step == "..")
        return from->Parent().Get();
    return step.starts_with('#') ? Nearest(from, step.substr(1)) : NamedIn(from->ChildList(), step);
}

Ref<SceneObject> CreateObject(std::string name, TransformKind kind, Ref<Transform> parent) {
    SceneObject& object = SceneGraph::Construct(std::move(name), kind, parent.Get(), Scenes::Active().Get());
    SceneGraph::FinishConstruction(object);
    return &object;
}

void DestroyLater(Ref<Object> target, double afterSeconds) {
    // The delayed call holds a Ref, not a plain pointer, because the target may be destroyed by
    // other means during the wait.
    if (afterSeconds > 0)
        DelayedCalls::Add(Owner::Forever(), afterSeconds, [target] { SceneGraph::DestroyAtFrameEnd(target); });
    else
        SceneGraph::DestroyAtFrameEnd(target);
}

} // namespace

void* CastMemo::Cast(Component& component, void* (*cast)(Component&)) {
    const void* type = &typeid(component);
    // The mask needs a table size that is a power of two: 64 slots give the mask 63 and so an
    // index from 0 to 63.
    const auto home = [](const void* key, size_t mask) {
        return (reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15u >> 32 & mask;
    };
    char* const address = reinterpret_cast<char*>(&component);
    // Millions of casts a minute, nearly all of a class already met: that look-up stays a few instructions, and
    // learning a class is kept out of its way.
    if (const size_t mask = entries.size() - 1; !entries.empty()) {
        // The probing ends because at most half of the slots are filled, so it meets a free one. A
        // free slot means that the class has not been learned yet.
        for (size_t index = home(type, mask);; index = (index + 1) & mask) {
            const Entry& entry = entries.data()[index];
            if (entry.type == type)
                return entry.offset == None ? nullptr : address + entry.offset;
            if (!entry.type)
                break;
        }
    }
    // Asks the real cast once for the class, and notes what it said.
    const auto learn = [&]() __attribute__((noinline)) {
        const auto slot = [&](const void* key) {
            const size_t mask = entries.size() - 1;
            size_t index = home(key, mask);
            while (entries[index].type && entries[index].type != key)
                index = (index + 1) & mask;
            return index;
        };
        // Doubles before more than half would be filled: the first class makes 64 slots, and the
        // 33rd, as 2 * 33 exceeds 64, makes 128. Entries are placed anew because their slots
        // depend on the mask.
        if (2 * (used + 1) > entries.size()) {
            std::vector<Entry> old =
                std::exchange(entries, std::vector<Entry>(std::max<size_t>(64, 2 * entries.size())));
            for (const Entry& entry : old) {
                if (entry.type)
                    entries[slot(entry.type)] = entry;
            }
        }
        // Taken only after the table has grown, since growing replaces the storage this refers to.
        Entry& entry = entries[slot(type)];
        char* const found = static_cast<char*>(cast(component));
        // An offset of 0 is a real answer, so a failed cast is noted as `None` and is not asked
        // again either.
        entry = {type, found ? found - address : None};
        ++used;
        return entry.offset == None ? nullptr : address + entry.offset;
    };
    return learn();
}

void ComponentSearch::Run(void* result, Visit visit) const {
    bool done = false;
    switch (scope) {
    case Scope::Object: VisitObject(*start, result, visit); break;
    case Scope::Children: VisitTree(*start, include, result, visit); break;
    case Scope::Parents:
        for (Ref<Transform> each = start->transform; each && !done; each = each->Parent()) {
            const SceneObject& object = *each->sceneObject;
            // An inactive parent is passed over without ending the climb, so an active grandparent
            // is still visited.
            if (&object == start || include == Include::Inactive || object.IsActiveSelf())
                done = VisitObject(object, result, visit);
        }
        break;
    case Scope::AllScenes:
        // The walk over the roots cannot be cut short, so `done` makes the visits after a match do
        // nothing. The root's state is tested here because `VisitTree` does not test the object it
        // begins with.
        Scenes::ForEachRoot([&](Transform& root) {
            if (!done && (include == Include::Inactive || root.sceneObject->IsActive()))
                done = VisitTree(*root.sceneObject, include, result, visit);
        });
        break;
    }
}

SceneObject::SceneObject() {
    ++liveObjects;
}

SceneObject::~SceneObject() {
    --liveObjects;
}

int SceneObject::LiveCount() {
    return liveObjects;
}

Ref<SceneObject> SceneObject::Create(std::string name, Ref<Transform> parent) {
    return CreateObject(std::move(name), parent && parent->AsRect() ? TransformKind::Rect : TransformKind::Plain,
                        parent);
}

Ref<SceneObject> SceneObject::CreateRect(std::string name, Ref<Transform> parent) {
    return CreateObject(std::move(name), TransformKind::Rect, parent);
}

void SceneObject::SetActive(bool active) {
    // Searches that skip inactive objects go by this flag, also where the object's state in the tree stays the same.
    // Where that state changes too, the same objects are marked at the next version, before any hook runs.
    const bool flagChanged = activeSelf != active;
    // Raised first, since `NoteChangeAt` marks with the current version. Switching on an object
    // below an inactive parent changes its flag but not its state, so the refresh answers false
    // and the marking falls to this method.
    if (flagChanged)
        ++SceneGraph::hierarchyVersion;
    activeSelf = active;
    if (!SceneGraph::RefreshActivation(*this) && flagChanged)
        SceneGraph::NoteChangeAt(*transform);
}

void SceneObject::Attach(Component* component) {
    SceneGraph::Attach(*this, component);
}

Ref<SceneObject> SceneObject::Find(std::string_view path) const {
    Transform* at = &*transform;
    for (size_t start = 0; at && start < path.size();) {
        const bool fromTop = start == 0 && path.starts_with('/');
        start += fromTop;
        // For "Panel/Title" the first step is "Panel" and `start` becomes 6; the second is "Title"
        // and `start` becomes 12, past the end. In "/Root/Child" the leading slash is skipped
        // first, and "Root" is sought among the scene's roots.
        const std::string_view step = path.substr(start, path.find('/', start) - start);
        at = fromTop ? NamedIn(GetScene()->RootList(), step) : Step(at, step);
        start += step.size() + 1;
    }
    // Without the test for an empty path, the loop would not run and the object would find itself.
    return at && !path.empty() ? at->sceneObject : nullptr;
}

std::string SceneObject::Path() const {
    const Ref<Transform> parent = transform ? transform->Parent() : nullptr;
    return parent ? parent->sceneObject->Path() + "/" + name : name;
}

Ref<Scene> SceneObject::GetScene() const {
    return SceneGraph::SceneOf(*transform);
}

void Destroy(Ref<SceneObject> object, double afterSeconds) {
    DestroyLater(object, afterSeconds);
}

void Destroy(Ref<Component> component, double afterSeconds) {
    // Checked when the call is made and not when the delay is over, so the exception reaches the
    // caller that asked.
    if (component.As<Transform>())
        throw std::logic_error("A transform cannot be destroyed; destroy its object.");
    DestroyLater(component, afterSeconds);
}

void DestroyImmediate(Ref<SceneObject> object) {
    if (object)
        SceneGraph::DestroyNow(*object);
}

void DestroyImmediate(Ref<Component> component) {
    if (component.As<Transform>())
        throw std::logic_error("A transform cannot be destroyed; destroy its object.");
    if (component)
        SceneGraph::DestroyNow(*component);
}

} // namespace Engine
