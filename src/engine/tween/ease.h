#pragma once

#include "engine/base/enums.h"

#include <array>
#include <cstddef>

namespace Engine {

ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart,
     OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc,
     InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce);

/// Takes a Back curve a tenth past its end.
inline constexpr float DefaultOvershoot = 1.70158f;

using EaseCurve = float (*)(float t, float overshoot);
/// From `Ease::InSine` on, in the order of `Ease`, for `Eased` below.
extern const std::array<EaseCurve, static_cast<size_t>(Ease::InOutBounce)> EaseCurves;

/// `Eased` for a `t` between the ends, but not at either.
inline float EasedInside(Ease ease, float t, float overshoot = DefaultOvershoot) {
    // The default, which most tweens keep, worked out here rather than a call away; to the bit as its entry below.
    if (ease == Ease::OutQuad) {
        const float left = 1 - t;
        return 1 - left * left;
    }
    // Linear, or an ease read from data that is out of range, falls outside the table.
    const size_t index = static_cast<size_t>(ease) - static_cast<size_t>(Ease::InSine);
    return index < EaseCurves.size() ? EaseCurves[index](t, overshoot) : t;
}

/// How far along the way a curve is after the fraction `t` of its time: exactly 0 up to the start, and 1 from the end.
/// Inline, since every tween asks it every frame.
inline float Eased(Ease ease, float t, float overshoot = DefaultOvershoot) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return EasedInside(ease, t, overshoot);
}

} // namespace Engine
