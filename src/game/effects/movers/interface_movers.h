#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"
#include "game/effects/effect_helpers.h"

namespace Engine {
class Image;
} // namespace Engine

/// Wanders between random points of a rectangle, facing the way it goes. Its art faces left.
class UILerp : public Component {
public:
    void Start() override;
    void Update() override;
    void SetRandomSpeed() { speed = Random::Range(minSpeed, maxSpeed); }
    void StartLerp();

    float minSpeed = 100;
    float maxSpeed = 300;
    Ref<RectTransform> bounds;
    int minLocations = 1;
    int maxLocations = 5;
    FIELDS(minSpeed, maxSpeed, bounds, minLocations, maxLocations)

private:
    Vector2 GetRandomTargetPosition() const;
    void StartLeg();
    void FlipObject(float direction);

    Vector2 originalPosition{0};
    std::vector<Vector2> targetPositions; ///< The rest of the route; the last is next.
    float timeElapsed = 0;
    float speed = 0;
};

/// Slides its rectangle onto one of several targets, by key.
class SimpleLerpTargetRectTransform : public Component {
public:
    using PlayMode = EffectPlayMode;

    struct LerpTargetSettings {
        std::string key;
        Ref<RectTransform> targetRectTransform;
        float lerpDuration = 1;
        Ease easingFunction = Ease::Linear;
        bool useUnscaledTime = false;
        Event<> onLerpStartForSetting;
        Event<> onLerpCompleteForSetting;
        FIELDS(key, targetRectTransform, lerpDuration, easingFunction, useUnscaledTime, onLerpStartForSetting,
               onLerpCompleteForSetting)
    };

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void TriggerLerpManually(const std::string& key) { StartLerpWithKey(key); }
    void StartLerpWithKey(const std::string& key);
    Tween StartLerp(const LerpTargetSettings& settings);
    void StopLerp() { currentLerpTweener.Kill(); }

    std::vector<LerpTargetSettings> lerpSettings;
    std::string defaultKeyOnEnable;
    std::string defaultKeyOnStart;
    PlayMode playMode = PlayMode::Manual;
    Ref<RectTransform> rectTransform; ///< By default its own.
    Event<> onLerpComplete;
    FIELDS(lerpSettings, defaultKeyOnEnable, defaultKeyOnStart, playMode, rectTransform, onLerpComplete)

private:
    Tween currentLerpTweener;
    Vector2 initialPosition{0};
};

/// A shine that glides onto a target, pauses, jumps back, and goes again after a while.
class UILerpToTargetInstantLoop : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override { gliding.Stop(); }
    /// Starts the loop afresh.
    void MoveToTarget();
    void SetTarget(Ref<SceneObject> target) { targetObject = target; }
    void ResetImagePosition();

    Ref<Image> uiImage;
    Ref<SceneObject> targetObject;
    float lerpSpeed = 5;
    float pauseAtTarget = 0.5f;
    float initialDelay = 1;
    float minDelayBetweenLoops = 1;
    float maxDelayBetweenLoops = 5;
    bool loopMovement = true;
    bool useOnEnable = true;
    FIELDS(uiImage, targetObject, lerpSpeed, pauseAtTarget, initialDelay, minDelayBetweenLoops, maxDelayBetweenLoops,
           loopMovement, useOnEnable)

private:
    Routine Glide(Ref<Transform> shine, Ref<Transform> target);

    Vector3 originalLocalPosition{0};
    RoutineHandle gliding;
};

/// Shuttles a rectangle between its own place and another's.
class LerpRectTransform : public Component {
public:
    void OnEnable() override;
    void StartLerp();

    Ref<RectTransform> targetRectTransform;
    Ref<RectTransform> newRectTransform;
    float lerpDuration = 2;
    bool startLerpOnStart = false;
    FIELDS(targetRectTransform, newRectTransform, lerpDuration, startLerpOnStart)

private:
    Routine Shuttle();

    std::optional<Vector2> home;
    RoutineHandle shuttling;
};

/// Shuttles an image between two places, in real time.
class ImageMover : public Component {
public:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void InitializeImageMovement();

    Ref<Image> imageToMove;
    Ref<RectTransform> position1;
    Ref<RectTransform> position2;
    float moveDuration = 1;
    bool useOnEnable = false;
    bool triggerOnStart = false;
    bool useDebugLog = false;
    FIELDS(imageToMove, position1, position2, moveDuration, useOnEnable, triggerOnStart, useDebugLog)

private:
    Ref<RectTransform> moved;
    float timer = 0;
};

/// Bobs a rectangle up and down.
class BobbingUI : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<RectTransform> rectTransform; ///< By default its own.
    float amplitude = 10;
    float frequency = 1; ///< Radians a second.
    FIELDS(rectTransform, amplitude, frequency)

private:
    Vector2 restPosition{0};
};
