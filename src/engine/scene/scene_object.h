#pragma once

#include "engine/base/ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class RectTransform;
class Scene;
class SceneObject;
class Transform;

/// Whether a search also looks at inactive objects. It always looks at the object it starts from.
enum class Include { Active, Inactive };

/// What `dynamic_cast` from a component to one class gives, remembered for each class of component. A scene-wide search
/// casts thousands of components, and the runtime's cast walks the class tree comparing type names as text; the answer
/// for one class of complete object is always the same offset, or none. Only the main thread searches the scene.
class CastMemo {
public:
    /// `cast` is the real cast, asked once for each class; the answer comes back as an address.
    void* Cast(Component& component, void* (*cast)(Component&));

private:
    struct Entry {
        const void* type = nullptr;
        ptrdiff_t offset = 0;
    };
    static constexpr ptrdiff_t None = PTRDIFF_MIN;

    std::vector<Entry> entries;
    size_t used = 0;
};

/// `dynamic_cast<T*>(&component)`, quicker when it is asked of many components.
template <class T>
T* ComponentCast(Component& component) {
    static CastMemo memo;
    return static_cast<T*>(memo.Cast(component, [](Component& each) -> void* { return dynamic_cast<T*>(&each); }));
}

/// A look-up of components by base class or interface, in document order.
struct ComponentSearch {
    enum class Scope { Object, Children, Parents, AllScenes };

    template <class T>
    Ref<T> First() const {
        T* found = nullptr;
        Run(&found, [](void* result, Component& component) {
            return (*static_cast<T**>(result) = ComponentCast<T>(component)) != nullptr;
        });
        return found;
    }

    template <class T>
    std::vector<Ref<T>> All() const {
        std::vector<Ref<T>> found;
        Run(&found, [](void* result, Component& component) {
            if (T* match = ComponentCast<T>(component))
                static_cast<std::vector<Ref<T>>*>(result)->push_back(match);
            return false;
        });
        return found;
    }

    /// Visits components until `visit` answers true.
    void Run(void* result, bool (*visit)(void* result, Component& component)) const;

    const SceneObject* start;
    Scope scope;
    Include include = Include::Active;
};

/// The component look-ups that objects and components share. "In children" and "in parent" include the object itself.
template <class Self>
class ComponentLookups {
    using Scope = ComponentSearch::Scope;

public:
    template <class T>
    Ref<T> GetComponent() const {
        return Search(Scope::Object).template First<T>();
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        return Search(Scope::Object).template All<T>();
    }
    template <class T>
    Ref<T> GetComponentInChildren(Include include = Include::Active) const {
        return Search(Scope::Children, include).template First<T>();
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(Include include = Include::Active) const {
        return Search(Scope::Children, include).template All<T>();
    }
    template <class T>
    Ref<T> GetComponentInParent(Include include = Include::Active) const {
        return Search(Scope::Parents, include).template First<T>();
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInParent(Include include = Include::Active) const {
        return Search(Scope::Parents, include).template All<T>();
    }

private:
    ComponentSearch Search(Scope scope, Include include = Include::Active) const {
        return {static_cast<const Self*>(this)->SearchStart(), scope, include};
    }
};

/// A named node of a scene: a transform and a list of components.
class SceneObject final : public ManagedObject, public ComponentLookups<SceneObject> {
public:
    /// An active, empty object under `parent`, or at the root of the active scene. Under a `RectTransform` it has one.
    static Ref<SceneObject> Create(std::string name, Ref<Transform> parent = nullptr);
    /// The same, always with a `RectTransform`.
    static Ref<SceneObject> CreateRect(std::string name, Ref<Transform> parent = nullptr);
    static int LiveCount();
    ~SceneObject() override;

    /// Wakes and enables, or disables, the components of this object and its children inside the call.
    void SetActive(bool active);
    bool IsActiveSelf() const { return activeSelf; }
    /// Active itself, like all its parents.
    bool IsActive() const { return activeInHierarchy; }

    /// On an active object the component wakes inside the call.
    template <class T>
    Ref<T> AddComponent();
    template <class T>
    Ref<T> GetOrAddComponent() {
        const Ref<T> existing = GetComponent<T>();
        return existing ? existing : AddComponent<T>();
    }
    /// The transform comes first.
    const std::vector<Component*>& Components() const { return components; }
    /// Changes whenever a component is added to the object or removed from it.
    uint32_t ComponentsVersion() const { return componentsVersion; }

    /// The object at a path from this one: "Panel/Title", "..", ".", "/Root/Child" from the top of the scene, or
    /// "#Title" for the nearest object of that name (searched below this one, then below each parent in turn).
    Ref<SceneObject> Find(std::string_view path) const;
    /// "Canvas/Hud/Coins"
    std::string Path() const;
    Ref<Scene> GetScene() const;
    std::string ToString() const { return name; }

    std::string name;
    std::string tag;
    int layer = 0;
    /// Pools raise it whenever they hand the object out, so a delayed action can tell that its target has moved on.
    uint32_t reuseCount = 0;
    Ref<Transform> transform;

private:
    friend class ComponentLookups<SceneObject>;
    friend class SceneGraph;

    SceneObject();
    const SceneObject* SearchStart() const { return this; }
    void Attach(Component* component);

    std::vector<Component*> components;
    uint32_t componentsVersion = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool underConstruction = true;
    bool beingDestroyed = false;
};

/// Destroys an object with its children, or one component, at the end of the frame or after that many game seconds.
/// An empty or dead target is ignored.
void Destroy(Ref<SceneObject> object, double afterSeconds = 0);
void Destroy(Ref<Component> component, double afterSeconds = 0);
void DestroyImmediate(Ref<SceneObject> object);
void DestroyImmediate(Ref<Component> component);

} // namespace Engine
