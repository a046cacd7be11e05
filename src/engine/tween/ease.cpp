#include "engine/tween/ease.h"

#include "engine/base/maths.h"

#include <utility>

namespace Engine {
namespace {

constexpr float ElasticPeriod = 0.3f;

/// In the order of `Ease`, which lists each of these as in, out and in-out.
enum class Family { Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Elastic, Back, Bounce };
enum class Form { In, Out, InOut };

float BounceOut(float t) {
    const auto hop = [t](float centre, float lowest) { return 7.5625f * (t - centre) * (t - centre) + lowest; };
    if (t < 1 / 2.75f)
        return hop(0, 0);
    if (t < 2 / 2.75f)
        return hop(1.5f / 2.75f, 0.75f);
    if (t < 2.5f / 2.75f)
        return hop(2.25f / 2.75f, 0.9375f);
    return hop(2.625f / 2.75f, 0.984375f);
}

/// The other two forms are reflections of this one.
[[gnu::always_inline]] inline float EaseIn(Family family, float t, float overshoot, float period) {
    switch (family) {
    case Family::Sine: return 1 - std::cos(t * Pi / 2);
    case Family::Quad: return t * t;
    case Family::Cubic: return t * t * t;
    case Family::Quart: return t * t * t * t;
    case Family::Quint: return t * t * t * t * t;
    case Family::Expo: return std::exp2(10 * (t - 1));
    case Family::Circ: return 1 - std::sqrt(1 - t * t);
    case Family::Elastic: return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - period / 4) * 2 * Pi / period);
    case Family::Back: return t * t * ((overshoot + 1) * t - overshoot);
    case Family::Bounce: return 1 - BounceOut(1 - t);
    }
    return t;
}

/// Each form of each family, with the family fixed, so that the compiler folds the choice away.
template <Family family, Form form>
float Curve(float t, float overshoot) {
    if constexpr (form == Form::In) {
        return EaseIn(family, t, overshoot, ElasticPeriod);
    } else if constexpr (form == Form::Out) {
        return 1 - EaseIn(family, 1 - t, overshoot, ElasticPeriod);
    } else {
        // Each half covers half the way, so the standard curves widen the swing to keep it the same size.
        const float half = EaseIn(family, 2 * std::fmin(t, 1 - t), overshoot * 1.525f, ElasticPeriod * 1.5f) / 2;
        return t < 0.5f ? half : 1 - half;
    }
}

template <size_t... Index>
constexpr std::array<EaseCurve, sizeof...(Index)> MakeCurves(std::index_sequence<Index...>) {
    return {&Curve<static_cast<Family>(Index / 3), static_cast<Form>(Index % 3)>...};
}

} // namespace

constinit const std::array<EaseCurve, static_cast<size_t>(Ease::InOutBounce)> EaseCurves =
    MakeCurves(std::make_index_sequence<static_cast<size_t>(Ease::InOutBounce)>());

} // namespace Engine
