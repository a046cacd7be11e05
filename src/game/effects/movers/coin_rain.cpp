/*
 * Rains coins from a pool: a loop waits a random interval, takes an idle coin or creates one,
 * sizes it and starts its fall. The coin deactivates itself at the end of the fall, and being
 * inactive is what lets the spawner find it for reuse.
 */
#include "game/effects/movers/coin_rain.h"

#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>

REGISTER_COMPONENT(UIMovementSpawner);
REGISTER_COMPONENT(UIMovement);

void UIMovementSpawner::OnDisable() {
    spawnRoutine.Stop();
    Effects::SetActive(uiElements, false);
}

void UIMovementSpawner::AdjustInterval(int64_t numCoins) {
    // To the microsecond, which hides the rounding errors of the settings.
    const float interval = std::round((coinSpawnMax - coinSpawnWeight * static_cast<float>(numCoins)) * 1e6f) / 1e6f;
    // Equal bounds make the wait fixed instead of random. With the defaults, 100 coins give 0.2 -
    // 0.04 = 0.16 seconds, and from 475 coins on the minimum of 0.01 holds. Rain reads the bounds
    // anew before each wait.
    minSpawnInterval = maxSpawnInterval = std::max(coinSpawnMin, interval);
    Log::Info("Adjusted Interval: {0}", minSpawnInterval);
}

Routine UIMovementSpawner::Rain() {
    while (true) {
        co_await RealSeconds(Random::Range(minSpawnInterval, maxSpawnInterval));
        SpawnUIMovement();
    }
}

void UIMovementSpawner::SpawnUIMovement() {
    if (!uiMovementPrefab || !parentCanvasTransform)
        return;
    const Ref<UIMovement> coin = GetOrCreateUIElement()->GetComponent<UIMovement>();
    // Has to be set before the fall is started, which is refused without it.
    coin->canvasRectTransform = parentCanvasTransform;
    if (!coin->GetRect()) {
        Log::Error("Instantiated object does not have a RectTransform component.");
        return;
    }
    coin->GetRect()->SetSizeDelta({Random::Range(minSize.x, maxSize.x), Random::Range(minSize.y, maxSize.y)});
    coin->sceneObject->SetActive(true);
    coin->Action_StartCoRoutine(parentCanvasTransform->Size().x);
}

Ref<SceneObject> UIMovementSpawner::GetOrCreateUIElement() {
    // Empty references are passed over. A coin is added only when no idle one is found, so the
    // pool grows with the number falling at once.
    const auto idle = std::ranges::find_if(uiElements, [](const auto& coin) { return coin && !coin->IsActive(); });
    return idle != uiElements.end()
               ? *idle
               : uiElements.emplace_back(Instantiate(uiMovementPrefab, Ref<Transform>(parentCanvasTransform)));
}

void UIMovement::Action_StartCoRoutine(float canvasWidth) {
    if (uiElement && canvasRectTransform)
        RestartRoutine(fall, Fall(canvasWidth));
    else
        Log::Error("UIElement or CanvasRectTransform is not assigned in UIMovement script.");
}

Routine UIMovement::Fall(float canvasWidth) {
    // Aiming this far beyond the end also spreads the coins outwards.
    constexpr float Overshoot = 2.5f;
    const float rotationSpeed = Random::Range(minRotationSpeed, maxRotationSpeed);
    const float duration = Random::Range(minDuration, maxDuration);
    const float startAngle = Random::Range(0.f, 360.f);
    // In a small window the screen's height in pixels would be in plain view on the canvas.
    const float height = std::max(Screen::Size().y, canvasRectTransform->Size().y / 2) + yOffset;
    const Vector2 startPosition{Random::Range(-canvasWidth / 2, canvasWidth / 2), height};
    const Vector2 endPosition{startPosition.x, -height};

    for (float elapsed = 0; elapsed < duration && uiElement;) {
        // From x 100 and a height of 600 the coin heads for (250, -1500), so it passes -600 after
        // 4/7 of the duration.
        uiElement->SetAnchoredPosition(Lerp(startPosition, endPosition * Overshoot, elapsed / duration));
        uiElement->SetLocalEulerAngles({0, 0, startAngle + rotationSpeed * elapsed});
        elapsed += Time::UnscaledDelta();
        co_await NextFrame();
    }
    // The element can disappear during a wait, so it is tested again before the last write.
    if (!uiElement)
        co_return;
    uiElement->SetAnchoredPosition(endPosition);
    sceneObject->SetActive(false);
}
