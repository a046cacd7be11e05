#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Animator;
class Image;
class ParticleSystem;
} // namespace Engine

/// Pops its object in, punches it, pulses it, or shrinks it away: dialogue bubbles, cards, buttons, reel symbols.
class ScaleLerpWithPunch : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Grows from nothing to `targetScale`.
    void StartPunch();
    /// Swings out to `targetScale` and back; ignored until the last such punch has cooled down.
    void StartPunchNoScale();
    /// Ignored during a pulse.
    void PulseOutwardsAndReturn(int loopCount);
    // These two shrink the object away, unless it is growing or shrinking already.
    /// Also lifts the input blocker, and at the end deactivates the parent.
    void ResetScale();
    void ResetScaleModalDialogueBubble(bool disableGameObject, Ref<SceneObject> targetGameObject);

    void StartCooldown();
    void ResetCooldown() { isCooldownActive = false; }
    void DeactivateDownArrow();
    void LerpOpacityToFull(float seconds);
    void LerpOpacity(float targetOpacity, float seconds);
    Vector3 GetAdjustedScale(Vector3 scale) const;

    bool isSlotMachine = false; ///< Straightens up at every enabling.
    bool scaleToScreenResolution = false;
    Ref<Image> downArrowImage;
    Vector3 targetScale{1, 1, 1};
    float duration = 1;
    float cooldownTime = 0.02f;
    Event<> onStartPunch;
    Event<> onResetScale;
    FIELDS(isSlotMachine, scaleToScreenResolution, downArrowImage, targetScale, duration, cooldownTime, onStartPunch,
           onResetScale)

private:
    void Shrink(Tween::Callback onGone);
    void DeactivateParentOr(Ref<SceneObject> object);

    Vector3 initialScale{1, 1, 1};
    Quaternion initialRotation;
    bool isCooldownActive = false;
    bool isPulsing = false;
    Tween activeScaleTween;
};

/// A gem icon that pulses among its particles.
class CandyColorAnimator : public Component {
public:
    void PlayAnim(const std::string& trigger);
    void PlayRigidPunch(int loopCount);
    void SetParticleLoopState(bool shouldLoop);
    void PlayParticleSystem();

    Ref<Animator> candyAnimator;
    Ref<Animator> candyAnimatorSecondary;
    Ref<ScaleLerpWithPunch> _scaleLerpWithPunch;
    std::vector<Ref<ParticleSystem>> _particleSystems;
    FIELDS(candyAnimator, candyAnimatorSecondary, _scaleLerpWithPunch, _particleSystems)
};
