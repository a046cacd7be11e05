#pragma once

#include "game/core/prelude.h"

#include <deque>

/// The game scene's pools of effects, slot machines and fly-ins, by tag. An object is free whenever it is inactive:
/// its user gives it back by deactivating it.
class UniversalObjectPoolingSpawner : public Component {
public:
    NESTED_ENUM(PrefabSource, Inspector, BuiltInResources);
    NESTED_ENUM(PoolExpandMode, ExpandWhenNeeded, FixedSize);

    struct Pool {
        FIELDS(tag, templateObject, size, scale, prefabSource, resourcesPath, expandMode, cooldownSeconds,
               deactivateOnBossSpawn)

        std::string tag;
        Ref<Template> templateObject;
        int size = 0;
        Vector3 scale{1, 1, 1};
        /// `BuiltInResources` finds the template by `resourcesPath` when the pool is built.
        PrefabSource prefabSource = PrefabSource::Inspector;
        std::string resourcesPath;
        PoolExpandMode expandMode = PoolExpandMode::ExpandWhenNeeded;
        /// The least game time between two takes.
        float cooldownSeconds = 0;
        bool deactivateOnBossSpawn = false;
    };

    /// The pools are built before anything else starts.
    static constexpr int ExecutionOrder = -250;

    static Ref<UniversalObjectPoolingSpawner> Instance() { return instance; }

    /// Empty during a cooldown, when a fixed pool is used up, and (with an error) for an unknown tag. The object keeps
    /// whatever parent its last user gave it.
    Ref<SceneObject> SpawnFromPool(const std::string& tag, Vector3 position, Quaternion rotation = {1, 0, 0, 0},
                                   bool startActive = true);
    bool HasPool(const std::string& tag) const { return builtPools.contains(tag); }
    void InitializePool(const Pool& pool);
    void DeactivateAllObjectsOfKey(const std::string& tag);
    void DeactivateObjectsByFlag();

    FIELDS(pools)

    /// One list for each feature: the files of content/config/pools.
    std::vector<std::vector<Pool>> pools;

    void Awake() override;
    void Start() override;

private:
    struct BuiltPool {
        Pool settings;
        Ref<Template> source;
        Ref<SceneObject> holder;
        std::deque<Ref<SceneObject>> queue;
        double cooldownExpire = 0;
    };

    static Ref<SceneObject> AddObjectToPool(BuiltPool& pool);
    static Ref<SceneObject> TakeFreeObject(BuiltPool& pool);

    static inline Ref<UniversalObjectPoolingSpawner> instance;
    OrderedMap<std::string, BuiltPool> builtPools;
};
