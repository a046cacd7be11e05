#pragma once

#include "engine/tween/tween_state.h"
#include "engine/tween/tweens.h"

namespace Engine {

TweenShape PathShape(std::vector<Vector3> points, PathType type);
TweenShape JumpShape(float height, int jumps);

/// These two lay out the turning points in `points`, in place of what it held.
void PunchPoints(Vector3 punch, float seconds, PunchOptions options, std::vector<SwingPoint>& points);
void ShakePoints(Vector3 strength, float seconds, ShakeOptions options, std::vector<SwingPoint>& points);
Vector3 SwingOffset(const std::vector<SwingPoint>& points, float fraction, Ease ease);

} // namespace Engine
