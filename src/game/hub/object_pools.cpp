/*
 * Builds pools of inactive objects by tag and hands them out again and again instead of creating
 * new ones. Start builds each configured pool, SpawnFromPool takes a free object, places it and
 * activates it on request, and deactivating it is all that gives it back. The queue holds busy and
 * free objects alike, so being free is read from the object itself and not tracked apart. Usages
 * and the peak count show how far demand has gone.
 */
#include "game/hub/object_pools.h"

#include "engine/scene/register.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(UniversalObjectPoolingSpawner);
REGISTER_CALLABLE(UniversalObjectPoolingSpawner, DeactivateAllObjectsOfKey);
REGISTER_CALLABLE(UniversalObjectPoolingSpawner, DeactivateObjectsByFlag);

void UniversalObjectPoolingSpawner::Awake() {
    // The first spawner to wake stays the instance; a later one leaves both references as they
    // are.
    if (instance)
        return;
    instance = this;
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->universalObjectPoolingSpawner = this;
}

void UniversalObjectPoolingSpawner::Start() {
    // The lists for the features are read as one: with A and B in the first and C in the second,
    // the order is A, B, C. When a tag comes up twice, the earlier pool is kept and the later one
    // is reported.
    for (const Pool& pool : pools | std::views::join)
        InitializePool(pool);
}

void UniversalObjectPoolingSpawner::InitializePool(const Pool& settings) {
    if (HasPool(settings.tag))
        return Log::Error("Pool '{0}' is already initialized. Multiple initializations are not allowed.", settings.tag);
    const Ref<Template> source = settings.prefabSource == PrefabSource::Inspector
                                     ? settings.templateObject
                                     : Assets::Find<Template>(settings.resourcesPath);
    // Checked before the entry is made, so a failed pool leaves nothing behind and HasPool stays
    // false for its tag.
    if (!source)
        return Log::Error("Prefab not found for pool with tag: {0}", settings.tag);

    BuiltPool& pool = builtPools[settings.tag];
    pool = {.settings = settings, .source = source, .holder = SceneObject::Create(source->name + "_Pool", transform)};
    for (int made = 0; made < settings.size; ++made)
        AddObjectToPool(pool);
}

UniversalObjectPoolingSpawner::Pooled* UniversalObjectPoolingSpawner::AddObjectToPool(BuiltPool& pool) {
    const Ref<SceneObject> object = Instantiate(pool.source, {.parent = pool.holder->transform, .active = false});
    // Multiplies the template's own scale instead of replacing it: 2 in the template and 0.5 in
    // the settings give 1.
    object->transform->SetLocalScale(object->transform->LocalScale() * pool.settings.scale);
    // The pointer stays good while entries are added at the ends, but not once this entry is
    // popped.
    return &pool.queue.emplace_back(object);
}

UniversalObjectPoolingSpawner::Pooled* UniversalObjectPoolingSpawner::TakeFreeObject(BuiltPool& pool) {
    // Objects go round in turn, so one that has just been given back stays readable for a while. Busy ones are passed
    // over, since growing whenever the next is busy would let a pool swell without end.
    for (int untried = Count(pool.queue); untried > 0; --untried) {
        // A copy, because popping destroys the entry.
        const Pooled each = pool.queue.front();
        pool.queue.pop_front();
        // A destroyed object is not put back, so this is where it leaves the queue.
        if (!each.object)
            continue;
        // Goes to the back whether busy or free, and with the count fixed beforehand each entry is
        // tried once at most. From A busy, B free, C free, the queue becomes C, A, B and B is
        // returned.
        pool.queue.push_back(each);
        if (!each.object->IsActive())
            return &pool.queue.back();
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
        // With a cooldown of 0.5, a take at 10.0 blocks further ones up to and including 10.5. The
        // wait starts even if no free object is found below.
        if (Time::Now() <= pool->cooldownExpire)
            return nullptr;
        pool->cooldownExpire = Time::Now() + pool->settings.cooldownSeconds;
    }

    Pooled* taken = TakeFreeObject(*pool);
    if (!taken)
        return nullptr;
    taken->takenAt = Time::Now();
    // Held apart from the queue entry, since activating the object may run code that takes from
    // this pool and moves the entries.
    const Ref<SceneObject> object = taken->object;
    ++object->reuseCount;
    // Placed before it is activated, so code that runs on enabling sees the final position.
    object->transform->SetPosition(position);
    object->transform->SetRotation(rotation);
    object->SetActive(startActive);
    // An object taken to be switched on later, once its user has placed it, is handed out all the same. The count
    // stops once so many are free that the rest could not beat the peak.
    const int idleEnough = Count(pool->queue) - pool->peakBusy;
    int busy = 0, idle = 0;
    for (auto each = pool->queue.begin(); idle < idleEnough && each != pool->queue.end(); ++each) {
        const SceneObject* pooled = each->object.Get();
        if (pooled && (pooled == object.Get() || pooled->IsActive()))
            ++busy;
        else
            ++idle;
    }
    pool->peakBusy = std::max(pool->peakBusy, busy);
    return object;
}

std::vector<UniversalObjectPoolingSpawner::Usage> UniversalObjectPoolingSpawner::Usages() const {
    std::vector<Usage> usages;
    for (const auto& [tag, pool] : builtPools) {
        Usage& usage = usages.emplace_back(Usage{.tag = tag, .peakBusy = pool.peakBusy});
        for (const Pooled& each : pool.queue) {
            if (!each.object)
                continue;
            // Counts living objects only, so the size can be less than the number of queue
            // entries.
            ++usage.size;
            if (each.object->IsActive())
                usage.busyObjects.emplace_back(each.object, Time::Now() - each.takenAt);
        }
        usage.busy = Count(usage.busyObjects);
    }
    return usages;
}

void UniversalObjectPoolingSpawner::DeactivateAllObjectsOfKey(const std::string& tag) {
    const BuiltPool* pool = builtPools.TryGet(tag);
    if (!pool)
        return;
    // A copy, since an object may take another from this pool as it is disabled.
    for (const Pooled& each : std::deque(pool->queue)) {
        if (each.object)
            each.object->SetActive(false);
    }
}

void UniversalObjectPoolingSpawner::DeactivateObjectsByFlag() {
    for (const auto& [tag, pool] : builtPools) {
        if (pool.settings.deactivateOnBossSpawn)
            DeactivateAllObjectsOfKey(tag);
    }
}
