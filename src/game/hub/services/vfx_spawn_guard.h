#pragma once

#include "game/core/singleton.h"

namespace Tarv::BQY {

/// Keeps an effect from being spawned twice at one place within its cooldown.
class VFXSpawnGuard : public Singleton<VFXSpawnGuard> {
public:
    /// From the tag's pool; empty if it is refused.
    Ref<SceneObject> TrySpawnEffect(const std::string& tag, Vector3 position, Quaternion rotation = {1, 0, 0, 0});
    /// A yes counts as a spawn.
    bool CanSpawnEffect(const std::string& tag, Vector3 position);
    void SetEffectCooldown(const std::string& tag, float seconds) { cooldowns[tag] = seconds; }

private:
    struct Spawn {
        Vector3 position;
        double time;
    };

    OrderedMap<std::string, float> cooldowns{{"fx_ExplodeViaBooster", 5.0f}};
    OrderedMap<std::string, std::vector<Spawn>> recentSpawns;
};

} // namespace Tarv::BQY
