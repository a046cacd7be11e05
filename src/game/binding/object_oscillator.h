/*
 * Declares a component that moves its object through one of several shake patterns. The configured
 * settings stay separate from the current values and the elapsed time, which make up the state of
 * a running shake. The work is split over four private coroutines, and two handles keep hold of
 * the ones that run.
 */
#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Tarv::Effects {

ENUM(ShakePreset, Custom, Gentle, Medium, Strong, Earthquake, Bounce, Vibration, Circular, Subtle, Explosive);
ENUM(ShakeType, Random, SineWave, Perlin, Bounce, Decay, Circular);

/// Shakes its object about a rest position: once, over and over, at an interval, or round an endless circle.
class GameObjectOscillator : public Component {
    FIELDS(preset, shakeType, strength, speed, amplitude, frequency, duration, damping, shakeX, shakeY, shakeZ,
           noiseScale, shakeCurve, useTimeScale, autoShakeOnStart, autoShakeDelay, loopShake, loopDelay,
           continuousInterval)

public:
    void ApplyPreset();
    void SetPreset(ShakePreset value);
    void StartAutoShake();
    void StartShake();
    void StartShake(float shakeAmplitude, float shakeFrequency, float shakeDuration, ShakeType type);
    void StopShake();
    // There is no separate way to end a loop: this does whatever StopShake does.
    void StopLoop() { StopShake(); }
    void ResetPosition();
    void StartShakeLoop();
    void StartLoop();
    void StartContinuousShake();
    void StopContinuousShake();
    Vector3 CalculateShakeOffset(float time, float magnitude) const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    ShakePreset preset = ShakePreset::Medium;
    ShakeType shakeType = ShakeType::Random;
    float strength = 1;
    float speed = 1;
    float amplitude = 0.5f;
    float frequency = 10;
    float duration = 1;
    float damping = 0.8f;
    bool shakeX = true, shakeY = true, shakeZ = false;
    float noiseScale = 1;
    KeyCurve shakeCurve = KeyCurve::EaseInOut(0, 1, 1, 0);
    bool useTimeScale = true;
    bool autoShakeOnStart = false;
    float autoShakeDelay = 0;
    bool loopShake = false;
    float loopDelay = 1;
    float continuousInterval = 1;

    bool isShaking = false;
    bool isContinuousShaking = false;
    float currentShakeTime = 0;
    Vector3 originalPosition{0};
    // Kept beside the settings of similar names, so that one shake can use other values without
    // overwriting the configured ones. These four start at 0, not at the settings' defaults.
    float currentAmplitude = 0, currentFrequency = 0, currentDuration = 0, currentDamping = 0;
    ShakeType currentShakeType = ShakeType::Random;
    bool currentShakeX = true, currentShakeY = true, currentShakeZ = false;
    float currentNoiseScale = 1;
    KeyCurve currentShakeCurve = KeyCurve::EaseInOut(0, 1, 1, 0);

private:
    // Chooses the clock on each call, so a change of useTimeScale counts from the next call on,
    // even in the middle of a shake.
    float FrameTime() const { return useTimeScale ? Time::Delta() : Time::UnscaledDelta(); }
    Routine ShakeOnce();
    Routine ShakeRepeatedly();
    Routine ShakeContinuously();
    Routine ShakeInCircle();

    RoutineHandle shakeRoutine, continuousRoutine;
    Vector3 noiseOffset{0};
};

} // namespace Tarv::Effects
