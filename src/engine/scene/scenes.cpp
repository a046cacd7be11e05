/*
 * Loads and unloads scenes, keeps track of which are loaded and which one is active, and searches
 * objects across them. A load turns a file into definitions, possibly read ahead on a thread,
 * builds sleeping objects from them, lists the scene and only then wakes it. Unloading goes the
 * other way: the scene leaves the list before its objects are destroyed. The searches share one
 * walk, over the loaded scenes in order and then the persistent one.
 */
#include "engine/scene/scenes.h"

#include "engine/base/guard.h"
#include "engine/data/content.h"
#include "engine/scene/object_definition.h"
#include "engine/scene/scene_graph.h"

#include <future>

namespace Engine {
namespace {

constexpr std::string_view SceneFolder = "scenes";

std::vector<Ref<Scene>> loadedScenes;
// While this is empty, `Active` answers with the persistent scene.
Ref<Scene> activeScene;

struct SceneFile {
    std::string path;
    std::vector<ObjectDefinition> roots;
};

/// A scene whose file is being read on a thread, by its name.
struct ReadingAhead {
    std::string name;
    std::future<SceneFile> file;
};
// Holds one read at a time; a new `ReadAhead` takes the place of one that was not claimed.
std::optional<ReadingAhead> readingAhead;

// Also runs on the thread of `ReadAhead`, so it makes definitions only and leaves scenes and the
// lists above alone.
SceneFile ReadScene(std::string_view name) {
    std::optional<std::string> path = Content::Locate(SceneFolder, name);
    if (!path)
        throw ContentError(Format("no scene has the address \"{0}\"", name));
    std::vector<ObjectDefinition> roots = ReadSceneFile(*path);
    return {std::move(*path), std::move(roots)};
}

SceneFile ReadOrTakeScene(std::string_view name) {
    if (readingAhead && readingAhead->name == name) {
        // The slot is emptied before `get`, which waits for the thread and rethrows what it threw.
        // After a failure, the next load of that name therefore reads the file afresh.
        std::future<SceneFile> file = std::move(readingAhead->file);
        readingAhead.reset();
        return file.get();
    }
    return ReadScene(name);
}

void ForEachObject(SceneObject& object, Include include, const std::function<void(SceneObject&)>& visit) {
    // Leaves out the whole branch, since nothing below an inactive object can be active.
    if (include == Include::Active && !object.IsActive())
        return;
    visit(object);
    for (const Transform* child : object.transform->ChildList())
        ForEachObject(*child->sceneObject, include, visit);
}

std::vector<Ref<SceneObject>> FindObjects(Include include, const std::function<bool(const SceneObject&)>& matches) {
    std::vector<Ref<SceneObject>> found;
    Scenes::ForEachRoot([&](Transform& root) {
        ForEachObject(*root.sceneObject, include, [&](SceneObject& object) {
            if (matches(object))
                found.emplace_back(&object);
        });
    });
    return found;
}

Ref<SceneObject> FirstOf(const std::vector<Ref<SceneObject>>& objects) {
    return objects.empty() ? nullptr : objects.front();
}

void Discard(Scene& scene) {
    SceneGraph::DestroyRoots(scene);
    ManagedObject::Retire(&scene);
}

Scene& BuildScene(const SceneFile& file) {
    const std::vector<ObjectDefinition>& roots = file.roots;
    Scene& scene = *new Scene(std::string(Content::Stem(file.path)));
    // Until it is dismissed, an exception on the way destroys the half-built scene with the
    // objects it already has.
    Finally discard([&] { Discard(scene); });
    for (const ObjectDefinition& root : roots)
        ConstructObjects(root, nullptr, &scene);
    // A second pass, so that the objects of the last root exist before the fields of the first are
    // read. It relies on `RootList` having the same order as `roots`.
    for (size_t index = 0; index < roots.size(); ++index)
        ReadObjectFields(*scene.RootList()[index]->sceneObject, roots[index]);
    discard.Dismiss();
    return scene;
}

} // namespace

std::vector<Ref<SceneObject>> Scene::RootObjects() const {
    std::vector<Ref<SceneObject>> objects;
    for (const Transform* root : roots)
        objects.push_back(root->sceneObject);
    return objects;
}

bool Scenes::Exists(std::string_view name) {
    return Content::Locate(SceneFolder, name).has_value();
}

void Scenes::ReadAhead(std::string name) {
    // The thread gets its own copy of the name, because the original is moved away below.
    // Replacing an unclaimed read waits for its thread to end, as a future from `std::async` does
    // when it is let go.
    std::future<SceneFile> file = std::async(std::launch::async, [name] { return ReadScene(name); });
    readingAhead = ReadingAhead{std::move(name), std::move(file)};
}

Ref<Scene> Scenes::Load(std::string_view name, LoadMode mode) {
    // Built before anything is unloaded, so if reading or building throws, the scenes already
    // loaded stay.
    const Ref<Scene> scene = &BuildScene(ReadOrTakeScene(name));
    while (mode == LoadMode::Single && !loadedScenes.empty())
        Unload(loadedScenes.back());
    // Listed, and active if no other scene is, before its components wake, so that their hooks can
    // already find it and create objects in it.
    loadedScenes.push_back(scene);
    if (!activeScene)
        activeScene = scene;
    SceneGraph::FinishConstruction(*scene);
    onLoaded.Invoke(scene);
    return scene;
}

// Takes the name by value, since a view could outlive its text while the coroutine waits for the
// next frame.
Task<Ref<Scene>> Scenes::LoadAsync(std::string name, LoadMode mode) {
    co_await NextFrame();
    co_return Load(name, mode);
}

// A scene that is not listed, or was unloaded before, is ignored and raises no event. `scene` is a
// copy because `Load` passes an element of the very list that is erased from here.
void Scenes::Unload(Ref<Scene> scene) {
    if (std::erase(loadedScenes, scene) == 0)
        return;
    // What is created while the scene goes down goes with it.
    const Ref<Scene> wasActive = std::exchange(activeScene, scene);
    // Copied because the event is raised after the scene has been discarded.
    const std::string name = scene->name;
    Discard(*scene);
    // The former active scene returns if its Ref still holds; otherwise the last one loaded takes
    // over. With none left, `Active` falls back to the persistent scene.
    activeScene = wasActive || loadedScenes.empty() ? wasActive : loadedScenes.back();
    onUnloaded.Invoke(name);
}

Task<> Scenes::UnloadAsync(Ref<Scene> scene) {
    co_await NextFrame();
    Unload(scene);
}

const std::vector<Ref<Scene>>& Scenes::Loaded() {
    return loadedScenes;
}

Ref<Scene> Scenes::Find(std::string_view name) {
    // If a scene is loaded twice, the one loaded earlier is found.
    const auto found = std::ranges::find_if(loadedScenes, [&](const Ref<Scene>& scene) { return scene->name == name; });
    return found == loadedScenes.end() ? nullptr : *found;
}

Ref<Scene> Scenes::Persistent() {
    // Made on first use. `Unload` ignores it because it is never put in `loadedScenes`.
    static const Ref<Scene> persistent = new Scene("Persistent");
    return persistent;
}

Ref<Scene> Scenes::Active() {
    return activeScene ? activeScene : Persistent();
}

void Scenes::SetActive(Ref<Scene> scene) {
    activeScene = scene;
}

void Scenes::MoveToScene(Ref<SceneObject> object, Ref<Scene> scene) {
    // Detached first, because a scene's own list holds only roots.
    object->transform->SetParent(nullptr);
    if (object->GetScene() != scene)
        SceneGraph::Link(*object->transform, nullptr, &*scene);
}

void Scenes::KeepAcrossScenes(Ref<SceneObject> object) {
    MoveToScene(object, Persistent());
}

void Scenes::ForEachRoot(const std::function<void(Transform&)>& visit) {
    // With two scenes loaded, indices 0 and 1 are those and 2 is the persistent one. Sizes are
    // read again at each turn, so a visit may add roots or scenes.
    for (size_t index = 0; index <= loadedScenes.size(); ++index) {
        const Scene& scene = index < loadedScenes.size() ? *loadedScenes[index] : *Persistent();
        for (size_t root = 0; root < scene.RootList().size(); ++root)
            visit(*scene.RootList()[root]);
    }
}

Ref<SceneObject> Scenes::FindObject(std::string_view nameOrPath, Include include) {
    // Without a slash, `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole text is the
    // name.
    const std::string_view name = nameOrPath.substr(nameOrPath.rfind('/') + 1);
    // The slash in front keeps names whole: "Hud/Coins" matches "Canvas/Hud/Coins" but not
    // "MyHud/Coins". The name is compared first, which saves building a path for most objects that
    // differ.
    const std::string ending = (nameOrPath.starts_with('/') ? "" : "/") + std::string(nameOrPath);
    return FirstOf(FindObjects(include, [&](const SceneObject& object) {
        return object.name == name && ("/" + object.Path()).ends_with(ending);
    }));
}

std::vector<Ref<SceneObject>> Scenes::FindObjectsWithTag(std::string_view tag) {
    return FindObjects(Include::Active, [&](const SceneObject& object) { return object.tag == tag; });
}

Ref<SceneObject> Scenes::FindObjectWithTag(std::string_view tag) {
    return FirstOf(FindObjectsWithTag(tag));
}

} // namespace Engine
