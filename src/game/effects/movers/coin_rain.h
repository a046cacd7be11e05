#pragma once

#include "game/core/prelude.h"

/// Keeps dropping coins through a canvas, in real time.
class UIMovementSpawner : public Component {
public:
    void OnEnable() override { RestartRoutine(spawnRoutine, Rain()); }
    void OnDisable() override;
    /// The more coins were won, the thicker it rains.
    void AdjustInterval(int64_t numCoins);

    Ref<Template> uiMovementPrefab;
    Ref<RectTransform> parentCanvasTransform;
    float minSpawnInterval = 0.2f;
    float maxSpawnInterval = 1;
    Vector2 minSize{10, 10};
    Vector2 maxSize{50, 50};
    float coinSpawnMin = 0.01f;
    float coinSpawnMax = 0.2f;
    float coinSpawnWeight = 0.0004f;
    FIELDS(uiMovementPrefab, parentCanvasTransform, minSpawnInterval, maxSpawnInterval, minSize, maxSize, coinSpawnMin,
           coinSpawnMax, coinSpawnWeight)

private:
    Routine Rain();
    void SpawnUIMovement();
    Ref<SceneObject> GetOrCreateUIElement();

    std::vector<Ref<SceneObject>> uiElements;
    RoutineHandle spawnRoutine;
};

/// One coin of the rain: it falls past the screen, spinning, and then deactivates for reuse.
class UIMovement : public Component {
public:
    void Action_StartCoRoutine(float canvasWidth);

    Ref<RectTransform> uiElement;
    Ref<RectTransform> canvasRectTransform;
    float minDuration = 5;
    float maxDuration = 15;
    float yOffset = 100;
    float minRotationSpeed = -50;
    float maxRotationSpeed = 50;
    FIELDS(uiElement, canvasRectTransform, minDuration, maxDuration, yOffset, minRotationSpeed, maxRotationSpeed)

private:
    Routine Fall(float canvasWidth);

    RoutineHandle fall;
};
