/*
 * Plays a short landing movement, with optional flashes, scale pulse and bounces, and brings the
 * object back to the pose it had in Awake. PunchFall builds one sequence from AppendMovement and
 * InsertFlashes and keeps it in activeSequence, so that a new landing can stop the previous one.
 * The scale pulse and the bounces are started from callbacks and run on tweens of their own.
 * Restore ends a landing, and OnDisable uses it too.
 */
#include "game/board/tiles/lerp_falling.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"

REGISTER_COMPONENT(LerpFalling);

// What is read here is the rest pose for the object's whole life, so nothing may have moved,
// scaled or tinted it before.
void LerpFalling::Awake() {
    originalLocalPosition = transform->LocalPosition();
    originalScale = transform->LocalScale();
    spriteRenderer = GetComponentInChildren<SpriteRenderer>();
    if (spriteRenderer)
        originalColor = spriteRenderer->color;
}

// Tweens are stopped before Restore, or they could move the object out of its rest pose again.
// Killing activeSequence alone is not enough, because the scale pulse is not part of it. With the
// cooldown cleared, a tile that is enabled again can pulse at once.
void LerpFalling::OnDisable() {
    activeSequence.Kill();
    Tweens::Kill(transform);
    cooldownEndsAt = 0;
    Restore();
}

void LerpFalling::Restore() {
    transform->SetLocalPosition(originalLocalPosition);
    transform->SetLocalScale(originalScale);
    if (spriteRenderer)
        spriteRenderer->color = originalColor;
}

void LerpFalling::PunchFall(std::function<void()> onComplete, bool includeScalePunch) {
    activeSequence.Kill();
    if (!sceneObject->IsActive())
        return;
    activeSequence = Tweens::Sequence();
    activeSequence.SetUnscaled(useUnscaledTime);
    // With a duration of 0.2 the pulse starts at 0.05 s for Punch, 0.1 s for Move, which is its
    // lowest point, and 0.15 s for Jump.
    const float scalePunchAt = duration * AppendMovement(activeSequence);
    InsertFlashes(activeSequence);
    if (includeScalePunch)
        activeSequence.InsertCallback(scalePunchAt, this, [this] { PlayScalePunch(); });

    // The bounces run Restore at their own end, so this sequence gets no completion handler.
    if (useMultipleBounce) {
        activeSequence.AppendCallback(this, [this] { StartMultipleBounces(); });
        return;
    }
    activeSequence.OnComplete(this, [this, onComplete] {
        Restore();
        if (onComplete)
            onComplete();
    });
}

float LerpFalling::AppendMovement(const Sequence& sequence) const {
    switch (animationType) {
    case AnimationType::Punch:
        sequence.Append(Tweens::PunchPosition(transform, {0, -punchDistance, 0}, duration, {vibrato, elasticity}));
        return 0.25f;
    case AnimationType::Move:
        for (const float y : {transform->LocalPosition().y - punchDistance, originalLocalPosition.y})
            sequence.Append(Tweens::LocalMoveY(transform, y, duration / 2).SetEase(easeType));
        return 0.5f;
    case AnimationType::Jump:
        sequence.Append(
            Tweens::LocalJump(transform, originalLocalPosition, punchDistance, 1, duration).SetEase(easeType));
        return 0.75f;
    }
    return 0;
}

void LerpFalling::InsertFlashes(const Sequence& sequence) const {
    // A flashCount of 2 gives 4 steps of 0.05 s in a 0.2 s landing: flash, original, flash,
    // original. The even number makes the last step end on the original colour.
    const int steps = useFlashEffect && spriteRenderer ? 2 * flashCount : 0;
    for (int step = 0; step < steps; ++step) {
        const float seconds = duration / static_cast<float>(steps);
        const Color to = step % 2 == 0 ? flashColor : originalColor;
        sequence.Insert(seconds * static_cast<float>(step),
                        Tweens::Tint(spriteRenderer, to, seconds).SetEase(easeType));
    }
}

void LerpFalling::PlayScalePunch() {
    const float half = punchScaleDuration / 2;
    // Grows from the current scale but returns to originalScale, so a pulse that starts while the
    // object is already enlarged still ends at rest size.
    Tweens::Scale(transform, transform->LocalScale() * punchScaleMultiplier, half)
        .SetEase(punchScaleEaseType)
        .OnComplete(this, [this, half] { Tweens::Scale(transform, originalScale, half).SetEase(punchScaleEaseType); });
}

void LerpFalling::PunchFallWithBounces() {
    // PunchFall reads the flag before it returns, so it can be put back while the landing still
    // plays.
    const bool previous = std::exchange(useMultipleBounce, true);
    PunchFallWithScale();
    useMultipleBounce = previous;
}

void LerpFalling::StartMultipleBounces() {
    const Sequence bounces = Tweens::Sequence();
    float depth = bounceDistance;
    float seconds = bounceDuration;
    // With the defaults the first bounce dips 0.15 and takes 0.1 s each way, the second 0.075 and
    // 0.07 s, about 0.34 s together.
    for (int bounce = 0; bounce < numberOfBounces; ++bounce) {
        bounces.Append(Tweens::LocalMoveY(transform, originalLocalPosition.y - depth, seconds).SetEase(Ease::InQuad));
        bounces.Append(Tweens::LocalMoveY(transform, originalLocalPosition.y, seconds).SetEase(Ease::OutQuad));
        depth *= bounceReductionFactor;
        seconds *= bounceDurationReductionFactor;
    }
    bounces.SetUnscaled(useUnscaledTime).OnComplete(this, [this] { Restore(); });
}

void LerpFalling::PunchScale() {
    if (Time::Now() < cooldownEndsAt)
        return;
    if (sceneObject->IsActive())
        cooldownEndsAt = Time::Now() + punchScaleCooldown;
    PlayScalePunch();
}
