/*
 * Loads and unloads scenes by name, with the container given at construction as the parent of
 * their scopes.
 */
#include "game/startup/scene_loader.h"

namespace Tarv {

Task<> SceneLoader::LoadSceneAsync(std::string sceneName) {
    // Lives until the coroutine ends, so it covers the whole load.
    const LifetimeScope::ParentOverride parent(currentScope);
    co_await Scenes::LoadAsync(sceneName);
}

Task<> SceneLoader::UnloadSceneAsync(std::string sceneName) {
    const LifetimeScope::ParentOverride parent(currentScope);
    if (const Ref<Scene> scene = Scenes::Find(sceneName))
        co_await Scenes::UnloadAsync(scene);
}

Task<> SceneLoader::SwitchSceneAsync(std::string newSceneName, std::string oldSceneName) {
    // The old scene goes last.
    co_await LoadSceneAsync(newSceneName);
    if (const Ref<Scene> scene = Scenes::Find(newSceneName))
        Scenes::SetActive(scene);
    co_await UnloadSceneAsync(oldSceneName);
}

} // namespace Tarv
