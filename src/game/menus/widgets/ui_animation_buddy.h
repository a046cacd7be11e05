#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
}

namespace Tarv {

/// Animates one property of its rectangle between an initial and a target value, in real time.
class UIAnimationBuddy : public Component {
    FIELDS(animationType, easingType, initialSize, targetSize, initialPosition, targetPosition, targetImage,
           initialColor, targetColor, initialScale, targetScale, maxDuration, delayDuration, animateToTargetOnEnable,
           animateToInitialOnEnable, onStartComplete, onStopComplete)

public:
    NESTED_ENUM(AnimationType, Size, Position, ColorFade, Scale);
    NESTED_ENUM(EasingType, Linear, Cubic, Sine, Quad);

    // Each jumps to one end, and after the delay animates to the other.
    void ForceStart();
    void ForceEnd();
    // From the present value: to the target, and back to the initial one.
    void StartAnimation() { RestartRoutine(animation, Animate(End::Target)); }
    void StopAnimation() { RestartRoutine(animation, Animate(End::Initial)); }
    void SetToInitialState() { Write(ValueAt(End::Initial)); }
    void SetToTargetState() { Write(ValueAt(End::Target)); }
    void SetTargetColorAlpha(float alpha);
    /// `speed` is world units per game second.
    void MoveTowardsGameObject(Ref<SceneObject> target, float speed);
    void MoveTowardsPosition(Vector3 point, float speed) { RestartRoutine(move, MoveCenterTo(point, speed)); }

    void OnEnable() override;
    void OnDisable() override { SetToInitialState(); }

    AnimationType animationType = AnimationType::Size;
    EasingType easingType = EasingType::Linear;
    Vector2 initialSize{100, 100}, targetSize{150, 150};
    Vector2 initialPosition{0, 0}, targetPosition{0, 0};
    Ref<Image> targetImage;
    Color initialColor = Color::White, targetColor = Color::Black;
    Vector3 initialScale{1}, targetScale{1.5f};
    float maxDuration = 1; ///< A size or position that starts part of the way takes less.
    float delayDuration = 0.5f;
    bool animateToTargetOnEnable = false;
    bool animateToInitialOnEnable = false;
    Event<> onStartComplete, onStopComplete;

private:
    enum class End { Initial, Target };

    // Whichever property is animated, as a vector.
    Vector4 ValueAt(End end) const;
    Vector4 Read() const;
    void Write(Vector4 value);

    float DurationTo(End end) const;
    float Eased(float t) const;
    Routine Animate(End end);
    Routine AnimateAfterDelay(End end);
    Routine MoveCenterTo(Vector3 point, float speed);

    RoutineHandle animation, delay, move;
};

} // namespace Tarv
