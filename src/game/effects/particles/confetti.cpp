/*
 * Turns the scene manager's events into confetti and fireworks on a canvas.
 * `ListenerSpawnConfetti` adds its handlers when enabled and removes them when disabled. The
 * minigame events are answered by raising `spawnConfetti` on the same manager, which leads back to
 * `OnSpawnConfetti`. From there one routine times the bursts, each burst starts a second routine,
 * and that one lets off single fireworks. `ConfettiPlayer` only raises events.
 */
#include "game/effects/particles/confetti.h"

#include "engine/particles/particle_system.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/effects/timing/activators.h"
#include "game/hub/game_manager.h"

#include <algorithm>

REGISTER_COMPONENT(ListenerSpawnConfetti);
REGISTER_COMPONENT(ConfettiPlayer);
REGISTER_CALLABLE(ConfettiPlayer, PlayAllEffects);

void ListenerSpawnConfetti::Awake() {
    // Drawn once and kept for the component's life. On a canvas of 1000 by 2000 they lie up to 300
    // to either side of the centre and 0 to 850 along y.
    for (Vector2& position : cachedFireworkPositions)
        position = {Random::Range(-0.3f, 0.3f), Random::Range(0.f, 0.425f)};
}

void ListenerSpawnConfetti::OnEnable() {
    if (!targetCanvas)
        targetCanvas = GetComponentInParent<Canvas>();
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    manager->onVaultHeistArrival.Add(this, &ListenerSpawnConfetti::OnMinigameQueued);
    manager->onCasinoCashoutArrival.Add(this, &ListenerSpawnConfetti::OnMinigameQueued);
    manager->onBonusReelStateChanged.Add(this, &ListenerSpawnConfetti::OnMinigameQueued);
    manager->spawnConfetti.Add(this, &ListenerSpawnConfetti::OnSpawnConfetti);
    manager->spawnFireworksCards.Add(this, &ListenerSpawnConfetti::OnSpawnFireworks);
    manager->spawnConfettiOnly.Add(this, &ListenerSpawnConfetti::OnSpawnConfettiOnly);
}

void ListenerSpawnConfetti::OnDisable() {
    Effects::SetActive(confettiPrefabs, false);
    // Empties the list as it hands it over, so the next enabling starts with none of these. Both
    // calls come before the manager check, so they happen without a manager too.
    Effects::SetActive(std::exchange(parentedFireworks, {}), false);
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    manager->onVaultHeistArrival.RemoveAll(this);
    manager->onCasinoCashoutArrival.RemoveAll(this);
    manager->onBonusReelStateChanged.RemoveAll(this);
    manager->spawnConfetti.RemoveAll(this);
    manager->spawnFireworksCards.RemoveAll(this);
    manager->spawnConfettiOnly.RemoveAll(this);
}

void ListenerSpawnConfetti::OnMinigameQueued() {
    // Raised as an event and not called directly, so that other listeners to `spawnConfetti` take
    // part as well.
    Effects::SceneManager()->spawnConfetti.Invoke(3, 0.4f);
    Effects::SceneManager()->onSparklesUpwardsVerticalUIFX.Invoke();
}

void ListenerSpawnConfetti::OnSpawnConfetti(int burstCount, float duration) {
    for (const auto& confetti : confettiPrefabs) {
        if (!confetti)
            continue;
        confetti->SetActive(true);
        // Confetti may still be showing from an earlier burst, so its countdown starts afresh.
        if (const auto timer = confetti->GetComponent<DeactivateAfterDelay>())
            timer->RestartDeactivation();
        if (const auto particles = confetti->GetComponent<ParticleSystem>())
            particles->Play();
    }
    OnSpawnConfettiOnly(burstCount, duration);
}

Routine ListenerSpawnConfetti::FireworkBursts(int burstCount, float duration) {
    for (int burst = 0; burst < burstCount; ++burst) {
        // Starts a routine without waiting for it, so bursts may overlap. Three bursts over 0.4
        // seconds start about 0.13 apart, and with three fireworks each they let off nine. A count
        // of 0 skips the loop, and with it the division.
        OnSpawnFireworks();
        co_await RealSeconds(duration / static_cast<float>(burstCount));
    }
}

Routine ListenerSpawnConfetti::Fireworks() {
    for (int firework = 0; firework < numberOfFireworks; ++firework) {
        LetOffFirework();
        co_await RealSeconds(delayBetweenFireworks);
    }
}

void ListenerSpawnConfetti::LetOffFirework() {
    const Vector2 position = cachedFireworkPositions[currentPositionIndex];
    // Moves on before the spawn, so a failed spawn uses up its position too. The remainder keeps
    // the index inside the array.
    currentPositionIndex = (currentPositionIndex + 5) % cachedFireworkPositions.size();
    const Ref<SceneObject> firework = targetCanvas ? Effects::Spawn("FireworksUI", {0, 0, 0}) : nullptr;
    if (!firework)
        return;

    // Others borrow from the same pool, and may have moved it since.
    if (firework->transform->Parent() != targetCanvas->transform)
        firework->transform->SetParent(targetCanvas->transform, Keep::Local);
    // The pool may hand out the same object again, and it should be listed once.
    if (std::ranges::count(parentedFireworks, firework) == 0)
        parentedFireworks.push_back(firework);
    firework->transform->SetLocalPosition({position * targetCanvas->GetRect()->Size(), 0});
}

void ConfettiPlayer::PlayAllEffects() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager)
        return;
    // `ListenerSpawnConfetti` does not add itself to this event. It answers the next one, with
    // three bursts about 0.07 seconds apart.
    manager->spawnFireworks.Invoke();
    manager->spawnConfetti.Invoke(3, 0.2f);
}
