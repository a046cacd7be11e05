/*
 * Builds the read and write pairs through which tweens change a component. The templates turn a
 * getter and setter, or a plain float member, into two lambdas without captures, which convert to
 * the function pointers of TweenProperty. The static_cast in them is not checked at run time, so
 * whoever picks a property must pass an object of the class it was made for. Smaller values are
 * widened to four floats on reading and cut back on writing.
 */
#include "engine/tween/properties.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/transform.h"

namespace Engine::Properties {
namespace {

/// The whole of a vector that `T` has a getter and a setter for.
template <class T, auto Get, auto Set>
constexpr TweenProperty Whole() {
    using Value = std::invoke_result_t<decltype(Get), T&>;
    // The getter's return type says how much of the four floats is kept: a Vector2 takes the first
    // two.
    return {[](Object& object) { return Pack((static_cast<T&>(object).*Get)()); },
            [](Object& object, Vector4 value) { (static_cast<T&>(object).*Set)(Value(value)); }};
}

/// One axis of it.
template <class T, auto Get, auto Set, int Index>
constexpr TweenProperty Axis() {
    return {[](Object& object) { return Pack((static_cast<T&>(object).*Get)()[Index]); },
            [](Object& object, Vector4 value) {
                // The vector is read afresh on each write, so tweens of X and Y can run side by
                // side: writing x = 5 over (2, 3) gives (5, 3), whatever another tween made of y.
                auto whole = (static_cast<T&>(object).*Get)();
                whole[Index] = value.x;
                (static_cast<T&>(object).*Set)(whole);
            }};
}

template <class T, float T::* Member>
constexpr TweenProperty Number() {
    return {[](Object& object) { return Pack(static_cast<T&>(object).*Member); },
            [](Object& object, Vector4 value) { static_cast<T&>(object).*Member = value.x; }};
}

Color& ColorOf(Object& object) {
    return static_cast<Renderer&>(object).color;
}

using Plain = Transform;
using Box = RectTransform;
// The cast picks the overload that takes a Vector3, since a template argument needs one definite
// function.
constexpr auto SetScale = static_cast<void (Plain::*)(Vector3)>(&Plain::SetLocalScale);

} // namespace

const TweenProperty Position = Whole<Plain, &Plain::Position, &Plain::SetPosition>();
const TweenProperty PositionX = Axis<Plain, &Plain::Position, &Plain::SetPosition, 0>();
const TweenProperty PositionY = Axis<Plain, &Plain::Position, &Plain::SetPosition, 1>();
const TweenProperty LocalPosition = Whole<Plain, &Plain::LocalPosition, &Plain::SetLocalPosition>();
const TweenProperty LocalPositionX = Axis<Plain, &Plain::LocalPosition, &Plain::SetLocalPosition, 0>();
const TweenProperty LocalPositionY = Axis<Plain, &Plain::LocalPosition, &Plain::SetLocalPosition, 1>();
const TweenProperty Scale = Whole<Plain, &Plain::LocalScale, SetScale>();
const TweenProperty ScaleX = Axis<Plain, &Plain::LocalScale, SetScale, 0>();
const TweenProperty ScaleY = Axis<Plain, &Plain::LocalScale, SetScale, 1>();
const TweenProperty Angles = Whole<Plain, &Plain::EulerAngles, &Plain::SetEulerAngles>();
const TweenProperty LocalAngles = Whole<Plain, &Plain::LocalEulerAngles, &Plain::SetLocalEulerAngles>();

const TweenProperty AnchoredPosition = Whole<Box, &Box::AnchoredPosition, &Box::SetAnchoredPosition>();
const TweenProperty AnchoredPositionX = Axis<Box, &Box::AnchoredPosition, &Box::SetAnchoredPosition, 0>();
const TweenProperty AnchoredPositionY = Axis<Box, &Box::AnchoredPosition, &Box::SetAnchoredPosition, 1>();
const TweenProperty Size = Whole<Box, &Box::SizeDelta, &Box::SetSizeDelta>();
const TweenProperty Width = Axis<Box, &Box::SizeDelta, &Box::SetSizeDelta, 0>();
const TweenProperty Height = Axis<Box, &Box::SizeDelta, &Box::SetSizeDelta, 1>();

const TweenProperty Tint = {
    [](Object& object) { return Pack(ColorOf(object)); },
    [](Object& object, Vector4 value) { ColorOf(object) = {value.r, value.g, value.b, value.a}; }};
// Leaves red, green and blue as they are. Tint writes the alpha too, so of the two on one renderer
// the later write wins.
const TweenProperty Alpha = {[](Object& object) { return Pack(ColorOf(object).a); },
                             [](Object& object, Vector4 value) { ColorOf(object).a = value.x; }};
const TweenProperty GroupAlpha = Number<CanvasGroup, &CanvasGroup::alpha>();
const TweenProperty Fill = Number<Image, &Image::fillAmount>();

} // namespace Engine::Properties
