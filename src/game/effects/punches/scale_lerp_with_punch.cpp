/*
 * Grows an object in, punches or pulses it, and shrinks it away before deactivating it or its
 * parent. Growing and shrinking share `activeScaleTween`, so a reset is ignored while either runs.
 * Punches and pulses are not kept there, and hold off repeats with the flags `isCooldownActive`
 * and `isPulsing`. `CandyColorAnimator` fires animator triggers and particles, and borrows the
 * pulse for its rigid punch.
 */
#include "game/effects/punches/scale_lerp_with_punch.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/punches/scale_tweens.h"
#include "game/effects/scene_links.h"

REGISTER_COMPONENT(ScaleLerpWithPunch);
REGISTER_CALLABLE(ScaleLerpWithPunch, StartPunch);
REGISTER_CALLABLE(ScaleLerpWithPunch, StartPunchNoScale);
REGISTER_CALLABLE(ScaleLerpWithPunch, PulseOutwardsAndReturn);
REGISTER_CALLABLE(ScaleLerpWithPunch, ResetScale);
REGISTER_CALLABLE(ScaleLerpWithPunch, DeactivateDownArrow);
REGISTER_CALLABLE(ScaleLerpWithPunch, LerpOpacityToFull);
REGISTER_COMPONENT(CandyColorAnimator);
REGISTER_CALLABLE(CandyColorAnimator, PlayAnim);
REGISTER_CALLABLE(CandyColorAnimator, PlayRigidPunch);
REGISTER_CALLABLE(CandyColorAnimator, SetParticleLoopState);
REGISTER_CALLABLE(CandyColorAnimator, PlayParticleSystem);

void ScaleLerpWithPunch::Awake() {
    initialScale = transform->LocalScale();
    initialRotation = transform->Rotation();
}

void ScaleLerpWithPunch::OnEnable() {
    if (isSlotMachine)
        transform->SetRotation(initialRotation);
}

void ScaleLerpWithPunch::OnDisable() {
    // Stops growing or shrinking only; a punch or pulse is not held in this tween.
    activeScaleTween.Kill();
}

void ScaleLerpWithPunch::StartPunch() {
    onStartPunch.Invoke();
    // A shrink still running would work against the growth.
    activeScaleTween.Kill();
    // The tween ignores the time scale, so the game speed is divided in by hand: half a second at
    // speed 2 takes a quarter.
    activeScaleTween =
        Effects::GrowIn(transform, GetAdjustedScale(targetScale), duration / Effects::GameSpeed()).SetUnscaled();
}

void ScaleLerpWithPunch::StartPunchNoScale() {
    // Sets the flag and tests its old value in one step. Further calls are ignored until the punch
    // has ended and `cooldownTime` has passed.
    if (std::exchange(isCooldownActive, true))
        return;
    // Hooked to the kill, so a punch that is cut short starts its cooldown too. Otherwise the flag
    // would stay set and block later punches.
    Effects::PunchTowards(transform, GetAdjustedScale(targetScale), duration).SetUnscaled().OnKill(this, [this] {
        StartCooldown();
    });
}

void ScaleLerpWithPunch::StartCooldown() {
    CallAfter(cooldownTime, [this] { ResetCooldown(); });
}

void ScaleLerpWithPunch::PulseOutwardsAndReturn(int loopCount) {
    if (std::exchange(isPulsing, true))
        return;
    const Vector3 rest = GetAdjustedScale(initialScale);
    // The peak comes from the present scale, but the rest from the initial one. Without screen
    // scaling, an object caught at 0.5 with an initial scale of 1 peaks at 0.6 and settles at 1.
    Effects::PulseAndWobble(transform, {GetAdjustedScale(transform->LocalScale() * 1.2f), rest, duration})
        .SetLoops(loopCount)
        .OnKill(this, [this, rest] {
            // A kill can come in mid-pulse, so the rest pose is set outright before another pulse
            // is let in.
            transform->SetRotation(initialRotation);
            transform->SetLocalScale(rest);
            isPulsing = false;
        });
}

void ScaleLerpWithPunch::ResetScale() {
    if (activeScaleTween)
        return;
    onResetScale.Invoke();
    // Switched off before the shrink begins, not when it ends.
    Effects::SetActive(Effects::Registered("UIContainerInputRaycastBlocker"), false);
    Shrink([this] { DeactivateParentOr(sceneObject); });
}

void ScaleLerpWithPunch::ResetScaleModalDialogueBubble(bool disableGameObject, Ref<SceneObject> targetGameObject) {
    if (activeScaleTween)
        return;
    // Captures its arguments by value, because it runs after this method has returned.
    Shrink([=, this] {
        if (disableGameObject)
            DeactivateParentOr(targetGameObject ? targetGameObject : sceneObject);
    });
}

void ScaleLerpWithPunch::Shrink(Tween::Callback onGone) {
    Log::Info("ScaleLerpWithPunch ResetScale: Resetting Dialogue Bubble Scale");
    activeScaleTween = Effects::ShrinkAway(transform).SetUnscaled().OnComplete(this, std::move(onGone));
}

// A parent takes precedence: `object` is deactivated only when the transform has none.
void ScaleLerpWithPunch::DeactivateParentOr(Ref<SceneObject> object) {
    (transform->Parent() ? transform->Parent()->sceneObject : object)->SetActive(false);
}

void ScaleLerpWithPunch::DeactivateDownArrow() {
    if (downArrowImage)
        downArrowImage->sceneObject->SetActive(false);
}

void ScaleLerpWithPunch::LerpOpacityToFull(float seconds) {
    if (!downArrowImage)
        return;
    // Made transparent before it is activated, so it does not flash up at its old opacity.
    downArrowImage->color.a = 0;
    downArrowImage->sceneObject->SetActive(true);
    LerpOpacity(1, seconds);
}

void ScaleLerpWithPunch::LerpOpacity(float targetOpacity, float seconds) {
    if (downArrowImage)
        Tweens::Fade(downArrowImage, targetOpacity, seconds).SetEase(Ease::Linear).SetUnscaled();
}

Vector3 ScaleLerpWithPunch::GetAdjustedScale(Vector3 scale) const {
    return scaleToScreenResolution ? scale * Effects::ScreenFactor() : scale;
}

void CandyColorAnimator::PlayAnim(const std::string& trigger) {
    for (const Ref<Animator>& animator : {candyAnimator, candyAnimatorSecondary}) {
        if (animator)
            animator->SetTrigger(trigger);
    }
}

void CandyColorAnimator::PlayRigidPunch(int loopCount) {
    if (!_scaleLerpWithPunch)
        return;
    // Looping is set before the systems play, and stays on after the pulse until
    // `SetParticleLoopState` is called with false.
    SetParticleLoopState(true);
    PlayParticleSystem();
    // Ignored while a pulse is running, though the particles above are played again all the same.
    _scaleLerpWithPunch->PulseOutwardsAndReturn(loopCount);
}

void CandyColorAnimator::SetParticleLoopState(bool shouldLoop) {
    for (const auto& system : _particleSystems) {
        if (system)
            system->loop = shouldLoop;
    }
}

void CandyColorAnimator::PlayParticleSystem() {
    for (const auto& system : _particleSystems) {
        if (system)
            system->Play();
    }
}
