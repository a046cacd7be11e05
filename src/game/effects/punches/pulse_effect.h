#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

/// Pulses its object with a wobble, once or over and over.
class PulseEffect : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override { StopPulse(); }

    void Pulse() { Pulse(loopPulse); }
    void Pulse(bool loop);
    void StopPulse() { StopPulse(true); }
    /// Raises `onPulseComplete`, also when nothing was pulsing.
    void StopPulse(bool resetToInitial);
    void ResetScale() { StopPulse(); }
    void SetLooping(bool loop);
    Vector3 GetAdjustedScale(Vector3 scale) const;

    bool pulseOnEnable = false;
    bool pulseOnStart = false;
    bool loopPulse = false;
    float loopDelay = 0.5f;
    bool scaleToScreenResolution = false;
    float pulseMagnitude = 1.2f;
    float duration = 1;
    float wobbleAngle = 10;
    Ease pulseEaseOut = Ease::OutBack;
    Ease pulseEaseIn = Ease::InBack;
    bool smoothTransition = true; ///< A pulse that replaces another raises no events for the change.
    Event<> onPulseStart;
    Event<> onPulseComplete;
    FIELDS(pulseOnEnable, pulseOnStart, loopPulse, loopDelay, scaleToScreenResolution, pulseMagnitude, duration,
           wobbleAngle, pulseEaseOut, pulseEaseIn, smoothTransition, onPulseStart, onPulseComplete)

private:
    Vector3 initialScale{1, 1, 1};
    Quaternion initialRotation;
    bool isPulsing = false;
    Sequence activeSequence;
};
