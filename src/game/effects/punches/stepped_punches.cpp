/*
 * Animates scale step by step in routines instead of tweens. Three of the components pass
 * `ScaleBetween` to a ramp for each half of a punch, while `PunchGameObject` computes its own
 * sine. Their routines wait out one phase before the next, and the components differ in what
 * blocks a repeat and in which size they return to.
 */
#include "game/effects/punches/stepped_punches.h"

#include "engine/particles/particle_system.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(TemporaryScalePuncher);
REGISTER_CALLABLE(TemporaryScalePuncher, TriggerPunchScale);
REGISTER_CALLABLE(TemporaryScalePuncher, SetPunchTarget);
REGISTER_CALLABLE(TemporaryScalePuncher, ResetScale);
REGISTER_COMPONENT(DoPunch);
REGISTER_CALLABLE(DoPunch, TriggerPunch);
REGISTER_COMPONENT(PunchGameObject);
REGISTER_CALLABLE(PunchGameObject, Punch);
REGISTER_COMPONENT(PunchScale);
REGISTER_CALLABLE(PunchScale, StartPunchScale);

namespace {

// Captures by value, since the step runs long after this call returns. The target is checked at
// every step because it may vanish in mid-ramp, and at the end `to` is set exactly.
Effects::Step ScaleBetween(Ref<Transform> target, Vector3 from, Vector3 to) {
    return [=](float t) {
        if (target)
            target->SetLocalScale(t < 1 ? Lerp(from, to, t) : to);
    };
}

} // namespace

void TemporaryScalePuncher::Awake() {
    SetPunchTarget(punchTarget ? punchTarget : sceneObject);
}

void TemporaryScalePuncher::OnDisable() {
    StopAllRoutines();
}

// A call during the cooldown is dropped whole, without sparkle or callback. With an inactive
// target the sparkle still plays, but neither punch nor cooldown starts.
void TemporaryScalePuncher::PunchScale(std::function<void()> onHalfway) {
    if (cooldown)
        return;
    if (sparkle)
        sparkle->Play();
    punchScaleCoroutine.Stop();
    if (!punchTarget || !punchTarget->IsActive())
        return;
    cooldown = StartRoutine(PunchScaleCooldown());
    punchScaleCoroutine = StartRoutine(PunchScaleRoutine(std::move(onHalfway)));
}

// Measures the size at rest right now, so call it while the target is not swollen. A null target
// keeps the old measure.
void TemporaryScalePuncher::SetPunchTarget(Ref<SceneObject> target) {
    punchTarget = target;
    if (target)
        initialScale = target->transform->LocalScale();
}

void TemporaryScalePuncher::ResetScale() {
    if (punchTarget)
        punchTarget->transform->SetLocalScale(initialScale);
}

// Does no work of its own: `PunchScale` refuses calls while this routine's handle is set.
Routine TemporaryScalePuncher::PunchScaleCooldown() {
    co_await Seconds(punchScaleCooldown);
}

Routine TemporaryScalePuncher::PunchScaleRoutine(std::function<void()> onHalfway) {
    const Ref<Transform> target = punchTarget->transform;
    // The cap applies to each axis: 1.5 * 1.2 = 1.8 becomes 1.6, while 1 * 1.2 stays 1.2.
    const Vector3 peak = glm::min(target->LocalScale() * punchScaleMultiplier, maxPunchScale);
    co_await Effects::Ramp(punchDuration / 2, Timing::Scaled, ScaleBetween(target, target->LocalScale(), peak));
    if (onHalfway)
        onHalfway();
    // The way back ends at `initialScale`, not at the size this punch began with, so a punch that
    // interrupted another still settles at rest.
    if (target)
        co_await Effects::Ramp(punchDuration / 2, Timing::Scaled,
                               ScaleBetween(target, target->LocalScale(), initialScale));
}

void DoPunch::Start() {
    if (!punchTarget)
        punchTarget = sceneObject;
    initialScale = punchTarget->transform->LocalScale();
}

void DoPunch::TriggerPunch() {
    if (canPunchScale && punchTarget && punchTarget->IsActive())
        StartRoutine(Punch());
}

Routine DoPunch::Punch() {
    constexpr float GrowthPerPunch = 0.05f;
    // Closed before the first wait, so a second trigger cannot overlap. It reopens after the punch
    // and the cooldown, 0.5 + 0.5 = 1 second by default; `OnDisable` reopens it too.
    canPunchScale = false;
    const Ref<Transform> target = punchTarget->transform;
    const Vector3 start = target->LocalScale();
    const Vector3 factor = punchDirection == PunchDirection::Outward ? punchScaleTarget : 1.f / punchScaleTarget;
    // Outward with the defaults, the first peak is 1.2 times the initial size and the second 1.2 *
    // 1.05 = 1.26 times.
    const Vector3 peak = initialScale * factor * punchScaleMultiplier;
    co_await Effects::Ramp(punchDuration / 2, Timing::Scaled, ScaleBetween(target, start, peak));
    co_await Effects::Ramp(punchDuration / 2, Timing::Scaled, ScaleBetween(target, peak, start));
    punchScaleMultiplier += GrowthPerPunch;
    co_await Seconds(cooldownDuration);
    canPunchScale = true;
}

void PunchGameObject::OnDisable() {
    punch.Stop();
    transform->SetLocalScale(restScale);
}

// `t * punchDuration` is the elapsed time, so a half wave takes 1 / `punchFrequency` seconds. With
// the defaults the sine only reaches sin(0.2 * Pi), about 0.59, and the scale about 1.24 before it
// snaps back.
Routine PunchGameObject::Swell() {
    co_await Effects::Ramp(punchDuration, Timing::Scaled, [this](float t) {
        transform->SetLocalScale(restScale * Lerp(1, punchScale, std::sin(t * punchDuration * punchFrequency * Pi)));
    });
    transform->SetLocalScale(restScale);
}

void PunchScale::OnEnable() {
    if (!GetRect())
        return;
    // Read at every enabling, which works because `OnDisable` puts this size back; otherwise the
    // settled `targetScale` would be taken for it.
    initialScale = transform->LocalScale();
    CallAfter(delay, [this] { StartPunchScale(); });
}

void PunchScale::OnDisable() {
    if (textMeshPro)
        textMeshPro->SetEnabled(true);
    if (GetRect())
        transform->SetLocalScale(initialScale);
}

void PunchScale::StartPunchScale() {
    if (GetRect())
        StartRoutine(Punch());
}

Routine PunchScale::Punch() {
    // With the defaults the peak is 1 + 1.2 = 2.2, and the scale then settles at 1.
    const Vector3 peak = targetScale + punchScale;
    co_await Effects::RampFromZero(duration / 2, Timing::Unscaled, ScaleBetween(transform, initialScale, peak));
    // Listeners are told at the peak, before the pause.
    onReachMaxScale.Invoke();
    if (pauseDuration > 0)
        co_await RealSeconds(pauseDuration);
    co_await Effects::RampFromZero(duration / 2, Timing::Unscaled, ScaleBetween(transform, peak, targetScale));
}
