/*
 * Small components that act when their object is enabled or disabled, or after a delay: they spawn
 * effects, show and hide objects, switch components and set animation speed. The reactivation
 * timer does not wait by itself but registers with the scene's manager and asks it to run the
 * wait.
 */
#include "game/effects/timing/activators.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

#include <algorithm>

REGISTER_COMPONENT(OnEnableActions);
REGISTER_COMPONENT(OnEnableInvokeTimer);
REGISTER_CALLABLE(OnEnableInvokeTimer, EnableCollider);
REGISTER_CALLABLE(OnEnableInvokeTimer, DisableCollider);
REGISTER_COMPONENT(DeactivateAfterDelay);
REGISTER_CALLABLE(DeactivateAfterDelay, RestartDeactivation);
REGISTER_CALLABLE(DeactivateAfterDelay, StopDeactivation);
REGISTER_CALLABLE(DeactivateAfterDelay, Deactivate);
REGISTER_COMPONENT(ReActivateGameObjectTimer);
REGISTER_COMPONENT(OnEnableReactivateComponents);
REGISTER_COMPONENT(OnEnableGameObjectRandomizer);
REGISTER_COMPONENT(ObjectDestroyer);
REGISTER_CALLABLE(ObjectDestroyer, DestroyMe);
REGISTER_COMPONENT(OnAwakeDisableGameObejct);
REGISTER_COMPONENT(OnDisableDebug);
REGISTER_COMPONENT(AnimationSpeedIncreaser);

void OnEnableActions::OnEnable() {
    if (IsEventTriggered(TriggerEvent::OnEnableSpawnPFX))
        SpawnEffect();
    if (IsEventTriggered(TriggerEvent::OnEnableActivateRandomGameObjectElement) && !gameObjects.empty()) {
        // Switching them all off first leaves just the chosen one on. The upper bound of the range
        // is left out, so the draw is a valid index as long as the list is not empty.
        Effects::SetActive(gameObjects, false);
        Effects::SetActive(gameObjects[Random::Range(0, std::ssize(gameObjects))], true);
    }
}

void OnEnableActions::OnDisable() {
    if (IsEventTriggered(TriggerEvent::OnDisableSpawnPFX))
        SpawnEffect();
}

bool OnEnableActions::IsEventTriggered(TriggerEvent event) const {
    // An event listed twice still acts once.
    return std::ranges::count(triggerEvents, event) > 0;
}

void OnEnableActions::SpawnEffect() {
    Effects::Spawn(_pfxString, {Vector2(transform->Position()), 0});
}

void OnEnableInvokeTimer::EnableCollider() {
    if (_boxCollider2D)
        _boxCollider2D->SetEnabled(true);
}

void OnEnableInvokeTimer::DisableCollider() {
    if (_boxCollider2D)
        _boxCollider2D->SetEnabled(false);
}

void DeactivateAfterDelay::RestartDeactivation() {
    // Stopping first means a restart gives the full delay again instead of adding a second
    // countdown.
    StopDeactivation();
    CallAfter(delay, [this] { Deactivate(); }, {.timing = Effects::UnscaledIf(useUnscaledTime)});
}

void ReActivateGameObjectTimer::Start() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    // The manager is tested before the flag is set, so without one the component does not count as
    // registered and OnDisable has nothing to undo.
    if (!manager || std::exchange(isRegistered, true))
        return;
    manager->RegisterReactivationTimer(this);
    TriggerReactivation();
}

void ReActivateGameObjectTimer::OnDisable() {
    // The exchange clears the flag, so the manager is told once for each registration.
    if (const auto manager = Effects::SceneManager(); manager && std::exchange(isRegistered, false))
        manager->UnregisterReactivationTimer(this);
}

void ReActivateGameObjectTimer::TriggerReactivation() {
    if (const auto manager = Effects::SceneManager())
        manager->StartReactivationTimer(this, deactivationTime);
}

void OnEnableReactivateComponents::OnEnable() {
    for (const auto& component : componentsToReactivate) {
        if (component)
            component->SetEnabled(true);
    }
}

void OnEnableGameObjectRandomizer::OnEnable() {
    constexpr int MostShown = 3;
    // The shuffle works on a copy, so the configured list keeps its order and OnDisable can still
    // reach every object, shown or not.
    std::vector<Ref<SceneObject>> order = objectsToRandomize;
    const int count = static_cast<int>(order.size());
    if (count == 0)
        return;

    Effects::SetActive(order, false);
    // One is added because the upper bound is left out: five objects give 1 to 3, and two give 1
    // or 2.
    const int shown = Random::Range(1, std::min(count, MostShown) + 1);
    // Each place swaps with itself or a later one, so the leading entries kept below are a random
    // pick without repeats.
    for (int i = 0; i < count; ++i)
        std::swap(order[i], order[Random::Range(i, count)]);
    order.resize(shown);
    Effects::SetActive(order, true);
}

void OnEnableGameObjectRandomizer::OnDisable() {
    // Ends the selection by switching the full list on; the next enable hides it again before
    // drawing.
    Effects::SetActive(objectsToRandomize, true);
}

void AnimationSpeedIncreaser::OnEnable() {
    // The speed is read just here, so a change of game speed reaches the animator on the next
    // enable. The override replaces the game speed and is not multiplied by it.
    if (const auto animator = GetComponent<Animator>())
        animator->speed = overrideGameSpeedEnabled ? overrideGameSpeed : Effects::GameSpeed();
}
