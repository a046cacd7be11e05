/*
 * Animates the scale of an object in two ways. ScaleGameObject steps a routine frame by frame on
 * the game clock and uses the `scaling` handle to refuse a second run, while
 * PlayerLevelButtonPulseEffect builds a tween sequence on unscaled time and announces its start
 * and end through events. Both read their resting scale in Awake, so the object must have its
 * proper size by then, and both go back to rest in OnDisable.
 */
#include "game/hub/scale_effects.h"

#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/effects/punches/scale_tweens.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(ScaleGameObject);
REGISTER_CALLABLE(ScaleGameObject, ScaleToTarget);
REGISTER_CALLABLE(ScaleGameObject, ScaleToOriginal);
REGISTER_COMPONENT(PlayerLevelButtonPulseEffect);
REGISTER_CALLABLE(PlayerLevelButtonPulseEffect, Pulse);
REGISTER_CALLABLE(PlayerLevelButtonPulseEffect, ResetScale);
REGISTER_CALLABLE(PlayerLevelButtonPulseEffect, SetLooping);

void ScaleGameObject::OnEnable() {
    transform->SetLocalScale(initialScale);
    if (scaleOnEnable)
        ScaleToTarget(1);
}

void ScaleGameObject::OnDisable() {
    // The routine has to stop first, or its next step could overwrite the resting scale.
    scaling.Stop();
    transform->SetLocalScale(initialScale);
}

void ScaleGameObject::ScaleToTarget(float duration) {
    constexpr float Growth = 1.2f;
    // A call during a run is dropped, not queued. The goal is reckoned from the resting scale, so
    // repeated calls do not add up: a scale of 2 grows to 2.4 each time.
    if (!scaling)
        scaling = StartRoutine(Scale(initialScale, initialScale * Growth, duration));
}

void ScaleGameObject::ScaleToOriginal() {
    // Starts from the scale the object has now, so the way back begins without a jump.
    if (!scaling)
        scaling = StartRoutine(Scale(transform->LocalScale(), initialScale, scaleDuration));
}

Routine ScaleGameObject::Scale(Vector3 from, Vector3 to, float duration) {
    // The first step already counts one frame. With a duration of 1 and frames of 0.25 the curve
    // is read at 0.25, 0.5 and 0.75, then the loop ends and the exact goal is set. A duration of
    // zero skips the loop, and with it the division.
    for (float elapsed = Time::Delta(); elapsed < duration; elapsed += Time::Delta()) {
        transform->SetLocalScale(Lerp(from, to, scaleCurve.Evaluate(elapsed / duration)));
        co_await NextFrame();
    }
    transform->SetLocalScale(to);
}

void PlayerLevelButtonPulseEffect::Awake() {
    initialScale = transform->LocalScale();
    initialRotation = transform->Rotation();
    originalPulseMagnitude = pulseMagnitude;
}

void PlayerLevelButtonPulseEffect::Start() {
    if (limitScaleToCamera)
        LimitMagnitudeToScreen();
    if (pulseOnStart)
        Pulse();
}

void PlayerLevelButtonPulseEffect::OnEnable() {
    if (pulseOnEnable)
        Pulse();
    if (listenToButtonPress && buttonReference)
        buttonReference->onClick.Add(this, &PlayerLevelButtonPulseEffect::PulseOnce);
    if (listenToPlayerLevelCurrencyCollected && GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerLevelCurrencyCollected.Add(
            this, &PlayerLevelButtonPulseEffect::PulseOnce);
}

void PlayerLevelButtonPulseEffect::OnDisable() {
    pulseMagnitude = originalPulseMagnitude;
    StopPulse();
    // Both listeners are taken off whatever the listen flags say by now, so a flag changed while
    // enabled leaves none behind.
    if (buttonReference)
        buttonReference->onClick.RemoveAll(this);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerLevelCurrencyCollected.RemoveAll(this);
}

void PlayerLevelButtonPulseEffect::StartPulse(bool loop) {
    // Clears `isPulsing` and announces the end of the old pulse, so that the new one is announced
    // as a start below. Scale and rotation stay as they are.
    if (isPulsing && !smoothTransition)
        StopPulse(false);
    activeSequence.Kill();
    if (!std::exchange(isPulsing, true))
        onPulseStart.Invoke();

    const Sequence sequence = Effects::PulseAndWobble(transform, {initialScale * pulseMagnitude * ScreenFactor(),
                                                                  initialScale, duration, pulseEaseOut, pulseEaseIn,
                                                                  wobbleAngle, ToEuler(initialRotation), initialDelay});
    // An endless sequence does not complete by itself, so `isPulsing` stays set until StopPulse or
    // a later single pulse ends it.
    if (loop)
        sequence.AppendInterval(loopDelay).SetLoops(Tween::Endless);
    activeSequence = sequence.SetUnscaled().OnComplete(this, [this] {
        transform->SetRotation(initialRotation);
        isPulsing = false;
        onPulseComplete.Invoke();
    });
}

// Announces completion even if no pulse was running, which listeners must allow for.
void PlayerLevelButtonPulseEffect::StopPulse(bool resetToInitial) {
    activeSequence.Kill();
    if (resetToInitial) {
        transform->SetLocalScale(initialScale * ScreenFactor());
        transform->SetRotation(initialRotation);
    }
    isPulsing = false;
    onPulseComplete.Invoke();
}

void PlayerLevelButtonPulseEffect::SetLooping(bool loop) {
    loopPulse = loop;
    // The running sequence has its looping built in, so a change takes effect only by starting
    // anew.
    if (isPulsing)
        StartPulse(loop);
}

float PlayerLevelButtonPulseEffect::ScreenFactor() const {
    return scaleToScreenResolution ? Effects::ScreenFactor() : 1;
}

// Finds, for each corner and axis, the factor at which the corner would touch the screen edge it
// points to, and keeps the smallest. On a screen 1000 wide, with the pivot at 900 and a corner 90
// to its right, that is (1000 - 900) / 90, about 1.11, so a magnitude of 1.2 drops to 1.11.
void PlayerLevelButtonPulseEffect::LimitMagnitudeToScreen() {
    if (!GetRect() || !Canvas::Of(*sceneObject))
        return;
    const Ref<Camera> camera = CameraOf(*sceneObject);
    const Vector2 pivot = WorldToScreenPoint(camera, transform->Position());
    float bound = Infinity;
    for (const Vector3& corner : GetRect()->WorldCorners()) {
        const Vector2 reach = WorldToScreenPoint(camera, corner) - pivot;
        for (const int axis : {0, 1}) {
            // A corner level with the pivot on this axis does not move along it when scaled, and
            // would divide by zero.
            if (reach[axis] != 0)
                bound = std::min(bound, ((reach[axis] > 0 ? Screen::Size()[axis] : 0) - pivot[axis]) / reach[axis]);
        }
    }
    // A pivot beyond an edge can give a negative factor, which would turn the button over; the
    // magnitude is then left alone.
    if (bound > 0)
        pulseMagnitude = std::min(originalPulseMagnitude, bound);
}
