/*
 * Plays lists of timed steps on scene objects: straight moves, a coin flight along a curve, and
 * scalings. A start launches PlaySteps, a routine that waits out a step's delay, starts its tween,
 * hooks the step's event to the tween's end and then awaits it unless the step is simultaneous.
 * The loops run over a copy of the step list, because they suspend between steps while the list
 * stays open to change. In the two lerp components Awake records what OnDisable puts back.
 */
#include "game/effects/sequences/step_sequences.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/particles/follower_particle_effect.h"
#include "game/effects/punches/scale_tweens.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(UniversalLerpGameObject);
REGISTER_CALLABLE(UniversalLerpGameObject, StartLerpSequence);
REGISTER_COMPONENT(UniversalLerpUIRectTransform);
REGISTER_CALLABLE(UniversalLerpUIRectTransform, StartLerpSequence);
REGISTER_CALLABLE(UniversalLerpUIRectTransform, TriggerLerpManually);
REGISTER_COMPONENT(UniversalTweenGameObject);
REGISTER_CALLABLE(UniversalTweenGameObject, StartTweenSequence);
REGISTER_CALLABLE(UniversalTweenGameObject, ResetScale);

namespace {

constexpr const char* CoinBlastPool = "GoldCoinBlast_Vavuz";

Vector3 DirectionOf(UniversalLerpGameObject::LerpEffect effect) {
    using enum UniversalLerpGameObject::LerpEffect;
    switch (effect) {
    case FloatDownwards: return {0, -1, 0};
    case MoveLeft: return {-1, 0, 0};
    case MoveRight: return {1, 0, 0};
    default: return {0, 1, 0};
    }
}

std::string_view DescriptionOf(UniversalLerpGameObject::LerpEffect effect) {
    using enum UniversalLerpGameObject::LerpEffect;
    switch (effect) {
    case FloatUpwards: return "Floats the object upwards by the specified distance.";
    case FloatDownwards: return "Floats the object downwards by the specified distance.";
    case MoveLeft: return "Moves the object left by the specified distance.";
    case MoveRight: return "Moves the object right by the specified distance.";
    case FloatUpwardsThenMoveToTarget:
        return "Floats the object upwards by the specified distance and then moves it towards a target position.";
    }
    return "";
}

/// Empty for `ScaleDown`, which keeps what it had.
std::string_view DescriptionOf(UniversalTweenGameObject::TweenEffect effect) {
    using enum UniversalTweenGameObject::TweenEffect;
    switch (effect) {
    case Scale: return "Scales the object from its current size to the target size.";
    case Punch: return "Punches the object’s scale with a bouncing effect.";
    case PulseAndWobble: return "Pulses the object outward and then back to its original scale with a wobbling effect.";
    case ScaleDown: return "";
    }
    return "";
}

/// Each step says what it does as it is played.
template <class Steps>
void DescribeSteps(Steps& steps) {
    // Writes into the caller's own list, so PlaySteps calls this before copying it; the copy then
    // carries the texts too.
    for (auto& step : steps) {
        if (const std::string_view description = DescriptionOf(step.effectType); !description.empty())
            step.effectDescription = description;
    }
}

// The event is copied into the callback, since the step it belongs to may be gone when the tween
// ends.
Tween Raising(Tween tween, Owner owner, const Event<>& onComplete) {
    return tween.OnComplete(owner, [onComplete] { onComplete.Invoke(); });
}

} // namespace

void StepPlayer::OnEnable() {
    if (playMode == PlayMode::OnEnable)
        StartRoutine(PlaySteps());
}

void StepPlayer::Start() {
    if (playMode == PlayMode::OnStart)
        StartRoutine(PlaySteps());
}

void UniversalLerpGameObject::Awake() {
    if (rotationTarget)
        defaultRotation = rotationTarget->transform->Rotation();
}

void UniversalLerpGameObject::OnEnable() {
    Effects::Spawn(CoinBlastPool, transform->Position());
    StepPlayer::OnEnable();
}

void UniversalLerpGameObject::OnDisable() {
    spin.reset();
    if (rotationTarget)
        rotationTarget->transform->SetRotation(defaultRotation);
    Effects::SetActive(_gameObjectsToDeactiveOnSpin, true);
}

void UniversalLerpGameObject::Update() {
    // A drawn speed of 100 with the multiplier at 5 turns 500 degrees a second. Unscaled time
    // keeps it turning even when scaled time, which drives the arc, stands still.
    if (spin && rotationTarget)
        rotationTarget->transform->Rotate({*spin * Time::UnscaledDelta() * rotationSpeedMultiplier, 0});
}

Routine UniversalLerpGameObject::PlaySteps() {
    DescribeSteps(effects);
    for (const LerpEffectSettings& step : std::vector(effects)) {
        const Ref<Transform> moved = step.targetGameObject ? step.targetGameObject->transform : transform;
        if (step.initialStartDelay > 0)
            co_await Seconds(step.initialStartDelay);
        // The flight ends the run: steps listed after it are not played, and its
        // playSimultaneously is not looked at.
        if (step.effectType == LerpEffect::FloatUpwardsThenMoveToTarget) {
            co_await FlyToCounter(step, moved);
            co_return;
        }
        // Measured from where the object is when the step starts: FloatDownwards by 2 from (1, 5,
        // 0) ends at (1, 3, 0).
        const Vector3 end = moved->Position() + DirectionOf(step.effectType) * step.moveDistance;
        const Tween move =
            Raising(Tweens::Move(moved, end, step.durationFirstPhase).SetEase(step.easeType), this, step.onComplete);
        // Without the wait, the next step's delay counts from the start of this move, not from its
        // end.
        if (!step.playSimultaneously)
            co_await move;
    }
}

Routine UniversalLerpGameObject::FlyToCounter(LerpEffectSettings step, Ref<Transform> moved) {
    const Vector3 start = moved->Position();
    const Vector3 top = start + Vector3(0, step.moveDistance, 0);
    if (const auto trail = Effects::Spawn("YellowMissileTrail", transform->Position()))
        trail->GetComponent<FollowerParticleEffect>()->SetTarget(sceneObject);
    co_await Tweens::Move(moved, top, step.durationFirstPhase / Effects::GameSpeed()).SetEase(step.easeType);
    OnPhaseTwoStart();

    // Holds the coin at the top until the counter exists. The goal below is read once, so a
    // counter that moves later is not followed.
    while (!Effects::SceneManager()->gameObjectManagerHelper->DooberCoinTextPrime) {
        Effects::Spawn("CoinGoldText", Effects::SceneManager()->Board()->boardCenter->Position());
        co_await Seconds(0.5);
    }
    const Vector3 goal = Effects::SceneManager()->gameObjectManagerHelper->DooberCoinTextPrime->transform->Position();
    // Lifts the midpoint by the float height plus 1.2 times the distance from start to goal. From
    // (0, 0) with a moveDistance of 1 and a goal at (3, 4), the midpoint is (1.5, 2.5) and the
    // lift 1 + 6, which gives (1.5, 9.5) before the clamp.
    const Vector3 control =
        ClampToScreenBounds((top + goal) / 2.f + Vector3(0, step.moveDistance + 1.2f * Distance(start, goal), 0));
    // A game speed of 2 halves the duration, as it does for the rise. The lambda refers to locals
    // of this routine, which live on while it awaits the ramp.
    co_await Effects::Ramp(step.durationSecondPhase / Effects::GameSpeed(), Timing::Scaled,
                           [&](float t) { moved->SetPosition(QuadraticBezier(top, control, goal, t)); });
    // Listeners run while the object is still active; switching it off comes last, and OnDisable
    // then undoes the spin.
    step.onComplete.Invoke();
    sceneObject->SetActive(false);
}

void UniversalLerpGameObject::OnPhaseTwoStart() {
    Effects::Spawn(CoinBlastPool, transform->Position());
    if (!rotationTarget)
        return;
    const auto drawSpeed = [this] {
        const float speed = Random::Range(minRotationSpeed, maxRotationSpeed);
        return Random::Value() < 0.5f ? -speed : speed;
    };
    spin = Vector2{drawSpeed(), drawSpeed()};
    Effects::SetActive(_gameObjectsToDeactiveOnSpin, false);
}

Vector3 UniversalLerpGameObject::QuadraticBezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    // Gives p0 at t = 0 and p2 at t = 1. Halfway the weights are 0.25, 0.5 and 0.25, so heights of
    // 1, 5 and 4 give 3.75.
    return (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
}

Vector3 UniversalLerpGameObject::ClampToScreenBounds(Vector3 position) {
    // The range is centred on the world's origin: with a half size of (5, 8), (7, -9, 2) becomes
    // (5, -8, 2).
    const Vector2 half = Camera::Main()->HalfSize();
    return {glm::clamp(Vector2(position), -half, half), position.z};
}

void UniversalLerpUIRectTransform::Awake() {
    if (targetRectTransform)
        originalScale = targetRectTransform->LocalScale();
}

void UniversalLerpUIRectTransform::OnDisable() {
    if (targetRectTransform)
        targetRectTransform->SetLocalScale(originalScale);
}

void UniversalLerpUIRectTransform::SetLerpScale(float start, float end) {
    startScale = start;
    endScale = end;
}

Routine UniversalLerpUIRectTransform::PlaySteps() {
    const std::string description = Format("Lerps the RectTransform from scale {0} to {1}.", startScale, endScale);
    for (LerpEffectSettings& step : effects)
        step.effectDescription = description;
    for (const LerpEffectSettings& step : std::vector(effects)) {
        if (step.delayBeforeStart > 0)
            co_await RealSeconds(step.delayBeforeStart);
        // Tested after the delay, so a missing target still costs the wait; the step's onComplete
        // is not raised.
        if (!targetRectTransform)
            continue;
        // Every step begins again from startScale, read at that moment, so a SetLerpScale during a
        // run shows from the next step on.
        targetRectTransform->SetLocalScale(startScale);
        const Tween scaling =
            Tweens::Scale(targetRectTransform, endScale, duration).SetEase(easeType).SetUnscaled(ignoreTimeScale);
        Raising(scaling, this, step.onComplete);
        if (!step.playSimultaneously)
            co_await scaling;
    }
}

void UniversalTweenGameObject::ResetScale(Ref<SceneObject> target) {
    Effects::ShrinkAway(target->transform);
}

Routine UniversalTweenGameObject::PlaySteps() {
    DescribeSteps(effects);
    for (const TweenEffectSettings& step : std::vector(effects)) {
        // The factor is read when the step's turn comes, so a skip in the middle of a run affects
        // the delays still ahead.
        if (step.initialStartDelay > 0)
            co_await Seconds(step.initialStartDelay * Effects::SkipFactor());
        const Tween tween = StartStep(step, step.targetGameObject ? step.targetGameObject->transform : transform);
        Raising(tween, this, step.onComplete);
        if (!step.playSimultaneously)
            co_await tween;
    }
}

Tween UniversalTweenGameObject::StartStep(const TweenEffectSettings& step, Ref<Transform> target) {
    switch (step.effectType) {
    case TweenEffect::Scale: return Effects::GrowIn(target, step.targetScale, step.duration).SetEase(step.easeOut);
    case TweenEffect::Punch: return Effects::PunchTowards(target, step.targetScale, step.duration).SetEase(step.easeIn);
    case TweenEffect::ScaleDown: return Tweens::Scale(target, step.targetScale, step.duration).SetEase(step.easeOut);
    case TweenEffect::PulseAndWobble:
        // A target scale of 1 hands over 1.2 and 1. The appended callback then clears the
        // rotation, so the object ends at zero angles whatever it had before.
        return Effects::PulseAndWobble(
                   target, {step.targetScale * 1.2f, step.targetScale, step.duration, step.easeIn, step.easeOut})
            .AppendCallback(target, [target] { target->SetEulerAngles({0, 0, 0}); });
    }
    return {};
}
