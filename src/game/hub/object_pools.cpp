#include "game/hub/object_pools.h"

#include "engine/scene/register.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(UniversalObjectPoolingSpawner);
REGISTER_CALLABLE(UniversalObjectPoolingSpawner, DeactivateAllObjectsOfKey);
REGISTER_CALLABLE(UniversalObjectPoolingSpawner, DeactivateObjectsByFlag);

void UniversalObjectPoolingSpawner::Awake() {
    if (instance)
        return;
    instance = this;
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->universalObjectPoolingSpawner = this;
}

void UniversalObjectPoolingSpawner::Start() {
    for (const Pool& pool : pools | std::views::join)
        InitializePool(pool);
}

void UniversalObjectPoolingSpawner::InitializePool(const Pool& settings) {
    if (HasPool(settings.tag))
        return Log::Error("Pool '{0}' is already initialized. Multiple initializations are not allowed.", settings.tag);
    const Ref<Template> source = settings.prefabSource == PrefabSource::Inspector
                                     ? settings.templateObject
                                     : Assets::Find<Template>(settings.resourcesPath);
    if (!source)
        return Log::Error("Prefab not found for pool with tag: {0}", settings.tag);

    BuiltPool& pool = builtPools[settings.tag];
    pool = {.settings = settings, .source = source, .holder = SceneObject::Create(source->name + "_Pool", transform)};
    for (int made = 0; made < settings.size; ++made)
        AddObjectToPool(pool);
}

Ref<SceneObject> UniversalObjectPoolingSpawner::AddObjectToPool(BuiltPool& pool) {
    const Ref<SceneObject> object = Instantiate(pool.source, {.parent = pool.holder->transform, .active = false});
    object->transform->SetLocalScale(object->transform->LocalScale() * pool.settings.scale);
    pool.queue.push_back(object);
    return object;
}

Ref<SceneObject> UniversalObjectPoolingSpawner::TakeFreeObject(BuiltPool& pool) {
    // Objects go round in turn, so one that has just been given back stays readable for a while. Busy ones are passed
    // over, since growing whenever the next is busy would let a pool swell without end.
    for (int untried = Count(pool.queue); untried > 0; --untried) {
        const Ref<SceneObject> object = pool.queue.front();
        pool.queue.pop_front();
        if (!object)
            continue;
        pool.queue.push_back(object);
        if (!object->IsActive())
            return object;
    }
    return pool.settings.expandMode == PoolExpandMode::ExpandWhenNeeded ? AddObjectToPool(pool) : nullptr;
}

Ref<SceneObject> UniversalObjectPoolingSpawner::SpawnFromPool(const std::string& tag, Vector3 position,
                                                              Quaternion rotation, bool startActive) {
    BuiltPool* pool = builtPools.TryGet(tag);
    if (!pool || !pool->holder) {
        Log::Error("SpawnFromPool: Pool for tag '{0}' does not exist or parent is missing.", tag);
        return nullptr;
    }
    if (pool->settings.cooldownSeconds > 0) {
        if (Time::Now() <= pool->cooldownExpire)
            return nullptr;
        pool->cooldownExpire = Time::Now() + pool->settings.cooldownSeconds;
    }

    const Ref<SceneObject> object = TakeFreeObject(*pool);
    if (!object)
        return nullptr;
    ++object->reuseCount;
    object->transform->SetPosition(position);
    object->transform->SetRotation(rotation);
    object->SetActive(startActive);
    return object;
}

void UniversalObjectPoolingSpawner::DeactivateAllObjectsOfKey(const std::string& tag) {
    const BuiltPool* pool = builtPools.TryGet(tag);
    if (!pool)
        return;
    // A copy, since an object may take another from this pool as it is disabled.
    for (const Ref<SceneObject>& object : std::deque(pool->queue)) {
        if (object)
            object->SetActive(false);
    }
}

void UniversalObjectPoolingSpawner::DeactivateObjectsByFlag() {
    for (const auto& [tag, pool] : builtPools) {
        if (pool.settings.deactivateOnBossSpawn)
            DeactivateAllObjectsOfKey(tag);
    }
}
