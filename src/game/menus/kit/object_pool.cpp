/*
 * Hands out reusable copies of a template and counts how they are used. `GetObject` takes from the
 * free list, or makes a copy when the list is empty, and activates it; `ReturnObject` deactivates
 * it and puts it back. Instances carry a `PooledObject` that leads back to this pool, so an object
 * can return itself. The counters kept along the way feed the reports, which show whether
 * `initialSize` suits the real demand.
 */
#include "game/menus/kit/object_pool.h"

#include "engine/scene/register.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(ObjectPool);
REGISTER_COMPONENT(PooledObject);

void ObjectPool::Initialize() {
    if (isInitialized)
        return Log::Info("♻️ObjectPool '{0}' is already initialized. Multiple initializations are not allowed.", Name());
    instances.clear();
    createdObjects.clear();
    // Everything starts from zero before prewarming, and prewarmed instances are not entered in
    // `createdObjects`, which is how the reports tell them from later ones.
    totalGetObjectCalls = totalReturnObjectCalls = maxActiveObjects = currentActiveObjects = 0;
    for (int count = 0; count < initialSize; ++count)
        instances.push_back(CreateInstance());
    isInitialized = true;
}

Ref<SceneObject> ObjectPool::CreateInstance() {
    // Made inactive so that the link to the pool is in place before the instance first wakes.
    const Ref<SceneObject> instance = Instantiate(prefab, {.parent = transform, .active = false});
    instance->GetOrAddComponent<PooledObject>()->pool = this;
    return instance;
}

Ref<SceneObject> ObjectPool::GetObject() {
    ++totalGetObjectCalls;
    // Clears destroyed entries from the end only; one further down stays until it becomes the
    // last. After the loop the list is empty or ends in a live instance.
    while (!instances.empty() && !instances.back())
        instances.pop_back(); // Destroyed while it was free.
    // A new instance passes through the free list as well, so both cases share the steps below. It
    // is also recorded as made after prewarming.
    if (instances.empty())
        instances.push_back(createdObjects.emplace_back(CreateInstance()));
    const Ref<SceneObject> instance = instances.back();
    instances.pop_back();

    // The active count goes up first, so the peak includes this instance.
    maxActiveObjects = std::max(maxActiveObjects, ++currentActiveObjects);
    ++instance->reuseCount;
    instance->SetActive(true);
    return instance;
}

void ObjectPool::ReturnObject(Ref<SceneObject> object) {
    ++totalReturnObjectCalls;
    const auto isFree = [&] { return std::ranges::find(instances, object) != instances.end(); };
    // A null or repeated return still adds to the total above but changes nothing else. Returning
    // one object twice adds 2 to the total and takes 1 from the active count.
    if (!object || isFree())
        return;
    object->SetActive(false);
    if (isFree())
        return; // It returned itself as it was disabled.
    instances.push_back(object);
    --currentActiveObjects;
}

void ObjectPool::Reset() {
    // Collected first, because returning an object disables it, and what runs then could change
    // the child list during the loop.
    std::vector<Ref<SceneObject>> handedOut;
    for (const Transform* child : transform->ChildList()) {
        if (child->sceneObject->IsActiveSelf() && child->GetComponent<PooledObject>())
            handedOut.push_back(child->sceneObject);
    }
    for (const Ref<SceneObject>& instance : handedOut)
        ReturnObject(instance);
}

// The highest number in use at once over the initial size. It can pass 1: a pool of 2 that had 3
// out at once gives 1.5. A pool with no initial size gives 0.
float ObjectPool::Utilization() const {
    return initialSize > 0 ? static_cast<float>(maxActiveObjects) / static_cast<float>(initialSize) : 0;
}

float ObjectPool::Efficiency() const {
    return totalGetObjectCalls > 0
               ? static_cast<float>(totalReturnObjectCalls) / static_cast<float>(totalGetObjectCalls)
               : 0;
}

bool ObjectPool::IsUnderutilized() const {
    // A pool of 20 that had at most 1 out gives 0.05 and is flagged. Pools of 5 or fewer are
    // exempt, as is one at exactly a tenth, such as 1 of 10.
    return Utilization() < 0.1f && initialSize > 5;
}

bool ObjectPool::IsInefficient() const {
    // 15 returns for 20 requests give 0.75 and are flagged; up to 10 requests are too few to judge
    // by.
    return Efficiency() < 0.8f && totalGetObjectCalls > 10;
}

std::string ObjectPool::GenerateReport() const {
    // "Current pool size" counts just the free instances: a pool of 5 with 2 handed out reports 3,
    // and 2 active.
    std::vector<std::string> lines{
        Format("ObjectPool '{0}' Report:", Name()),
        Format("Prefab: {0}", prefab ? prefab->name : ""),
        Format("Initial pool size: {0}", initialSize),
        Format("Current pool size: {0}", instances.size()),
        Format("Active objects: {0}", currentActiveObjects),
        Format("Max active objects: {0}", maxActiveObjects),
        Format("Total GetObject calls: {0}", totalGetObjectCalls),
        Format("Total ReturnObject calls: {0}", totalReturnObjectCalls),
        Format("Pool utilization rate: {0:P2}", Utilization()),
        Format("Pool efficiency rate: {0:P2}", Efficiency()),
    };
    if (IsUnderutilized())
        lines.push_back("WARNING: This pool is significantly underutilized!");
    lines.push_back(Format("Total objects created outside initial pooling: {0}", createdObjects.size()));
    if (!createdObjects.empty())
        lines.push_back("\nCreated Objects:");
    // Entries stay in this list after their object is destroyed, so each is checked before its
    // state is read.
    for (int number = 0; const Ref<SceneObject>& object : createdObjects)
        lines.push_back(Format("  #{0}: {1} (Active: {2})", ++number, object, object && object->IsActiveSelf()));
    return Join("\n", lines);
}

std::string ObjectPool::ReportRow() const {
    const std::string marks = Format("{0}{1}{2}", IsUnderutilized() ? "🟡" : "", createdObjects.empty() ? "" : "🔴",
                                     totalGetObjectCalls == 0 ? "⬜" : "");
    // The order of these values must match the column heading in `GenerateComprehensiveReport`,
    // and the marks above must match its legend.
    return Format("{0} {1} | {2} | {3} | {4} | {5:P2} | {6}", Name(), marks, initialSize, currentActiveObjects,
                  maxActiveObjects, Utilization(), createdObjects.size());
}

std::string ObjectPool::GenerateComprehensiveReport(bool includeIndividualPools) {
    std::vector<Ref<ObjectPool>> pools = Scenes::FindComponents<ObjectPool>();
    // Largest initial size first; pools of equal size keep the order in which they were found.
    std::ranges::stable_sort(pools, std::greater(), &ObjectPool::initialSize);
    size_t createdLater = 0;
    for (const Ref<ObjectPool>& pool : pools)
        createdLater += pool->createdObjects.size();

    std::vector<std::string> lines{
        Format("=== {0} OBJECT POOLS ===", pools.size()),
        Format("Total objects created after init: {0}", createdLater),
        Format("Underutilized: {0}", std::ranges::count_if(pools, &ObjectPool::IsUnderutilized)),
        Format("Inefficient (return rate < 80%): {0}", std::ranges::count_if(pools, &ObjectPool::IsInefficient)),
        "\nPool Name | Initial | Active | Max Active | Utilization | Created Outside\n",
    };
    for (const Ref<ObjectPool>& pool : pools)
        lines.push_back(pool->ReportRow());
    lines.insert(lines.end(), {"\n=== STATUS SYMBOLS LEGEND ===", "🟡 = Underutilized (less than 10%)",
                               "🔴 = Spawned after init", "⬜ = Unused"});
    if (includeIndividualPools) {
        lines.push_back("\n=== DETAILED POOL INFORMATION ===");
        for (const Ref<ObjectPool>& pool : pools)
            lines.push_back("\n" + pool->GenerateReport());
    }
    return Join("\n", lines);
}

} // namespace Velvorn::Core
