/*
 * Refuses an effect whose tag was granted less than 0.1 away within its cooldown; tags without a
 * cooldown are neither limited nor recorded. TrySpawnEffect does its own check, and a granted
 * check is recorded, so asking CanSpawnEffect first would make the spawn itself be refused.
 */
#include "game/hub/services/vfx_spawn_guard.h"

#include "game/hub/object_pools.h"

namespace Tarv::BQY {

Ref<SceneObject> VFXSpawnGuard::TrySpawnEffect(const std::string& tag, Vector3 position, Quaternion rotation) {
    if (!CanSpawnEffect(tag, position))
        return nullptr;
    return UniversalObjectPoolingSpawner::Instance()->SpawnFromPool(tag, position, rotation);
}

bool VFXSpawnGuard::CanSpawnEffect(const std::string& tag, Vector3 position) {
    constexpr float SamePlaceDistance = 0.1f;
    const float* cooldown = cooldowns.TryGet(tag);
    if (!cooldown)
        return true;

    std::vector<Spawn>& spawns = recentSpawns[tag];
    // Expired spawns are dropped first, which keeps the list short. With a cooldown of 5, a spawn
    // at second 10 blocks its place until second 15.
    RemoveIf(spawns, [&](const Spawn& spawn) { return Time::Now() - spawn.time >= *cooldown; });
    if (FindFirst(spawns, [&](const Spawn& spawn) { return Distance(spawn.position, position) < SamePlaceDistance; }))
        return false;
    spawns.push_back({position, Time::Now()});
    return true;
}

} // namespace Tarv::BQY
