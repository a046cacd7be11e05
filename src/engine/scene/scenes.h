#pragma once

#include "engine/scene/transform.h"

namespace Engine {

/// A list of root objects, loaded from content/scenes and unloaded together.
class Scene final : public ManagedObject {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}

    const std::vector<Transform*>& RootList() const { return roots; }
    std::vector<Ref<SceneObject>> RootObjects() const;

    const std::string name;

private:
    friend class SceneGraph;
    friend class Transform;
    std::vector<Transform*> roots;
};

/// `Single` unloads every other scene first.
enum class LoadMode { Additive, Single };

namespace Scenes {

inline Event<Ref<Scene>> onLoaded;
/// With the scene's name, once its objects are gone.
inline Event<const std::string&> onUnloaded;

bool Exists(std::string_view name);
/// The scene's components wake inside the call. The first scene loaded becomes the active one.
Ref<Scene> Load(std::string_view name, LoadMode mode = LoadMode::Additive);
/// Starts reading the scene's file and its templates on a thread, so that a `Load` of it later only waits for that and
/// builds its objects. What the reading throws, that `Load` throws.
void ReadAhead(std::string name);
/// The same, a frame later.
Task<Ref<Scene>> LoadAsync(std::string name, LoadMode mode = LoadMode::Additive);
void Unload(Ref<Scene> scene);
Task<> UnloadAsync(Ref<Scene> scene);

/// In the order loaded.
const std::vector<Ref<Scene>>& Loaded();
Ref<Scene> Find(std::string_view name);
/// Holds the objects that outlive every scene. It is not among `Loaded`.
Ref<Scene> Persistent();
/// Where objects without a parent are created.
Ref<Scene> Active();
void SetActive(Ref<Scene> scene);

/// Makes `object` a root of `scene`.
void MoveToScene(Ref<SceneObject> object, Ref<Scene> scene);
void KeepAcrossScenes(Ref<SceneObject> object);

/// The roots of the loaded scenes and then of the persistent one.
void ForEachRoot(const std::function<void(Transform&)>& visit);
/// The first active object with that name, or whose path ends in "Parent/Name".
Ref<SceneObject> FindObject(std::string_view nameOrPath, Include include = Include::Active);
std::vector<Ref<SceneObject>> FindObjectsWithTag(std::string_view tag);
Ref<SceneObject> FindObjectWithTag(std::string_view tag);

template <class T>
Ref<T> FindComponent(Include include = Include::Active) {
    return ComponentSearch{nullptr, ComponentSearch::Scope::AllScenes, include}.First<T>();
}

template <class T>
std::vector<Ref<T>> FindComponents(Include include = Include::Active) {
    return ComponentSearch{nullptr, ComponentSearch::Scope::AllScenes, include}.All<T>();
}

} // namespace Scenes
} // namespace Engine
