/*
 * Starts the tweens that change a property of a component. Each function pairs a property with a
 * target of the class that property casts to, then reaches Drive, which takes a TweenState and
 * fills in what to change and where to end. To is enough for a plain change; Turn adds the choice
 * of direction, Shaped a path or jumps, and Swing the turning points of a punch or shake. The
 * start value is not set here, and the returned handle can still change the options.
 */
#include "engine/render/image.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_shapes.h"
#include "engine/tween/tween_state.h"
#include "engine/tween/tweens.h"

namespace Engine {
namespace {

template <class T>
TweenState& Drive(const Ref<T>& target, const TweenProperty& property, Vector4 to, float seconds) {
    TweenState& state = TweenState::Create(seconds);
    state.subject = target.Get();
    // Both start as the changed object. Tween::SetTarget may later file the tween under another,
    // and leaves subjectHandle as it is.
    state.target = state.subjectHandle = target.GetHandle();
    // Only the address is kept, so the property has to outlive the tween, as the constants in
    // Properties do.
    state.property = &property;
    state.to = to;
    return state;
}

template <class T, class Value>
Tween To(const Ref<T>& target, const TweenProperty& property, Value to, float seconds) {
    // The type of `to` picks the Pack overload. A lone float fills all four places, and the axis
    // and number properties write back the first.
    return Drive(target, property, Pack(to), seconds).ToTween();
}

Tween Turn(Ref<Transform> target, const TweenProperty& property, Vector3 degrees, float seconds, RotateMode mode) {
    TweenState& state = Drive(target, property, Pack(degrees), seconds);
    state.turnsShortWay = mode == RotateMode::Shortest;
    return state.ToTween();
}

Tween Shaped(Ref<Transform> target, const TweenProperty& property, Vector3 to, float seconds, TweenShape shape) {
    TweenState& state = Drive(target, property, Pack(to), seconds);
    state.Details().shape = std::move(shape);
    return state.ToTween();
}

/// `layOut` fills in the turning points.
template <class LayOut>
Tween Swing(Ref<Transform> target, const TweenProperty& property, float seconds, LayOut layOut) {
    // The end value stays 0 because the shape below ignores it: a swing is an offset from the
    // start.
    TweenState& state = Drive(target, property, Vector4(0), seconds);
    state.easesInShape = true;
    TweenDetails& details = state.Details();
    // Runs before this function returns and is not kept, which is why the callers' lambdas may
    // capture their parameters by reference.
    layOut(details.swings);
    // Small enough to be held without a block of its own.
    details.shape = [&state](Vector4 from, Vector4, float fraction) {
        // The ease is read from the state at each call, so a SetEase on the returned handle still
        // takes effect. The state is captured by reference and must stay at its address while the
        // shape can run. An offset of 0.5 on a start of 2 gives 2.5.
        return from + Pack(SwingOffset(state.details->swings, fraction, state.ease));
    };
    return state.ToTween();
}

} // namespace

Tween Tweens::Move(Ref<Transform> target, Vector3 to, float seconds) {
    return To(target, Properties::Position, to, seconds);
}

Tween Tweens::MoveX(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::PositionX, to, seconds);
}

Tween Tweens::MoveY(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::PositionY, to, seconds);
}

Tween Tweens::LocalMove(Ref<Transform> target, Vector3 to, float seconds) {
    return To(target, Properties::LocalPosition, to, seconds);
}

Tween Tweens::LocalMoveX(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::LocalPositionX, to, seconds);
}

Tween Tweens::LocalMoveY(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::LocalPositionY, to, seconds);
}

Tween Tweens::AnchoredMove(Ref<RectTransform> target, Vector2 to, float seconds) {
    return To(target, Properties::AnchoredPosition, to, seconds);
}

Tween Tweens::AnchoredMoveX(Ref<RectTransform> target, float to, float seconds) {
    return To(target, Properties::AnchoredPositionX, to, seconds);
}

Tween Tweens::AnchoredMoveY(Ref<RectTransform> target, float to, float seconds) {
    return To(target, Properties::AnchoredPositionY, to, seconds);
}

Tween Tweens::Scale(Ref<Transform> target, Vector3 to, float seconds) {
    return To(target, Properties::Scale, to, seconds);
}

Tween Tweens::ScaleX(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::ScaleX, to, seconds);
}

Tween Tweens::ScaleY(Ref<Transform> target, float to, float seconds) {
    return To(target, Properties::ScaleY, to, seconds);
}

Tween Tweens::Scale(Ref<Transform> target, float to, float seconds) {
    return Scale(target, Vector3(to), seconds);
}

Tween Tweens::Size(Ref<RectTransform> target, Vector2 to, float seconds) {
    return To(target, Properties::Size, to, seconds);
}

Tween Tweens::Path(Ref<Transform> target, std::vector<Vector3> points, float seconds, PathType type) {
    // The course is in the points held by the shape, so the end value is left at 0.
    return Shaped(target, Properties::Position, {}, seconds, PathShape(std::move(points), type));
}

Tween Tweens::Jump(Ref<Transform> target, Vector3 to, float height, int jumps, float seconds) {
    // Linear replaces the ease a new tween starts with, so that time runs evenly through the hops.
    // A SetEase on the result replaces it in turn.
    return Shaped(target, Properties::Position, to, seconds, JumpShape(height, jumps)).SetEase(Ease::Linear);
}

Tween Tweens::Rotate(Ref<Transform> target, Vector3 degrees, float seconds, RotateMode mode) {
    return Turn(target, Properties::Angles, degrees, seconds, mode);
}

Tween Tweens::LocalPath(Ref<Transform> target, std::vector<Vector3> points, float seconds, PathType type) {
    return Shaped(target, Properties::LocalPosition, {}, seconds, PathShape(std::move(points), type));
}

Tween Tweens::LocalJump(Ref<Transform> target, Vector3 to, float height, int jumps, float seconds) {
    return Shaped(target, Properties::LocalPosition, to, seconds, JumpShape(height, jumps)).SetEase(Ease::Linear);
}

Tween Tweens::LocalRotate(Ref<Transform> target, Vector3 degrees, float seconds, RotateMode mode) {
    return Turn(target, Properties::LocalAngles, degrees, seconds, mode);
}

Tween Tweens::PunchPosition(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options) {
    // The length goes both to the tween and to the laying out of the points. A later SetDuration
    // changes the first only, so the points stay as laid out for the old length.
    return Swing(target, Properties::LocalPosition, seconds,
                 [&](std::vector<SwingPoint>& points) { PunchPoints(punch, seconds, options, points); });
}

Tween Tweens::PunchScale(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options) {
    // The offset is added to the scale, not multiplied: 0.2 takes a scale of 2 to 2.2.
    return Swing(target, Properties::Scale, seconds,
                 [&](std::vector<SwingPoint>& points) { PunchPoints(punch, seconds, options, points); });
}

Tween Tweens::PunchRotation(Ref<Transform> target, Vector3 punch, float seconds, PunchOptions options) {
    return Swing(target, Properties::LocalAngles, seconds,
                 [&](std::vector<SwingPoint>& points) { PunchPoints(punch, seconds, options, points); });
}

Tween Tweens::ShakePosition(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options) {
    // This writes the same local position as LocalMove and PunchPosition, so two of them at once
    // on one target overwrite each other.
    return Swing(target, Properties::LocalPosition, seconds,
                 [&](std::vector<SwingPoint>& points) { ShakePoints(strength, seconds, options, points); });
}

Tween Tweens::ShakeScale(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options) {
    return Swing(target, Properties::Scale, seconds,
                 [&](std::vector<SwingPoint>& points) { ShakePoints(strength, seconds, options, points); });
}

Tween Tweens::ShakeRotation(Ref<Transform> target, Vector3 strength, float seconds, ShakeOptions options) {
    return Swing(target, Properties::LocalAngles, seconds,
                 [&](std::vector<SwingPoint>& points) { ShakePoints(strength, seconds, options, points); });
}

Tween Tweens::Tint(Ref<Renderer> target, Color to, float seconds) {
    return To(target, Properties::Tint, to, seconds);
}

Tween Tweens::Fade(Ref<Renderer> target, float alpha, float seconds) {
    return To(target, Properties::Alpha, alpha, seconds);
}

Tween Tweens::Fade(Ref<CanvasGroup> target, float alpha, float seconds) {
    return To(target, Properties::GroupAlpha, alpha, seconds);
}

Tween Tweens::Fill(Ref<Image> target, float to, float seconds) {
    // The amount goes in as given, with no clamp here.
    return To(target, Properties::Fill, to, seconds);
}

} // namespace Engine
