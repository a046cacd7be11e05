#pragma once

#include "engine/base/enums.h"

namespace Engine {

ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart,
     OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc,
     InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce);

/// Takes a Back curve a tenth past its end.
inline constexpr float DefaultOvershoot = 1.70158f;

/// How far along the way a curve is after the fraction `t` of its time: exactly 0 up to the start, and 1 from the end.
float Eased(Ease ease, float t, float overshoot = DefaultOvershoot);

} // namespace Engine
