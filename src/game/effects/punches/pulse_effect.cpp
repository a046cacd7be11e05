/*
 * Plays a pulse of scale and rotation as one tween sequence and reports its start and end through
 * events. `OnEnable`, `Start` and outside callers begin it through `Pulse`. Completion, disabling
 * and explicit stops all end in `StopPulse`, which clears `isPulsing`.
 */
#include "game/effects/punches/pulse_effect.h"

#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/punches/scale_tweens.h"

REGISTER_COMPONENT(PulseEffect);
REGISTER_PLAIN_CALLABLE(PulseEffect, Pulse);
REGISTER_PLAIN_CALLABLE(PulseEffect, StopPulse);
REGISTER_CALLABLE(PulseEffect, ResetScale);
REGISTER_CALLABLE(PulseEffect, SetLooping);

void PulseEffect::Awake() {
    // The rest pose for every later pulse, taken once so that a pulse under way cannot distort it.
    initialScale = transform->LocalScale();
    initialRotation = transform->Rotation();
}

void PulseEffect::OnEnable() {
    if (pulseOnEnable)
        Pulse();
}

void PulseEffect::Start() {
    if (pulseOnStart)
        Pulse();
}

void PulseEffect::Pulse(bool loop) {
    // Without a smooth transition the old pulse ends first, so its completion event comes before
    // the new start event.
    if (isPulsing && !smoothTransition)
        StopPulse(false);
    if (!std::exchange(isPulsing, true))
        onPulseStart.Invoke();

    // Otherwise two sequences would drive the same transform.
    activeSequence.Kill();
    const Vector3 rest = GetAdjustedScale(initialScale);
    activeSequence = Effects::PulseAndWobble(transform, {rest * pulseMagnitude, rest, duration, pulseEaseOut,
                                                         pulseEaseIn, wobbleAngle, ToEuler(initialRotation)});
    if (loop)
        activeSequence.AppendInterval(loopDelay).SetLoops(Tween::Endless);
    activeSequence.OnComplete(this, [this] {
        transform->SetRotation(initialRotation);
        StopPulse(false);
    });
}

void PulseEffect::StopPulse(bool resetToInitial) {
    activeSequence.Kill();
    if (resetToInitial) {
        transform->SetLocalScale(GetAdjustedScale(initialScale));
        transform->SetRotation(initialRotation);
    }
    isPulsing = false;
    onPulseComplete.Invoke();
}

void PulseEffect::SetLooping(bool loop) {
    loopPulse = loop;
    // A running pulse starts over with the new setting; an idle one takes it up at its next pulse.
    if (isPulsing)
        Pulse(loop);
}

Vector3 PulseEffect::GetAdjustedScale(Vector3 scale) const {
    return scaleToScreenResolution ? scale * Effects::ScreenFactor() : scale;
}
