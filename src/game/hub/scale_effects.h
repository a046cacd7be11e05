#pragma once

#include "engine/base/curves.h"
#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Button;
}

/// Grows its object by a fifth, and back, on the game clock.
class ScaleGameObject : public Component {
public:
    // Both do nothing while it is still scaling.
    void ScaleToTarget(float duration);
    void ScaleToOriginal();

    void Awake() override { initialScale = transform->LocalScale(); }
    void OnEnable() override;
    void OnDisable() override;

    FIELDS(scaleDuration, scaleCurve, scaleOnEnable)

    float scaleDuration = 1; ///< Of the way back.
    KeyCurve scaleCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    bool scaleOnEnable = false;

private:
    Routine Scale(Vector3 from, Vector3 to, float duration);

    Vector3 initialScale{1};
    RoutineHandle scaling;
};

/// Swells a button and lets it settle with a wobble, once or in a loop, in real time.
class PlayerLevelButtonPulseEffect : public Component {
public:
    void Pulse() { StartPulse(loopPulse); }
    void PulseOnce() { StartPulse(false); }
    void StartPulse(bool loop);
    void StopPulse(bool resetToInitial = true);
    void ResetScale() { StopPulse(); }
    void SetLooping(bool loop);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    FIELDS(pulseOnEnable, pulseOnStart, loopPulse, loopDelay, scaleToScreenResolution, pulseMagnitude, duration,
           wobbleAngle, pulseEaseOut, pulseEaseIn, smoothTransition, initialDelay, limitScaleToCamera,
           listenToButtonPress, buttonReference, listenToPlayerLevelCurrencyCollected, onPulseStart, onPulseComplete)

    bool pulseOnEnable = false;
    bool pulseOnStart = false;
    bool loopPulse = false;
    float loopDelay = 0.5f;
    bool scaleToScreenResolution = false;
    float pulseMagnitude = 1.2f;
    float duration = 1;
    float wobbleAngle = 10; ///< Degrees.
    Ease pulseEaseOut = Ease::OutBack;
    Ease pulseEaseIn = Ease::InBack;
    /// A pulse during a pulse takes over without an end and a new start being announced.
    bool smoothTransition = true;
    float initialDelay = 0;
    /// Lowers the magnitude so that the swollen button stays on screen.
    bool limitScaleToCamera = false;
    bool listenToButtonPress = false;
    Ref<Button> buttonReference;
    bool listenToPlayerLevelCurrencyCollected = false;
    Event<> onPulseStart;
    Event<> onPulseComplete;

private:
    float ScreenFactor() const;
    void LimitMagnitudeToScreen();

    Vector3 initialScale{1};
    Quaternion initialRotation;
    float originalPulseMagnitude = 1;
    bool isPulsing = false;
    Tween activeSequence;
};
