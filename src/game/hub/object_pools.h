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

    /// How much of a pool is in use, to tell a pool that grows with demand from one whose objects are never given
    /// back.
    struct Usage {
        std::string tag;
        int size = 0;
        int busy = 0;
        /// The most objects busy at once, counted whenever one is taken; the one taken counts even when it is taken
        /// inactive, to be switched on by its user.
        int peakBusy = 0;
        /// The busy objects, each with the game time since it was last handed out.
        std::vector<std::pair<Ref<SceneObject>, double>> busyObjects;
    };
    std::vector<Usage> Usages() const;

    FIELDS(pools)

    /// One list for each feature: the files of content/config/pools.
    std::vector<std::vector<Pool>> pools;

    void Awake() override;
    void Start() override;

private:
    struct Pooled {
        Ref<SceneObject> object;
        double takenAt = 0;
    };
    struct BuiltPool {
        Pool settings;
        Ref<Template> source;
        Ref<SceneObject> holder;
        std::deque<Pooled> queue;
        double cooldownExpire = 0;
        int peakBusy = 0;
    };

    static Pooled* AddObjectToPool(BuiltPool& pool);
    static Pooled* TakeFreeObject(BuiltPool& pool);

    static inline Ref<UniversalObjectPoolingSpawner> instance;
    OrderedMap<std::string, BuiltPool> builtPools;
};
