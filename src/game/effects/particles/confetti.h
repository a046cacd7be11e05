#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
} // namespace Engine

/// Throws confetti and lets off fireworks over its canvas when the scene manager asks for a celebration.
class ListenerSpawnConfetti : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnMinigameQueued();
    void OnSpawnConfetti(int burstCount, float duration);
    /// Despite the event's name: the fireworks without the confetti.
    void OnSpawnConfettiOnly(int burstCount, float duration) { StartRoutine(FireworkBursts(burstCount, duration)); }
    void OnSpawnFireworks() { StartRoutine(Fireworks()); }

    std::vector<Ref<SceneObject>> confettiPrefabs; ///< Objects of the scene, activated for a burst.
    Ref<Canvas> targetCanvas;
    int numberOfFireworks = 3;
    float delayBetweenFireworks = 0.15f;
    FIELDS(confettiPrefabs, targetCanvas, numberOfFireworks, delayBetweenFireworks)

private:
    Routine FireworkBursts(int burstCount, float duration);
    Routine Fireworks();
    void LetOffFirework();

    /// As fractions of the canvas's size, from its centre.
    std::array<Vector2, 25> cachedFireworkPositions{};
    size_t currentPositionIndex = 0;
    std::vector<Ref<SceneObject>> parentedFireworks;
};

/// Lets an event ask for fireworks and confetti.
class ConfettiPlayer : public Component {
public:
    void PlayAllEffects();
};
