#pragma once

#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Tarv {

/// Loads and unloads every scene after the bootstrap scene, which stays. Their scopes become children of its own.
class SceneLoader {
public:
    explicit SceneLoader(Container& scope) : currentScope(&scope) {}

    /// Does not ask whether the scene is loaded already.
    Task<> LoadSceneAsync(std::string sceneName);
    /// A scene that is not loaded is no failure.
    Task<> UnloadSceneAsync(std::string sceneName);
    Task<> SwitchSceneAsync(std::string newSceneName, std::string oldSceneName);

private:
    Ref<Container> currentScope;
};

} // namespace Tarv
