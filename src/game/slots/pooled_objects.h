#pragma once

#include "game/hub/object_pools.h"

namespace Velvorn::Game::Common {

/// Takes an object from the game scene's pools. Empty when its pool has none, or the scene has gone.
inline Ref<SceneObject> SpawnPooled(const std::string& tag, Vector3 position, Quaternion rotation = {1, 0, 0, 0}) {
    const Ref<UniversalObjectPoolingSpawner> pools = UniversalObjectPoolingSpawner::Instance();
    return pools ? pools->SpawnFromPool(tag, position, rotation) : nullptr;
}

/// The same, for one of the object's components.
template <class T>
Ref<T> SpawnPooled(const std::string& tag, Vector3 position, Quaternion rotation = {1, 0, 0, 0}) {
    const Ref<SceneObject> object = SpawnPooled(tag, position, rotation);
    return object ? object->GetComponent<T>() : nullptr;
}

} // namespace Velvorn::Game::Common
