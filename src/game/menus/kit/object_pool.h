#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Core {

class ObjectPool;

/// Leads from an instance back to the pool that made it.
class PooledObject : public Component {
public:
    Ref<ObjectPool> pool;
};

/// Reusable copies of one template, kept as children of this object.
class ObjectPool : public Component {
    FIELDS(prefab, initialSize)

public:
    /// Makes `initialSize` inactive instances, none of which wakes. Only the first call does anything.
    void Initialize();
    /// The instance returned last, or a new one; activated.
    Ref<SceneObject> GetObject();
    void ReturnObject(Ref<SceneObject> object);
    /// Returns every instance that is active and still a child of the pool.
    void Reset();

    std::string GenerateReport() const;
    void LogReport() const { Log::Info(GenerateReport()); }
    static std::string GenerateComprehensiveReport(bool includeIndividualPools);
    static std::string LogComprehensiveReport(bool includeIndividualPools) {
        return GenerateComprehensiveReport(includeIndividualPools);
    }

    Ref<Template> prefab;
    int initialSize = 0;

    bool isInitialized = false;
    int totalGetObjectCalls = 0;
    int totalReturnObjectCalls = 0;
    int maxActiveObjects = 0;
    int currentActiveObjects = 0;

private:
    Ref<SceneObject> CreateInstance();
    float Utilization() const;
    float Efficiency() const;
    bool IsUnderutilized() const;
    bool IsInefficient() const;
    std::string ReportRow() const;

    std::vector<Ref<SceneObject>> instances;      ///< The free ones.
    std::vector<Ref<SceneObject>> createdObjects; ///< Made after prewarming, in order.
};

} // namespace Velvorn::Core
