#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// Vectors start as zero; quaternions and matrices start as the identity.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix = glm::mat4;

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float DegreesToRadians = Pi / 180;
inline constexpr float RadiansToDegrees = 180 / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

/// Red, green, blue and straight alpha, each from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static const Color White, Black, Clear, Gray, Red, Green, Blue, Yellow, Cyan, Magenta;

    /// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a common colour's English name.
    static std::optional<Color> Parse(std::string_view text);
    static constexpr Color FromBytes(int red, int green, int blue, int alpha = 255) {
        return {red / 255.f, green / 255.f, blue / 255.f, alpha / 255.f};
    }
    /// Hue, saturation and value run from 0 to 1; the hue wraps.
    static Color FromHsv(float hue, float saturation, float value);

    Vector3 ToHsv() const;
    /// "#rrggbb", or "#rrggbbaa" when not opaque.
    std::string ToHex() const;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Vector4 ToVector() const { return {r, g, b, a}; }

    constexpr Color operator*(Color other) const { return {r * other.r, g * other.g, b * other.b, a * other.a}; }
    constexpr Color operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
    constexpr Color operator+(Color other) const { return {r + other.r, g + other.g, b + other.b, a + other.a}; }
    constexpr Color operator-(Color other) const { return {r - other.r, g - other.g, b - other.b, a - other.a}; }
    constexpr Color& operator*=(Color other) { return *this = *this * other; }
    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::White{1, 1, 1, 1};
inline constexpr Color Color::Black{0, 0, 0, 1};
inline constexpr Color Color::Clear{0, 0, 0, 0};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::Red{1, 0, 0, 1};
inline constexpr Color Color::Green{0, 1, 0, 1};
inline constexpr Color Color::Blue{0, 0, 1, 1};
inline constexpr Color Color::Yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color Color::Cyan{0, 1, 1, 1};
inline constexpr Color Color::Magenta{1, 0, 1, 1};

/// An axis-aligned rectangle; (x, y) is its lowest corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect FromCorners(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    /// The upper edges are outside, so an empty rectangle contains nothing.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool Overlaps(const Rect& other) const {
        return other.x < x + width && x < other.x + other.width && other.y < y + height && y < other.y + other.height;
    }
    /// Has no area when the two do not overlap.
    Rect Intersection(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

template <class T>
concept Arithmetic = std::is_arithmetic_v<T>;

/// Unlike std::clamp it takes mixed types, and crossed limits are allowed: the lower one is tested first.
template <Arithmetic T, Arithmetic Low, Arithmetic High>
constexpr std::common_type_t<T, Low, High> Clamp(T value, Low low, High high) {
    using Result = std::common_type_t<T, Low, High>;
    return Result(value) < Result(low) ? Result(low) : Result(value) > Result(high) ? Result(high) : Result(value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.f, 1.f);
}
/// 1 for zero too.
constexpr float Sign(float value) {
    return value >= 0 ? 1.f : -1.f;
}

/// Converts a number to an integer type, cutting off any fraction and stopping at the type's limits. NaN gives 0.
template <std::signed_integral To, Arithmetic From>
constexpr To Saturate(From value) {
    using Limits = std::numeric_limits<To>;
    const long double exact = value;
    if (exact != exact)
        return 0;
    return exact >= Limits::max() ? Limits::max() : exact <= Limits::min() ? Limits::min() : static_cast<To>(value);
}
template <std::signed_integral A, std::signed_integral B>
constexpr std::common_type_t<A, B> SaturatingAdd(A a, B b) {
    using Limits = std::numeric_limits<std::common_type_t<A, B>>;
    std::common_type_t<A, B> sum = 0;
    return !__builtin_add_overflow(a, b, &sum) ? sum : b > 0 ? Limits::max() : Limits::min();
}
template <std::signed_integral A, std::signed_integral B>
constexpr std::common_type_t<A, B> SaturatingSubtract(A a, B b) {
    using Limits = std::numeric_limits<std::common_type_t<A, B>>;
    std::common_type_t<A, B> difference = 0;
    return !__builtin_sub_overflow(a, b, &difference) ? difference : b < 0 ? Limits::max() : Limits::min();
}
template <std::signed_integral A, std::signed_integral B>
constexpr std::common_type_t<A, B> SaturatingMultiply(A a, B b) {
    using Limits = std::numeric_limits<std::common_type_t<A, B>>;
    std::common_type_t<A, B> product = 0;
    return !__builtin_mul_overflow(a, b, &product) ? product : (a < 0) == (b < 0) ? Limits::max() : Limits::min();
}

// All of these saturate. The rounding ones take halves to the even neighbour.
int RoundToInt(double value);
int FloorToInt(double value);
int CeilToInt(double value);
int64_t RoundToLong(double value);
int64_t FloorToLong(double value);
int64_t CeilToLong(double value);

constexpr float LerpUnclamped(float from, float to, float t) {
    return from + (to - from) * t;
}
constexpr Color LerpUnclamped(Color from, Color to, float t) {
    return from + (to - from) * t;
}
template <int N>
glm::vec<N, float> LerpUnclamped(glm::vec<N, float> from, glm::vec<N, float> to, float t) {
    return from + (to - from) * t;
}
/// Turns the short way round, at an even speed.
Quaternion LerpUnclamped(Quaternion from, Quaternion to, float t);

/// `t` is held between 0 and 1. Plain `int` ends come here too, so Lerp(0, 1, t) is a fraction.
constexpr float Lerp(float from, float to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}
constexpr Color Lerp(Color from, Color to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}
template <int N>
glm::vec<N, float> Lerp(glm::vec<N, float> from, glm::vec<N, float> to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}
Quaternion Lerp(Quaternion from, Quaternion to, float t);
/// For 64-bit amounts, which a float cannot hold: exact at both ends.
template <std::integral A, std::integral B>
    requires std::same_as<std::common_type_t<A, B>, int64_t>
constexpr int64_t Lerp(A from, B to, float t) {
    const long double start = from;
    return t >= 1 ? to : Saturate<int64_t>(start + (to - start) * Clamp01(t));
}
float LerpAngle(float fromDegrees, float toDegrees, float t);
/// Where `value` lies between the two, from 0 to 1; 0 when they are equal.
float InverseLerp(float from, float to, float value);
float SmoothStep(float from, float to, float t);

/// Wraps into [0, length], negative values too.
float Repeat(float value, float length);
float PingPong(float value, float length);
/// The shortest turn from one angle to the other, in (-180, 180].
float DeltaAngle(float fromDegrees, float toDegrees);
/// Equal but for float rounding.
bool Approximately(float a, float b);

float MoveTowards(float current, float target, float maxStep);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxStep);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxStep);

/// A critically damped spring that arrives in about `smoothSeconds`. The caller keeps `velocity` between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothSeconds, float deltaSeconds,
                 float maxSpeed = Infinity);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothSeconds, float deltaSeconds,
                   float maxSpeed = Infinity);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothSeconds, float deltaSeconds,
                   float maxSpeed = Infinity);

template <int N>
float Length(glm::vec<N, float> vector) {
    return glm::length(vector);
}
template <int N>
float SquaredLength(glm::vec<N, float> vector) {
    return glm::dot(vector, vector);
}
template <int N>
float Distance(glm::vec<N, float> a, glm::vec<N, float> b) {
    return glm::length(a - b);
}
/// Zero for a vector too short to have a direction.
template <int N>
glm::vec<N, float> Normalized(glm::vec<N, float> vector) {
    const float length = glm::length(vector);
    return length > 1e-5f ? vector / length : glm::vec<N, float>(0);
}
template <int N>
glm::vec<N, float> ClampLength(glm::vec<N, float> vector, float maxLength) {
    return glm::length(vector) > maxLength ? Normalized(vector) * maxLength : vector;
}

/// Turns about Z, then X, then Y.
Quaternion FromEuler(Vector3 degrees);
/// The inverse of FromEuler, each angle in [0, 360).
Vector3 ToEuler(Quaternion rotation);

} // namespace Engine
