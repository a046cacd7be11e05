#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
} // namespace Engine

/// Grows in, punches, pulses or shrinks its own object or another, and can pulse for as long as it is enabled.
class UIScalePuncher : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartPunch();
    void StartPunchNoScale();
    void PulseOutwardsAndReturn();
    void ResetScale();
    void StartContinuousPulse();
    void StopContinuousPulse() { pulsing.Stop(); }

    Ref<SceneObject> targetGameObject;
    bool useDynamicGameObject = false; ///< Acts on `targetGameObject`.
    bool resetScale = false;           ///< On being disabled.
    bool isContinuousPulse = false;
    bool ignoreTimeScale = false;
    Vector3 targetScale{1, 1, 1};
    float duration = 1;
    float pulseCooldown = 2;
    FIELDS(targetGameObject, useDynamicGameObject, resetScale, isContinuousPulse, ignoreTimeScale, targetScale,
           duration, pulseCooldown)

private:
    Ref<Transform> Target() const;
    Routine PulseContinuously();

    Vector3 restScale{1, 1, 1};
    RoutineHandle pulsing;
};

/// Grows in, punches or shrinks its object on the game clock, and remembers nothing.
class SimpleScalePuncher : public Component {
public:
    NESTED_ENUM(PunchType, None, StartPunch, StartPunchNoScale);

    void OnEnable() override;
    void StartPunch();
    void StartPunchNoScale();
    void ResetScale();

    Vector3 targetScale{1, 1, 1};
    float duration = 1;
    PunchType punchOnEnable = PunchType::None;
    FIELDS(targetScale, duration, punchOnEnable)
};

/// Punches a list of objects over and over while it is enabled.
class MultiPunchLooper : public Component {
public:
    void OnEnable() override { StartPunchLoop(); }
    void OnDisable() override { StopPunchLoop(); }
    void StartPunchLoop();
    void StopPunchLoop();
    void ResetAllScales();

    std::vector<Ref<SceneObject>> targetGameObjects;
    Vector3 punchScalePercentage{0.1f, 0.1f, 0.1f};
    float duration = 1;
    float initialDelay = 0;
    bool resetScaleOnStart = false;
    int vibrato = 1;
    float elasticity = 1;
    Ease easeType = Ease::OutBack;
    FIELDS(targetGameObjects, punchScalePercentage, duration, initialDelay, resetScaleOnStart, vibrato, elasticity,
           easeType)

private:
    struct Loop {
        Ref<Transform> target;
        Vector3 restScale;
        Tween tween;
    };
    std::vector<Loop> loops;
};

/// Swells and sinks gently, from `StartEffect` until it is disabled.
class UIBreathingEffectOneOff : public Component {
public:
    void OnDisable() override;
    void StartEffect();
    void StartBreathing();

    float scaleMultiplier = 1.1f;
    float breathDuration = 1.5f;
    bool isBreathing = true;
    FIELDS(scaleMultiplier, breathDuration, isBreathing)

private:
    std::optional<Vector3> restScale;
    Tween breathing;
};

/// Scales a rectangle between two factors of its own scale whenever it is enabled.
class SimpleRectTransformScaler : public Component {
public:
    void Awake() override;
    void OnEnable() override { StartScaling(); }
    void OnDisable() override { scaling.Kill(); }
    void StartScaling();
    void SetLerpScale(float start, float end);

    Ref<RectTransform> targetRectTransform;
    float startScale = 0;
    float endScale = 1;
    float duration = 0.5f;
    Ease easeType = Ease::OutQuad;
    bool ignoreTimeScale = true;
    FIELDS(targetRectTransform, startScale, endScale, duration, easeType, ignoreTimeScale)

private:
    Vector3 restScale{1, 1, 1};
    Tween scaling;
};

/// Shrinks a list of objects when asked, and gives them their size back when it is disabled.
class SimpleShrinkRectTransform : public Component {
public:
    void Awake() override;
    void OnDisable() override;
    void StartShrinking();
    void SetShrinkScale(float start, float end);
    void ResetToOriginalScale();

    std::vector<Ref<RectTransform>> targetRectTransforms;
    std::vector<Ref<SceneObject>> targetGameObjects;
    float startScale = 1;
    float endScale = 0;
    float duration = 0.5f;
    Ease easeType = Ease::InQuad;
    bool ignoreTimeScale = true;
    bool isRectTransform = true; ///< Which of the two lists counts.
    FIELDS(targetRectTransforms, targetGameObjects, startScale, endScale, duration, easeType, ignoreTimeScale,
           isRectTransform)

private:
    struct Target {
        Ref<Transform> transform;
        Vector3 restScale;
        Tween tween;
    };
    std::vector<Target> targets;
};

/// Punches an image a moment after it is enabled.
class PunchImageScaleOnEnable : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Ref<Image> targetImage;
    float scaleMultiplier = 1.5f;
    float punchDuration = 0.5f;
    float revertDuration = 0.3f;
    float initialDelay = 0;
    FIELDS(targetImage, scaleMultiplier, punchDuration, revertDuration, initialDelay)

private:
    Vector3 restScale{1, 1, 1};
};
