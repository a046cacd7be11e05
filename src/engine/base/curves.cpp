/*
 * Builds and samples keyed curves and colour gradients, and makes noise. Both `Evaluate` methods
 * binary-search for the two keys around the given time, so keys must stay in order of time;
 * `AddKey` keeps that order for curves. Outside the keys, the nearest end's value holds.
 */
#include "engine/base/curves.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>

namespace Engine {

KeyCurve KeyCurve::Constant(float startTime, float endTime, float value) {
    return EaseInOut(startTime, value, endTime, value);
}

KeyCurve KeyCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // Equal times would divide by zero. With slope 0 the curve jumps from `startValue` to
    // `endValue` at that time.
    const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
    return {{{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}}};
}

KeyCurve KeyCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return {{{startTime, startValue}, {endTime, endValue}}};
}

float KeyCurve::Evaluate(float time) const {
    if (keys.empty())
        return 0;
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin())
        return keys.front().value;
    const Key& previous = next[-1];
    if (next == keys.end() || std::isinf(previous.outTangent) || std::isinf(next->inTangent))
        return previous.value;

    // Cubic Hermite interpolation.
    const float span = next->time - previous.time;
    // `next->time` is greater than `time`, so `span` is above zero even where keys share a time.
    const float t = (time - previous.time) / span;
    // On a line from (0, 0) to (2, 4) at time 0.5, the smooth step gives 0.625 and this adds
    // 0.375, which makes 1.
    const float bend = t * (1 - t) * span * (previous.outTangent * (1 - t) - next->inTangent * t);
    return SmoothStep(previous.value, next->value, t) + bend;
}

void KeyCurve::AddKey(Key key) {
    // Goes behind keys of the same time, so the newest one counts from that time on.
    keys.insert(std::ranges::upper_bound(keys, key.time, {}, &Key::time), key);
}

Color Gradient::Evaluate(float time) const {
    if (keys.empty())
        return Color::White;
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin())
        return keys.front().color;
    const Key& previous = next[-1];
    if (next == keys.end())
        return previous.color;
    return Lerp(previous.color, next->color, InverseLerp(previous.time, next->time, time));
}

float PerlinNoise(float x, float y) {
    return Clamp01(0.5f + 0.5f * glm::perlin(Vector2(x, y)));
}

} // namespace Engine
