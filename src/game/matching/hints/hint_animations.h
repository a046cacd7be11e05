#pragma once

#include "engine/tween/tween.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
}

namespace Velvorn::Game::Common {

/// Turns every scene event that should take a hint back into one.
class GameEventAggregator : public Object {
public:
    void Initialize(Ref<GameManagerVavuzZevod3> manager);
    void Cleanup();

    Event<> onTileReset;

private:
    Ref<GameManagerVavuzZevod3> gameManager;
};

/// Nudges a tile towards a neighbour and back, twice. It is best placed on a child of the tile.
class TileLerper : public Component {
public:
    NESTED_ENUM(LerpDirection, Left, Right, Up, Down);

    void SetLerpDistance(float distance);
    /// A nudge that is cut short completes at once, so `onComplete` always runs.
    void DoubleLerp(LerpDirection direction, std::function<void()> onComplete = nullptr);
    void DoubleLerpWithDistance(LerpDirection direction, float distance, std::function<void()> onComplete = nullptr);
    void ResetPosition();
    void ResetToInitialPosition();
    void UpdateCurrentPosition();
    /// False if the object has no lerper.
    static bool ResetGameObject(Ref<SceneObject> object);

    FIELDS(lerpDistance, lerpDuration, delayBetweenLerps, easeType, useShakeInstead, shakeStrength, maxLerpDistance)

    float lerpDistance = 0.05f;
    float lerpDuration = 0.2f;
    float delayBetweenLerps = 0.1f;
    Ease easeType = Ease::InOutQuad;
    bool useShakeInstead = false;
    float shakeStrength = 0.05f;
    float maxLerpDistance = 0.2f;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Vector3 _initialLocalPosition;
    /// Where a nudge returns to.
    Vector3 _currentLocalPosition;
    Sequence _currentSequence;
};

} // namespace Velvorn::Game::Common

/// Fades a tile's hint glow in and out whenever its object is activated, and hides it as soon as the player acts.
class SuggestHighlightSpriteFadeIn : public Component {
public:
    void SetOpacity(float percentage);
    void FadeIn() { RestartRoutine(fadeCoroutine, Fade(startOpacityPercent, targetOpacityPercent)); }
    void FadeOut() { RestartRoutine(fadeCoroutine, Fade(targetOpacityPercent, startOpacityPercent)); }
    void FadeInThenOut() { RestartRoutine(fadeCoroutine, Cycle(fadeOutDelay)); }
    void FadeInOut() { RestartRoutine(fadeCoroutine, Cycle(0)); }

    FIELDS(targetRenderer, fadeDuration, loopCount, fadeInOnEnable, autoFadeOut, fadeOutDelay, startOpacityPercent,
           targetOpacityPercent)

    Ref<SpriteRenderer> targetRenderer;
    float fadeDuration = 1;
    /// 0 repeats for ever.
    int loopCount = 1;
    bool fadeInOnEnable = true;
    bool autoFadeOut = true;
    float fadeOutDelay = 0;
    float startOpacityPercent = 0;
    float targetOpacityPercent = 100;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGameboardInteraction();
    Routine Fade(float fromPercent, float toPercent);
    Routine Cycle(float holdSeconds);

    RoutineHandle fadeCoroutine;
};
