#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"
#include "game/effects/effect_helpers.h"

/// Plays its steps when its `playMode` says, or when asked. Each start is a run of its own.
class StepPlayer : public Component {
public:
    using PlayMode = EffectPlayMode;

    void OnEnable() override;
    void Start() override;

    PlayMode playMode = PlayMode::Manual;
    FIELDS(playMode)

protected:
    virtual Routine PlaySteps() = 0;
};

/// Moves coins: a float in one direction, or a float upwards and then a spinning arc into the floating coin counter.
class UniversalLerpGameObject : public StepPlayer {
public:
    NESTED_ENUM(LerpEffect, FloatUpwards, FloatDownwards, MoveLeft, MoveRight, FloatUpwardsThenMoveToTarget);

    struct LerpEffectSettings {
        LerpEffect effectType = LerpEffect::FloatUpwards;
        std::string effectDescription; ///< Says what `effectType` does, for whoever reads the content.
        float initialStartDelay = 0;
        bool playSimultaneously = false;   ///< The next step does not wait for this one.
        Ref<SceneObject> targetGameObject; ///< By default the component's own object.
        float moveDistance = 1;
        float durationFirstPhase = 1;
        float durationSecondPhase = 1;
        Ease easeType = Ease::Linear;
        Event<> onComplete;
        FIELDS(effectType, effectDescription, initialStartDelay, playSimultaneously, targetGameObject, moveDistance,
               durationFirstPhase, durationSecondPhase, easeType, onComplete)
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void StartLerpSequence() { StartRoutine(PlaySteps()); }

    static Vector3 QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 ClampToScreenBounds(Vector3 position);

    Ref<SceneObject> rotationTarget; ///< Spins during the arc.
    float minRotationSpeed = 30;
    float maxRotationSpeed = 100;
    float rotationSpeedMultiplier = 5;
    std::vector<Ref<SceneObject>> _gameObjectsToDeactiveOnSpin;
    std::vector<LerpEffectSettings> effects;
    DERIVED_FIELDS(StepPlayer, rotationTarget, minRotationSpeed, maxRotationSpeed, rotationSpeedMultiplier,
                   _gameObjectsToDeactiveOnSpin, effects)

private:
    Routine PlaySteps() override;
    Routine FlyToCounter(LerpEffectSettings step, Ref<Transform> moved);
    void OnPhaseTwoStart();

    std::optional<Vector2> spin; ///< Degrees a second about x and y.
    Quaternion defaultRotation;
};

/// Scales a rectangle from one size to another, once for each step.
class UniversalLerpUIRectTransform : public StepPlayer {
public:
    struct LerpEffectSettings {
        std::string effectDescription;
        float delayBeforeStart = 0; ///< Real seconds.
        bool playSimultaneously = false;
        Event<> onComplete;
        FIELDS(effectDescription, delayBeforeStart, playSimultaneously, onComplete)
    };

    void Awake() override;
    void OnDisable() override;
    void StartLerpSequence() { StartRoutine(PlaySteps()); }
    void TriggerLerpManually() { StartLerpSequence(); }
    void SetLerpScale(float start, float end);

    Ref<RectTransform> targetRectTransform;
    float startScale = 0;
    float endScale = 1;
    float duration = 0.5f;
    Ease easeType = Ease::OutQuad;
    bool ignoreTimeScale = true;
    std::vector<LerpEffectSettings> effects;
    DERIVED_FIELDS(StepPlayer, targetRectTransform, startScale, endScale, duration, easeType, ignoreTimeScale, effects)

private:
    Routine PlaySteps() override;

    Vector3 originalScale{1, 1, 1};
};

/// Grows, punches, pulses or shrinks objects, step by step.
class UniversalTweenGameObject : public StepPlayer {
public:
    NESTED_ENUM(TweenEffect, Scale, Punch, PulseAndWobble, ScaleDown);

    struct TweenEffectSettings {
        TweenEffect effectType = TweenEffect::Scale;
        std::string effectDescription; ///< Says what `effectType` does, for whoever reads the content.
        float initialStartDelay = 0;   ///< Dropped once the player has skipped.
        bool playSimultaneously = false;
        Ref<SceneObject> targetGameObject; ///< By default the component's own object.
        Vector3 targetScale{0, 0, 0};
        float duration = 0;
        Ease easeIn = Ease::OutBack;
        Ease easeOut = Ease::InBack;
        Event<> onComplete;
        FIELDS(effectType, effectDescription, initialStartDelay, playSimultaneously, targetGameObject, targetScale,
               duration, easeIn, easeOut, onComplete)
    };

    void StartTweenSequence() { StartRoutine(PlaySteps()); }
    void ResetScale(Ref<SceneObject> target);

    std::vector<TweenEffectSettings> effects;
    DERIVED_FIELDS(StepPlayer, effects)

private:
    Routine PlaySteps() override;
    static Tween StartStep(const TweenEffectSettings& step, Ref<Transform> target);
};
