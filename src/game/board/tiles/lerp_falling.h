#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
}

/// A tile's landing, and the pulse that points out a hint. It moves its own object in local space, so it belongs on
/// a child of the tile, where it plays on top of the board's tweens.
class LerpFalling : public Component {
public:
    NESTED_ENUM(AnimationType, Punch, Move, Jump);

    /// `onComplete` is not called on an inactive object, nor when the landing ends in bounces.
    void PunchFall(std::function<void()> onComplete, bool includeScalePunch);
    void PunchFallWithScale() { PunchFall(nullptr, true); }
    void PunchFallOnly() { PunchFall(nullptr, false); }
    void PunchFallWithBounces();
    void StartMultipleBounces();
    /// At most once in `punchScaleCooldown`.
    void PunchScale();

    FIELDS(punchDistance, duration, elasticity, vibrato, punchScaleMultiplier, punchScaleDuration, punchScaleCooldown,
           punchScaleEaseType, useMultipleBounce, numberOfBounces, bounceDuration, bounceDistance,
           bounceReductionFactor, bounceDurationReductionFactor, animationType, easeType, useFlashEffect, flashColor,
           flashCount, useUnscaledTime)

    AnimationType animationType = AnimationType::Punch;
    float punchDistance = 0.3f;
    float duration = 0.2f;
    float elasticity = 1.2f;
    int vibrato = 1;
    Ease easeType = Ease::OutQuad;
    bool useUnscaledTime = true;

    float punchScaleMultiplier = 1.2f;
    float punchScaleDuration = 0.2f;
    float punchScaleCooldown = 1;
    Ease punchScaleEaseType = Ease::InOutBounce;

    bool useMultipleBounce = false;
    int numberOfBounces = 2;
    float bounceDuration = 0.1f;
    float bounceDistance = 0.15f;
    float bounceReductionFactor = 0.5f;
    float bounceDurationReductionFactor = 0.7f;

    bool useFlashEffect = true;
    Color flashColor = Color::White;
    int flashCount = 2;

private:
    void Awake() override;
    void OnDisable() override;

    /// Gives the share of `duration` after which the scale punch begins.
    float AppendMovement(const Sequence& sequence) const;
    void InsertFlashes(const Sequence& sequence) const;
    void PlayScalePunch();
    void Restore();

    Vector3 originalLocalPosition;
    Vector3 originalScale;
    Color originalColor;
    Ref<SpriteRenderer> spriteRenderer;
    Sequence activeSequence;
    double cooldownEndsAt = 0;
};
