/*
 * Works out where a flying icon is at a moment t of its flight, from its start, its target and a
 * movement style. The Create functions fill a DooberMovementData, and GetInterpolatedPosition then
 * picks a formula by the style in it; nothing is remembered between calls. Bent paths take their
 * control points from the calculator functions. GetTweenEase serves callers that let a tween do
 * the moving instead.
 */
#include "game/flyins/flight_paths.h"

#include "engine/render/camera.h"
#include "engine/render/canvas.h"

using namespace DooberMovementCalculator;
namespace DooberMovementHelper = Brisquay::Scripts::Helpers::DooberMovementHelper;

namespace {

// Fractions of the canvas's height.
constexpr float JHookFloor = -0.6f;
constexpr float ArcHeight = 0.2f;
constexpr float ConcaveBump = 0.1f;
constexpr float FireworkSag = 0.8f;
constexpr float LowestParabola = 0.1f;
constexpr float HighestParabola = 0.4f;

// Fractions of the distance flown.
constexpr float JHookDive = 0.75f;
constexpr float JHookRise = 0.1f;
constexpr float ParabolaHeight = 0.3f;

Vector2 Midpoint(Vector2 a, Vector2 b) {
    return (a + b) / 2.0f;
}

// The origin is the canvas's centre, so each limit is half the size less the margin: a width of
// 1000 with a margin of 100 keeps x within -400 and 400. The margin must stay below half the size,
// or the limits cross.
Vector2 ClampInside(Vector2 point, Vector2 canvasSize, Vector2 margin) {
    const Vector2 reach = canvasSize / 2.0f - margin;
    return {Clamp(point.x, -reach.x, reach.x), Clamp(point.y, -reach.y, reach.y)};
}

// The shorter inner side sets the reach for both axes. A 1000 by 2000 canvas with a margin factor
// of 0.1 leaves 800 by 1800, and an offset factor of 0.25 then gives -200 to 200.
Vector2 RandomControlOffset(Vector2 canvasSize, float screenMarginFactor, float maxOffsetFactor) {
    const Vector2 inner = canvasSize - 2 * canvasSize.x * screenMarginFactor;
    const float reach = std::min(inner.x, inner.y) * maxOffsetFactor;
    return {Random::Range(-reach, reach), Random::Range(-reach, reach)};
}

float Smooth(float t) {
    return SmoothStep(0, 1, t);
}

// Past 1 this turns back: 0.5 gives 0.75, and so does 1.5. The EaseOut case clamps t first for
// that reason.
float SlowingDown(float t) {
    return 1 - (1 - t) * (1 - t);
}

Vector2 ArchControlPoint(Vector2 start, Vector2 end, MovementStyle style, Vector2 canvasSize) {
    if (style == MovementStyle::Arc)
        return CalculateArcControlPoint(start, end, ArcHeight * canvasSize.y);
    const float height = style == MovementStyle::ParabolicHigh ? 1.5f : style == MovementStyle::ParabolicLow ? 0.5f : 1;
    return CalculateParabolicControlPoint(start, end, height, canvasSize);
}

Vector2 CalculateJHookMovement(const DooberMovementData& path, float t, float canvasHeight) {
    // Only the second point is tested, and against a tiny length rather than exact zero. A path
    // made without CreateJHookMovement still dives, but its points are worked out on every call.
    const bool hasPoints = SquaredLength(path.controlPoint2) >= 1e-10f;
    const auto [first, second] = hasPoints ? std::pair(path.controlPoint, path.controlPoint2)
                                           : CalculateJHookPoints(path.startPos, path.targetPos, canvasHeight);
    return CalculateCubicBezierPoint(t * path.Pace(), path.startPos, first, second, path.targetPos);
}

// Two legs that meet at controlPoint. The first slows to a halt there and the second starts from
// rest, so the change of direction at t = 0.5 shows no jerk.
Vector2 CalculateFallingMovement(const DooberMovementData& path, float t) {
    if (t < 0.5f)
        return Lerp(path.startPos, path.controlPoint, SlowingDown(2 * t));
    return Lerp(path.controlPoint, path.targetPos, Smooth(2 * t - 1));
}

// The icon rises from controlPoint to startPos, which is the middle of this flight and not its
// beginning. In the second half the point it leaves from sinks with the square of fall while the
// blend moves on to the target. The sag is zero at fall = 0, so the halves join at startPos, and
// at fall = 1 the blend has left it behind.
Vector2 CalculateFireworkMovement(const DooberMovementData& path, float t, float canvasHeight) {
    if (t < 0.5f)
        return Lerp(path.controlPoint, path.startPos, std::sin(t * Pi));
    const float fall = 2 * t - 1;
    const Vector2 sagging = path.startPos - Vector2(0, canvasHeight * fall * fall * FireworkSag);
    return Lerp(sagging, path.targetPos, Smooth(fall));
}

} // namespace

namespace DooberMovementCalculator {

std::pair<Vector2, Vector2> CalculateJHookPoints(Vector2 start, Vector2 end, float canvasHeight) {
    const float distance = Distance(start, end);
    // Down is negative, so the larger value is the shallower dive. From y = 0 over a distance of
    // 1000 on a canvas 1000 high, -750 is raised to -600, and the second point lies at -500.
    const float bottom = std::max(start.y - JHookDive * distance, JHookFloor * canvasHeight);
    return {{start.x, bottom}, {Midpoint(start, end).x, bottom + JHookRise * distance}};
}

Vector2 CalculateLocalControlPoint(Vector2 start, Vector2 end, Vector2 canvasSize, float screenMarginFactor,
                                   float maxOffsetFactor) {
    const Vector2 point = Midpoint(start, end) + RandomControlOffset(canvasSize, screenMarginFactor, maxOffsetFactor);
    // The qualifier matters: the ClampToMargin of this namespace would measure the y margin by the
    // height, while RandomControlOffset measured it by the width.
    return DooberMovementHelper::ClampToMargin(point, canvasSize, screenMarginFactor);
}

Vector2 ClampToMargin(Vector2 position, Vector2 canvasSize, float marginFactor) {
    return ClampInside(position, canvasSize, canvasSize * marginFactor);
}

Vector2 CalculateParabolicControlPoint(Vector2 start, Vector2 end, float heightMultiplier, Vector2 canvasSize) {
    // A distance of 1000 gives 300 at a multiplier of 1. On a canvas 2000 high the limits are 200
    // and 800, so a multiplier of 0.5 gives 150 and is raised to 200.
    const float height = Distance(start, end) * ParabolaHeight * heightMultiplier;
    return CalculateArcControlPoint(start, end,
                                    Clamp(height, LowestParabola * canvasSize.y, HighestParabola * canvasSize.y));
}

// The curve climbs only halfway to its control point: an arcHeight of 400 lifts the middle of the
// path by 200.
Vector2 CalculateArcControlPoint(Vector2 start, Vector2 end, float arcHeight) {
    return Midpoint(start, end) + Vector2(0, arcHeight);
}

} // namespace DooberMovementCalculator

namespace DooberMovementInterpolator {

Vector2 GetInterpolatedPosition(const DooberMovementData& path, float t, Vector2 canvasSize) {
    const Vector2 start = path.startPos;
    const Vector2 target = path.targetPos;
    switch (path.movementStyle) {
    case MovementStyle::Linear: return Lerp(start, target, t);
    case MovementStyle::Bezier: return CalculateQuadraticBezierPoint(t, start, path.controlPoint, target);
    case MovementStyle::EaseIn:
    case MovementStyle::SmoothStep: return Lerp(start, target, Smooth(t));
    case MovementStyle::EaseOut: return Lerp(start, target, SlowingDown(Clamp01(t)));
    case MovementStyle::Concave:
        // The sine is zero at both ends, so the bump moves neither the start nor the target.
        return Lerp(start, target, SlowingDown(t)) + Vector2(0, std::sin(Pi * t) * ConcaveBump * canvasSize.y);
    case MovementStyle::JHook: return CalculateJHookMovement(path, t, canvasSize.y);
    case MovementStyle::Explode: return Lerp(start, target, t * t);
    case MovementStyle::Falling: return CalculateFallingMovement(path, t);
    case MovementStyle::Firework: return CalculateFireworkMovement(path, t, canvasSize.y);
    case MovementStyle::Parabolic:
    case MovementStyle::ParabolicHigh:
    case MovementStyle::ParabolicLow:
    case MovementStyle::Arc:
        // The control point is worked out anew for the canvas size passed in; the one stored in
        // the path is not read for these styles.
        return CalculateQuadraticBezierPoint(t, start, ArchControlPoint(start, target, path.movementStyle, canvasSize),
                                             target);
    }
    return start;
}

Ease GetTweenEase(MovementStyle style) {
    switch (style) {
    case MovementStyle::Linear: return Ease::Linear;
    case MovementStyle::EaseIn: return Ease::InQuad;
    case MovementStyle::EaseOut: return Ease::OutQuad;
    case MovementStyle::SmoothStep: return Ease::InOutQuad;
    case MovementStyle::Parabolic:
    case MovementStyle::ParabolicLow: return Ease::InOutSine;
    case MovementStyle::ParabolicHigh: return Ease::OutBounce;
    case MovementStyle::Arc: return Ease::InOutQuart;
    default: return Ease::InOutBack;
    }
}

DooberMovementData CreateLinearMovement(Vector2 start, Vector2 target, float duration) {
    return {.startPos = start, .targetPos = target, .movementDuration = duration};
}

DooberMovementData CreateBezierMovement(Vector2 start, Vector2 target, Vector2 controlPoint, float duration) {
    // These values go by position and must follow the field order of DooberMovementData. The 1 is
    // speedMultiplier; swapped with duration, it would still compile.
    return {start, target, MovementStyle::Bezier, controlPoint, {}, 1, duration};
}

DooberMovementData CreateJHookMovement(Vector2 start, Vector2 target, float canvasHeight, float duration) {
    const auto [first, second] = CalculateJHookPoints(start, target, canvasHeight);
    return {start, target, MovementStyle::JHook, first, second, 1, duration};
}

DooberMovementData CreateParabolicMovement(Vector2 start, Vector2 target, Vector2 canvasSize, MovementStyle arcStyle,
                                           float duration) {
    return {start, target, arcStyle, ArchControlPoint(start, target, arcStyle, canvasSize), {}, 1, duration};
}

} // namespace DooberMovementInterpolator

namespace Brisquay::Scripts::Helpers::DooberMovementHelper {

Vector2 CalculateControlPoint(const RectTransform& canvasRect, Vector2 start, Vector2 end, float screenMarginFactor,
                              float maxOffsetFactor) {
    const Vector2 size = canvasRect.Size();
    const Ref<Camera> camera = CameraOf(*canvasRect.sceneObject);
    const Vector2 onScreen = Midpoint(start, end) + RandomControlOffset(size, screenMarginFactor, maxOffsetFactor);
    // A screen point that cannot be mapped becomes the origin, the canvas's centre. The margin is
    // in canvas units, so the clamp has to come before the way back through world space to the
    // screen.
    const Vector2 local = ScreenToLocalPoint(canvasRect, onScreen, camera).value_or(Vector2());
    return WorldToScreenPoint(camera, canvasRect.TransformPoint({ClampToMargin(local, size, screenMarginFactor), 0}));
}

Vector2 ClampToMargin(Vector2 position, Vector2 canvasSize, float screenMarginFactor) {
    return ClampInside(position, canvasSize, Vector2(canvasSize.x * screenMarginFactor));
}

} // namespace Brisquay::Scripts::Helpers::DooberMovementHelper
