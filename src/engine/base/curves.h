#pragma once

#include "engine/base/maths.h"

#include <vector>

namespace Engine {

/// A smooth curve through keys. It is flat before the first key and after the last.
struct KeyCurve {
    /// Tangents are slopes, in value per unit of time; an infinite one makes a step.
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;

        bool operator==(const Key&) const = default;
    };

    static KeyCurve Constant(float startTime, float endTime, float value);
    static KeyCurve Linear(float startTime, float startValue, float endTime, float endValue);
    static KeyCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    /// 0 for a curve without keys.
    float Evaluate(float time) const;
    void AddKey(Key key);

    bool operator==(const KeyCurve&) const = default;

    std::vector<Key> keys; ///< In order of time.
};

/// Colours blended along a line from 0 to 1.
struct Gradient {
    struct Key {
        float time = 0;
        Color color;

        bool operator==(const Key&) const = default;
    };

    /// White for a gradient without keys.
    Color Evaluate(float time) const;

    bool operator==(const Gradient&) const = default;

    std::vector<Key> keys; ///< In order of time.
};

/// Smooth noise from 0 to 1, with features about one unit across. The same point always gives the same value.
float PerlinNoise(float x, float y);

} // namespace Engine
