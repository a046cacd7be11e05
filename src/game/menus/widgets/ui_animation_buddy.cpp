/*
 * Moves a size, position, colour or scale between two configured ends, with all four handled as a
 * Vector4 so that one routine serves them all. ValueAt gives an end, Read the present value, and
 * Write applies a value to the right property. The Force methods jump to one end and wait before
 * animating to the other, while the Start and Stop methods set out from wherever the value is now.
 * Moving to a world position is a separate routine with its own handle.
 */
#include "game/menus/widgets/ui_animation_buddy.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(UIAnimationBuddy);
REGISTER_CALLABLE(UIAnimationBuddy, ForceStart);
REGISTER_CALLABLE(UIAnimationBuddy, ForceEnd);
REGISTER_CALLABLE(UIAnimationBuddy, StartAnimation);
REGISTER_CALLABLE(UIAnimationBuddy, StopAnimation);
REGISTER_CALLABLE(UIAnimationBuddy, SetToInitialState);
REGISTER_CALLABLE(UIAnimationBuddy, SetToTargetState);
REGISTER_CALLABLE(UIAnimationBuddy, SetTargetColorAlpha);

void UIAnimationBuddy::OnEnable() {
    SetToInitialState();
    // With both flags set, the animation to the target wins.
    if (animateToTargetOnEnable)
        ForceStart();
    else if (animateToInitialOnEnable)
        ForceEnd();
}

void UIAnimationBuddy::ForceStart() {
    SetToInitialState();
    // The waiting routine has a handle of its own, because it restarts the animation handle when
    // its delay is over.
    RestartRoutine(delay, AnimateAfterDelay(End::Target));
}

void UIAnimationBuddy::ForceEnd() {
    SetToTargetState();
    RestartRoutine(delay, AnimateAfterDelay(End::Initial));
}

void UIAnimationBuddy::SetTargetColorAlpha(float alpha) {
    if (animationType != AnimationType::ColorFade || !targetImage)
        return;
    targetColor.a = Clamp01(alpha);
    // Writes the whole target colour to the image at once, so a fade under way is seen to jump to
    // it.
    targetImage->color = targetColor;
}

void UIAnimationBuddy::MoveTowardsGameObject(Ref<SceneObject> target, float speed) {
    // The position is read once, so a target that moves later is not followed.
    MoveTowardsPosition(target->transform->Position(), speed);
}

Vector4 UIAnimationBuddy::ValueAt(End end) const {
    const bool isTarget = end == End::Target;
    switch (animationType) {
    case AnimationType::Size: return {isTarget ? targetSize : initialSize, 0, 0};
    case AnimationType::Position: return {isTarget ? targetPosition : initialPosition, 0, 0};
    case AnimationType::ColorFade: return (isTarget ? targetColor : initialColor).ToVector();
    default: return {isTarget ? targetScale : initialScale, 0};
    }
}

Vector4 UIAnimationBuddy::Read() const {
    switch (animationType) {
    case AnimationType::Size: return {GetRect()->SizeDelta(), 0, 0};
    case AnimationType::Position: return {GetRect()->AnchoredPosition(), 0, 0};
    case AnimationType::ColorFade: return (targetImage ? targetImage->color : initialColor).ToVector();
    default: return {transform->LocalScale(), 0};
    }
}

void UIAnimationBuddy::Write(Vector4 value) {
    if (animationType == AnimationType::Size)
        GetRect()->SetSizeDelta(value);
    else if (animationType == AnimationType::Position)
        GetRect()->SetAnchoredPosition(value);
    else if (animationType == AnimationType::Scale)
        transform->SetLocalScale(Vector3(value));
    else if (targetImage)
        targetImage->color = {value.r, value.g, value.b, value.a};
}

float UIAnimationBuddy::DurationTo(End end) const {
    const bool isProportional = animationType == AnimationType::Size || animationType == AnimationType::Position;
    const float wholeWay = Distance(ValueAt(End::Initial), ValueAt(End::Target));
    if (!isProportional)
        return maxDuration;
    // A size of 125 by 125 between 100 and 150 has half the way left, so it takes half of
    // maxDuration. Equal ends give 0, which avoids a division by zero and makes Animate write the
    // end at once.
    return wholeWay > 0 ? maxDuration * Distance(Read(), ValueAt(end)) / wholeWay : 0;
}

float UIAnimationBuddy::Eased(float t) const {
    switch (easingType) {
    case EasingType::Cubic: return SmoothStep(0, 1, t);
    case EasingType::Sine: return std::sin(t * Pi / 2);
    case EasingType::Quad: return t * t;
    default: return t;
    }
}

Routine UIAnimationBuddy::Animate(End end) {
    const Vector4 from = Read();
    const Vector4 to = ValueAt(end);
    const float duration = DurationTo(end);
    for (float elapsed = 0; elapsed < duration;) {
        // Unscaled time keeps the animation running while game time is stopped.
        elapsed += Time::UnscaledDelta();
        Write(LerpUnclamped(from, to, Eased(elapsed / duration)));
        co_await NextFrame();
    }
    // The last step may pass the end: 0.52 s of 0.5 gives t = 1.04. The exact value is written
    // before listeners are told.
    Write(to);
    (end == End::Target ? onStartComplete : onStopComplete).Invoke();
}

Routine UIAnimationBuddy::AnimateAfterDelay(End end) {
    co_await RealSeconds(delayDuration);
    RestartRoutine(animation, Animate(end));
}

Routine UIAnimationBuddy::MoveCenterTo(Vector3 point, float speed) {
    constexpr float CloseEnough = 0.01f;
    // Position() is the pivot, which need not be the middle. With the pivot on the left edge of a
    // rectangle 100 world units wide, the offset is 50, so the pivot is sent 50 short of the
    // point. It is measured once, for an unchanging size and scale.
    const Vector3 centerOffset =
        transform->TransformPoint({GetRect()->LocalRect().Center(), 0}) - transform->Position();
    const Vector3 destination = point - centerOffset;
    while (Distance(transform->Position(), destination) > CloseEnough) {
        transform->SetPosition(MoveTowards(transform->Position(), destination, speed * Time::Delta()));
        co_await NextFrame();
    }
    transform->SetPosition(destination);
}

} // namespace Tarv
