#pragma once

#include "engine/tween/ease.h"
#include "game/core/prelude.h"

// The paths of flying icons ("doobers"). Points are local to the canvas they fly on: its centre is the origin.

ENUM(MovementStyle, Linear, Bezier, EaseIn, EaseOut, SmoothStep, Concave, JHook, Explode, Falling, Firework, Parabolic,
     ParabolicHigh, ParabolicLow, Arc);

struct DooberMovementData {
    Vector2 startPos;
    Vector2 targetPos;
    MovementStyle movementStyle = MovementStyle::Linear;
    Vector2 controlPoint;  ///< Also the low point of `Falling` and the launch point of `Firework`.
    Vector2 controlPoint2; ///< `JHook` only; while it is zero, both points are worked out.
    float speedMultiplier = 1;
    float movementDuration = 1; ///< Seconds, before the multiplier.

    float Pace() const { return speedMultiplier > 0 ? speedMultiplier : 1; }
};

namespace DooberMovementCalculator {

// Beyond 0 and 1 these two run on along their curve.
template <class Point>
Point CalculateQuadraticBezierPoint(float t, Point p0, Point p1, Point p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}
template <class Point>
Point CalculateCubicBezierPoint(float t, Point p0, Point p1, Point p2, Point p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

/// The two control points of a path that dives from `start` and swings up to `end`.
std::pair<Vector2, Vector2> CalculateJHookPoints(Vector2 start, Vector2 end, float canvasHeight);
/// A random point near the middle of the way, inside the canvas's margin.
Vector2 CalculateLocalControlPoint(Vector2 start, Vector2 end, Vector2 canvasSize, float screenMarginFactor,
                                   float maxOffsetFactor);
/// Each axis has a margin of `marginFactor` times its own length.
Vector2 ClampToMargin(Vector2 position, Vector2 canvasSize, float marginFactor);
Vector2 CalculateParabolicControlPoint(Vector2 start, Vector2 end, float heightMultiplier, Vector2 canvasSize);
Vector2 CalculateArcControlPoint(Vector2 start, Vector2 end, float arcHeight);

} // namespace DooberMovementCalculator

namespace DooberMovementInterpolator {

Vector2 GetInterpolatedPosition(const DooberMovementData& path, float normalizedTime, Vector2 canvasSize);
/// The easing that stands for a style when a tween moves the icon.
Ease GetTweenEase(MovementStyle style);

DooberMovementData CreateLinearMovement(Vector2 start, Vector2 target, float duration);
DooberMovementData CreateBezierMovement(Vector2 start, Vector2 target, Vector2 controlPoint, float duration);
DooberMovementData CreateJHookMovement(Vector2 start, Vector2 target, float canvasHeight, float duration);
DooberMovementData CreateParabolicMovement(Vector2 start, Vector2 target, Vector2 canvasSize, MovementStyle arcStyle,
                                           float duration);

} // namespace DooberMovementInterpolator

/// For callers that hold screen points.
namespace Brisquay::Scripts::Helpers::DooberMovementHelper {

/// `CalculateLocalControlPoint`, from screen points and to one.
Vector2 CalculateControlPoint(const RectTransform& canvasRect, Vector2 start, Vector2 end, float screenMarginFactor,
                              float maxOffsetFactor);
/// Both axes have the margin of the width.
Vector2 ClampToMargin(Vector2 position, Vector2 canvasSize, float screenMarginFactor);

} // namespace Brisquay::Scripts::Helpers::DooberMovementHelper
