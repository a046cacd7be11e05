#pragma once

#include "engine/base/maths.h"
#include "engine/base/object.h"

namespace Engine {

/// How a tween or an animation reads and writes one value of a component. Every value travels as four floats.
struct TweenProperty {
    Vector4 (*read)(Object&) = nullptr;
    void (*write)(Object&, Vector4) = nullptr;
};

inline Vector4 Pack(float value) {
    return Vector4(value);
}
inline Vector4 Pack(Vector2 value) {
    return {value, 0, 0};
}
inline Vector4 Pack(Vector3 value) {
    return {value, 0};
}
inline Vector4 Pack(Color value) {
    return value.ToVector();
}

/// Each works on the class it is listed under, and on no other.
namespace Properties {
// Transform
extern const TweenProperty Position, PositionX, PositionY, LocalPosition, LocalPositionX, LocalPositionY;
extern const TweenProperty Scale, ScaleX, ScaleY, Angles, LocalAngles;
// RectTransform
extern const TweenProperty AnchoredPosition, AnchoredPositionX, AnchoredPositionY, Size, Width, Height;
// Renderer
extern const TweenProperty Tint, Alpha;
// CanvasGroup
extern const TweenProperty GroupAlpha;
// Image
extern const TweenProperty Fill;
} // namespace Properties

} // namespace Engine
