/*
 * Looks up game scene objects on behalf of effects and hands back an empty reference or a neutral
 * value when they are absent. The lookups build on `SceneManager`, except for the speed and the
 * pools, which have their own sources. Nothing is cached here, so each call sees the current
 * scene.
 */
#include "game/effects/scene_links.h"

#include "engine/render/canvas.h"
#include "game/flyins/canvas_spawning.h"
#include "game/hub/game_manager.h"
#include "game/hub/object_pools.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Effects {

Ref<GameManagerVavuzZevod3> SceneManager() {
    // Existence is checked first, so `Instance` is not asked for a manager that is not there.
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

float GameSpeed() {
    return Tarv::BQY::GameSpeedManager::CurrentSpeed();
}

Ref<VavuzScoreKeeper> ScoreKeeper() {
    const Ref<GameManagerVavuzZevod3> manager = SceneManager();
    return manager ? manager->vavuzScoreKeeper : nullptr;
}

float SkipFactor() {
    const Ref<VavuzScoreKeeper> keeper = ScoreKeeper();
    // Without a keeper the factor is 1, which leaves a duration multiplied by it unchanged.
    return keeper ? keeper->skipSpeedMultiplier : 1;
}

Ref<SceneObject> Registered(const std::string& key) {
    const Ref<GameManagerVavuzZevod3> manager = SceneManager();
    return manager ? manager->GetRegisteredGameObject(key) : nullptr;
}

Ref<SceneObject> Spawn(const std::string& poolTag, Vector3 position) {
    const Ref<UniversalObjectPoolingSpawner> pools = UniversalObjectPoolingSpawner::Instance();
    return pools ? pools->SpawnFromPool(poolTag, position) : nullptr;
}

void SpawnOverRect(const std::string& poolTag, Ref<RectTransform> rect) {
    const Ref<GameManagerVavuzZevod3> manager = SceneManager();
    // The canvas is found by its registered name; without it, or without `rect`, nothing is
    // spawned.
    const auto canvas = manager ? manager->GetRegisteredComponent<Canvas>("CanvasParticleImageEffects") : nullptr;
    if (rect && canvas)
        DooberSpawnHelper::SpawnPrefabOnUI(poolTag, canvas, rect);
}

} // namespace Effects
