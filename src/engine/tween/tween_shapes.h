#pragma once

#include "engine/tween/tween_state.h"
#include "engine/tween/tweens.h"

namespace Engine {

TweenShape PathShape(std::vector<Vector3> points, PathType type);
TweenShape JumpShape(float height, int jumps);

/// A turning point of a punch or a shake.
struct SwingPoint {
    float fraction; ///< Of the tween's time.
    Vector3 offset;
};

std::vector<SwingPoint> PunchPoints(Vector3 punch, float seconds, PunchOptions options);
std::vector<SwingPoint> ShakePoints(Vector3 strength, float seconds, ShakeOptions options);
Vector3 SwingOffset(const std::vector<SwingPoint>& points, float fraction, Ease ease);

} // namespace Engine
