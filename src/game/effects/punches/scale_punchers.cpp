/*
 * Animates the local scale of objects with tweens, to grow them in, punch, pulse, breathe or
 * shrink them. The first two components take their motions from the shared helpers in `Effects`,
 * while the others build their tweens directly. Components that come back to a size at rest read
 * it before moving the object and work from that copy, so repeated runs do not compound. Where a
 * tween handle is kept, it is killed before another tween is started on the same object.
 */
#include "game/effects/punches/scale_punchers.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/punches/scale_tweens.h"

REGISTER_COMPONENT(UIScalePuncher);
REGISTER_CALLABLE(UIScalePuncher, StartPunch);
REGISTER_CALLABLE(UIScalePuncher, StartPunchNoScale);
REGISTER_CALLABLE(UIScalePuncher, PulseOutwardsAndReturn);
REGISTER_CALLABLE(UIScalePuncher, ResetScale);
REGISTER_CALLABLE(UIScalePuncher, StartContinuousPulse);
REGISTER_CALLABLE(UIScalePuncher, StopContinuousPulse);
REGISTER_COMPONENT(SimpleScalePuncher);
REGISTER_CALLABLE(SimpleScalePuncher, StartPunch);
REGISTER_CALLABLE(SimpleScalePuncher, StartPunchNoScale);
REGISTER_CALLABLE(SimpleScalePuncher, ResetScale);
REGISTER_COMPONENT(MultiPunchLooper);
REGISTER_CALLABLE(MultiPunchLooper, StartPunchLoop);
REGISTER_CALLABLE(MultiPunchLooper, StopPunchLoop);
REGISTER_CALLABLE(MultiPunchLooper, ResetAllScales);
REGISTER_COMPONENT(UIBreathingEffectOneOff);
REGISTER_CALLABLE(UIBreathingEffectOneOff, StartEffect);
REGISTER_COMPONENT(SimpleRectTransformScaler);
REGISTER_CALLABLE(SimpleRectTransformScaler, StartScaling);
REGISTER_COMPONENT(SimpleShrinkRectTransform);
REGISTER_CALLABLE(SimpleShrinkRectTransform, StartShrinking);
REGISTER_CALLABLE(SimpleShrinkRectTransform, ResetToOriginalScale);
REGISTER_COMPONENT(PunchImageScaleOnEnable);

// The size at rest is read once, from the object that `Target()` gives at this moment. Pulses and
// the reset in `OnDisable` rely on it.
void UIScalePuncher::Awake() {
    restScale = Target()->LocalScale();
}

void UIScalePuncher::OnEnable() {
    if (isContinuousPulse)
        StartContinuousPulse();
}

void UIScalePuncher::OnDisable() {
    if (resetScale)
        Target()->SetLocalScale(restScale);
    StopContinuousPulse();
}

// Resolved anew at each call. With the flag off, or with no object assigned, it falls back to the
// component's own transform.
Ref<Transform> UIScalePuncher::Target() const {
    return useDynamicGameObject && targetGameObject ? targetGameObject->transform : transform;
}

// Starts from zero whatever the current size, and ends at `targetScale` rather than at
// `restScale`.
void UIScalePuncher::StartPunch() {
    Effects::GrowIn(Target(), targetScale, duration).SetUnscaled(ignoreTimeScale);
}

void UIScalePuncher::StartPunchNoScale() {
    Effects::PunchTowards(Target(), targetScale, duration).SetUnscaled(ignoreTimeScale);
}

void UIScalePuncher::PulseOutwardsAndReturn() {
    Effects::PulseAndWobble(Target(), {restScale * 1.2f, restScale, duration})
        .SetUnscaled(ignoreTimeScale)
        .OnComplete(this, [this] { Target()->SetEulerAngles({0, 0, 0}); });
}

void UIScalePuncher::ResetScale() {
    Effects::ShrinkAway(Target()).SetUnscaled(ignoreTimeScale);
}

// The handle guards against a second loop running beside the first. With `isContinuousPulse` off,
// the routine ends without pulsing.
void UIScalePuncher::StartContinuousPulse() {
    if (!pulsing)
        pulsing = StartRoutine(PulseContinuously());
}

// The flag is read again before each pulse, so clearing it ends the loop after the current wait.
// The wait covers the pulse and the pause: with the defaults, 1 + 2 gives a pulse every 3 real
// seconds.
Routine UIScalePuncher::PulseContinuously() {
    while (isContinuousPulse) {
        PulseOutwardsAndReturn();
        co_await RealSeconds(duration + pulseCooldown);
    }
}

// With `None`, enabling starts nothing and the punches wait for a call.
void SimpleScalePuncher::OnEnable() {
    if (punchOnEnable == PunchType::StartPunch)
        StartPunch();
    else if (punchOnEnable == PunchType::StartPunchNoScale)
        StartPunchNoScale();
}

void SimpleScalePuncher::StartPunch() {
    Effects::GrowIn(transform, targetScale, duration);
}

void SimpleScalePuncher::StartPunchNoScale() {
    Effects::PunchTowards(transform, targetScale, duration);
}

void SimpleScalePuncher::ResetScale() {
    Effects::ShrinkAway(transform);
}

void MultiPunchLooper::StartPunchLoop() {
    if (targetGameObjects.empty()) {
        Log::Error("MultiPunchLooper: No target GameObjects assigned.");
        return;
    }
    // A loop that was stopped in mid-swing must not leave its size behind as the new one at rest.
    for (const Loop& loop : std::exchange(loops, {})) {
        loop.tween.Kill();
        if (resetScaleOnStart && loop.target)
            loop.target->SetLocalScale(loop.restScale);
    }
    // Null entries get no loop, so an index in `loops` need not match the index in
    // `targetGameObjects`.
    for (size_t i = 0; i < targetGameObjects.size(); ++i) {
        if (!targetGameObjects[i]) {
            Log::Warning("MultiPunchLooper: Target GameObject at index {0} is null. Skipping.", i);
            continue;
        }
        const Ref<Transform> target = targetGameObjects[i]->transform;
        const Vector3 rest = target->LocalScale();
        // A punch takes an offset, not a final size: a rest of 2 with a percentage of 0.1 swings
        // by 0.2.
        const Tween punch = Tweens::PunchScale(target, rest * punchScalePercentage, duration, {vibrato, elasticity});
        loops.push_back({target, rest, punch.SetEase(easeType).SetDelay(initialDelay).SetLoops(Tween::Endless)});
    }
}

// The entries stay in `loops` after their tweens are killed, because `ResetAllScales` and the next
// start still need the sizes at rest.
void MultiPunchLooper::StopPunchLoop() {
    for (const Loop& loop : loops)
        loop.tween.Kill();
}

// The endless punches have to stop first, or they would go on writing the scale that these tweens
// ease back.
void MultiPunchLooper::ResetAllScales() {
    StopPunchLoop();
    for (const Loop& loop : loops)
        Tweens::Scale(loop.target, loop.restScale, 0.2f).SetEase(Ease::InBack);
}

// `restScale` is empty until the first `StartEffect`, so disabling before that leaves the size
// alone.
void UIBreathingEffectOneOff::OnDisable() {
    breathing.Kill();
    if (restScale)
        transform->SetLocalScale(*restScale);
}

// The size is read only when no breathing is under way, or a half-swollen size would be taken for
// the one at rest.
void UIBreathingEffectOneOff::StartEffect() {
    if (!breathing)
        restScale = transform->LocalScale();
    StartBreathing();
}

// Does nothing when breathing is switched off, is running already, or has no size at rest from
// `StartEffect` yet.
void UIBreathingEffectOneOff::StartBreathing() {
    if (!isBreathing || !restScale || breathing)
        return;
    // Yoyo plays the tween back and forth, so each direction gets half the breath: 0.75 seconds up
    // and 0.75 down for 1.5.
    breathing = Tweens::Scale(transform, *restScale * scaleMultiplier, breathDuration / 2)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(Tween::Endless, LoopType::Yoyo);
}

void SimpleRectTransformScaler::Awake() {
    if (targetRectTransform)
        restScale = targetRectTransform->LocalScale();
}

// Both ends are factors of the size at rest: with a rest of 2 and factors 0 and 1, it grows from 0
// to 2. A call in mid-run starts over from `startScale`.
void SimpleRectTransformScaler::StartScaling() {
    if (!targetRectTransform)
        return;
    scaling.Kill();
    targetRectTransform->SetLocalScale(restScale * startScale);
    scaling = Tweens::Scale(targetRectTransform, restScale * endScale, duration)
                  .SetEase(easeType)
                  .SetUnscaled(ignoreTimeScale);
}

// The new factors are stored, so later enablings use them too.
void SimpleRectTransformScaler::SetLerpScale(float start, float end) {
    startScale = start;
    endScale = end;
    StartScaling();
}

// `isRectTransform` is read only here, so changing it or the lists later does not alter `targets`.
// Null entries are left out.
void SimpleShrinkRectTransform::Awake() {
    for (const auto& rect : targetRectTransforms) {
        if (isRectTransform && rect)
            targets.push_back({rect, rect->LocalScale(), {}});
    }
    for (const auto& object : targetGameObjects) {
        if (!isRectTransform && object)
            targets.push_back({object->transform, object->transform->LocalScale(), {}});
    }
}

// Tweens are killed before the sizes are restored, or a running one would overwrite them.
void SimpleShrinkRectTransform::OnDisable() {
    for (const Target& target : targets)
        target.tween.Kill();
    ResetToOriginalScale();
}

void SimpleShrinkRectTransform::StartShrinking() {
    for (Target& target : targets) {
        // An object can disappear after `Awake` collected it, so the reference is checked at each
        // use.
        if (!target.transform)
            continue;
        target.tween.Kill();
        target.transform->SetLocalScale(target.restScale * startScale);
        target.tween = Tweens::Scale(target.transform, target.restScale * endScale, duration)
                           .SetEase(easeType)
                           .SetUnscaled(ignoreTimeScale);
    }
}

void SimpleShrinkRectTransform::SetShrinkScale(float start, float end) {
    startScale = start;
    endScale = end;
    StartShrinking();
}

void SimpleShrinkRectTransform::ResetToOriginalScale() {
    for (const Target& target : targets) {
        if (target.transform)
            target.transform->SetLocalScale(target.restScale);
    }
}

// Without an image only the error is logged; the other handlers check `targetImage` again and do
// nothing to the scale.
void PunchImageScaleOnEnable::Awake() {
    if (Effects::FindIfUnset(targetImage, *this))
        restScale = targetImage->transform->LocalScale();
    else
        Log::Error("Target Image is not assigned or found on the GameObject.");
}

void PunchImageScaleOnEnable::OnEnable() {
    CallAfter(initialDelay, [this] {
        // One is subtracted because the punch takes an offset: a multiplier of 1.5 swings by half
        // the size at rest.
        if (targetImage)
            Tweens::PunchScale(targetImage->transform, restScale * (scaleMultiplier - 1), punchDuration);
    });
}

void PunchImageScaleOnEnable::OnDisable() {
    // Drops a punch still waiting out `initialDelay`, so that it cannot fire after the component
    // is disabled.
    CancelAllCalls();
    if (targetImage)
        Tweens::Scale(targetImage->transform, restScale, revertDuration).SetEase(Ease::InOutSine);
}
