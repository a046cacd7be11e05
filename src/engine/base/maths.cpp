/*
 * Reads and writes colours, rounds, blends, wraps and eases numbers, and turns Euler angles into
 * quaternions and back. Nothing is remembered between calls; the velocity of a spring stays with
 * the caller. Repeat underlies the wrapping of hues and angles, Clamp01 holds blend factors in
 * range, and Saturate bounds the integer results.
 */
#include "engine/base/maths.h"

#include "engine/base/digest.h"
#include "engine/base/text_utility.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr std::pair<std::string_view, Color> NamedColors[] = {
    {"white", Color::White},
    {"black", Color::Black},
    {"clear", Color::Clear},
    {"gray", Color::Gray},
    {"grey", Color::Gray},
    {"red", Color::Red},
    {"green", Color::Green},
    {"blue", Color::Blue},
    {"yellow", Color::Yellow},
    {"cyan", Color::Cyan},
    {"magenta", Color::Magenta},
    {"orange", Color::FromBytes(255, 165, 0)},
    {"purple", Color::FromBytes(160, 32, 240)},
};

template <class Vector>
Vector StepTowards(Vector current, Vector target, float maxStep) {
    const float distance = glm::length(target - current);
    // Landing on the target itself avoids creeping around it. The test for zero keeps a negative
    // step from dividing by zero.
    return distance == 0 || distance <= maxStep ? target : current + (target - current) / distance * maxStep;
}

// Uses the exact solution of a critically damped spring for a target at rest, so a long frame
// stays stable. With a stiffness k, the offset x becomes (x + (v + kx)t) times exp(-kt).
template <class Vector>
Vector Spring(Vector current, Vector target, Vector& velocity, float smoothSeconds, float deltaSeconds,
              float maxSpeed) {
    // Keeps the stiffness finite when the caller asks for no smoothing time.
    smoothSeconds = std::max(smoothSeconds, 0.0001f);
    const float stiffness = 2 / smoothSeconds;
    const float decay = std::exp(-stiffness * deltaSeconds);

    Vector offset = current - target;
    // Limits speed by shortening the offset: the spring then pulls towards a nearer point,
    // `current - offset`, in the same direction.
    if (const float length = glm::length(offset); length > maxSpeed * smoothSeconds)
        offset *= maxSpeed * smoothSeconds / length;

    const Vector travel = (velocity + stiffness * offset) * deltaSeconds;
    // `travel` must be worked out first, as it needs the velocity from before this step.
    velocity = (velocity - stiffness * travel) * decay;
    const Vector next = current - offset + (offset + travel) * decay;

    // Positive when `next` lies beyond the target as seen from `current`. The motion then ends on
    // the target with no velocity left to carry it past.
    const bool overshot = glm::dot(target - current, next - target) > 0;
    if (overshot)
        velocity = Vector(0);
    return overshot ? target : next;
}

// Takes the result of atan2 into [0, 360). Without the noise test, -0.00001 would become
// 359.99999, which rounds to 360 as a float.
float ToPositiveDegrees(double radians) {
    constexpr double RoundingNoise = 1e-4;
    const double degrees = glm::degrees(radians);
    return std::abs(degrees) < RoundingNoise ? 0 : static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

} // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    if (!text.starts_with('#')) {
        for (const auto& [name, color] : NamedColors) {
            if (EqualsIgnoreCase(name, text))
                return color;
        }
        return std::nullopt;
    }

    text.remove_prefix(1);
    std::string digits;
    for (const char digit : text)
        digits.append(text.size() <= 4 ? 2 : 1, digit);
    if (digits.size() == 6)
        digits += "ff";

    const std::optional<std::string> bytes = FromHex(digits);
    // Four bytes are required, so "#ab", doubled to "aabb", is refused.
    if (!bytes || bytes->size() != 4)
        return std::nullopt;
    // A plain char may be signed, which would turn 0xff into -1.
    const auto channel = [&](int index) { return static_cast<unsigned char>((*bytes)[index]); };
    return FromBytes(channel(0), channel(1), channel(2), channel(3));
}

Color Color::FromHsv(float hue, float saturation, float value) {
    const auto channel = [&](float phase) {
        // Each channel follows the same trapezoid over six sectors, shifted by its phase. At hue 0
        // red gets sector 5, where nothing is taken away; green and blue get 3 and 1, where the
        // full saturation is.
        const float sector = Repeat(phase + hue * 6, 6);
        return value * (1 - saturation * Clamp01(std::min(sector, 4 - sector)));
    };
    return {channel(5), channel(3), channel(1), 1};
}

Vector3 Color::ToHsv() const {
    const float value = std::max({r, g, b});
    const float chroma = value - std::min({r, g, b});
    // Greys have no hue, and leaving here also avoids dividing by a zero chroma.
    if (chroma <= 0 || value <= 0)
        return {0, 0, value};
    // The largest channel picks the base sector, and the other two shift it by up to one. Magenta
    // gives -1, which Repeat wraps to a hue of 5/6.
    const float sector = value == r ? (g - b) / chroma : value == g ? 2 + (b - r) / chroma : 4 + (r - g) / chroma;
    return {Repeat(sector / 6, 1), chroma / value, value};
}

std::string Color::ToHex() const {
    const auto byte = [](float channel) { return static_cast<char>(RoundToInt(Clamp01(channel) * 255)); };
    std::string bytes{byte(r), byte(g), byte(b)};
    if (a < 1)
        bytes += byte(a);
    return "#" + Engine::ToHex(bytes);
}

Rect Rect::Intersection(const Rect& other) const {
    const Vector2 min = glm::max(Min(), other.Min());
    // The outer max stops the upper corner from falling below the lower one, so spans 0 to 2 and 5
    // to 6 give a width of 0 at 5.
    return FromCorners(min, glm::max(min, glm::min(Max(), other.Max())));
}

int RoundToInt(double value) {
    // Halves go to even under the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    return Saturate<int>(std::nearbyint(value));
}

int FloorToInt(double value) {
    return Saturate<int>(std::floor(value));
}

int CeilToInt(double value) {
    return Saturate<int>(std::ceil(value));
}

int64_t RoundToLong(double value) {
    return Saturate<int64_t>(std::nearbyint(value));
}

int64_t FloorToLong(double value) {
    return Saturate<int64_t>(std::floor(value));
}

int64_t CeilToLong(double value) {
    return Saturate<int64_t>(std::ceil(value));
}

Quaternion LerpUnclamped(Quaternion from, Quaternion to, float t) {
    return glm::normalize(glm::slerp(from, to, t));
}

Quaternion Lerp(Quaternion from, Quaternion to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

float LerpAngle(float fromDegrees, float toDegrees, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return fromDegrees + DeltaAngle(fromDegrees, toDegrees) * Clamp01(t);
}

float InverseLerp(float from, float to, float value) {
    // Also works downwards: from 10 to 0, the value 2.5 gives 0.75.
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve is flat at both ends; a `t` of 0.25 becomes 0.15625.
    return LerpUnclamped(from, to, t * t * (3 - 2 * t));
}

float Repeat(float value, float length) {
    // Floor, unlike fmod, brings negatives up: -1 with length 360 gives 359. The clamp catches
    // rounding that would step just outside the range.
    return length == 0 ? 0 : Clamp(value - std::floor(value / length) * length, 0, length);
}

float PingPong(float value, float length) {
    // Folds a wrap of twice the length: with length 3, the value 4 comes back as 2.
    return length - std::abs(Repeat(value, length * 2) - length);
}

float DeltaAngle(float fromDegrees, float toDegrees) {
    const float turn = Repeat(toDegrees - fromDegrees, 360);
    // From 10 to 350 the wrapped turn is 340, so the answer is -20.
    return turn > 180 ? turn - 360 : turn;
}

bool Approximately(float a, float b) {
    // The tolerance is relative, so zero matches nothing but zero. The equality test also lets
    // equal infinities match, whose difference is NaN.
    return a == b || std::abs(b - a) < 1e-6f * std::max(std::abs(a), std::abs(b));
}

float MoveTowards(float current, float target, float maxStep) {
    return std::abs(target - current) <= maxStep ? target : current + Sign(target - current) * maxStep;
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxStep) {
    return StepTowards(current, target, maxStep);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxStep) {
    return StepTowards(current, target, maxStep);
}

float SmoothDamp(float current, float target, float& velocity, float smoothSeconds, float deltaSeconds,
                 float maxSpeed) {
    return Spring(current, target, velocity, smoothSeconds, deltaSeconds, maxSpeed);
}

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothSeconds, float deltaSeconds,
                   float maxSpeed) {
    return Spring(current, target, velocity, smoothSeconds, deltaSeconds, maxSpeed);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothSeconds, float deltaSeconds,
                   float maxSpeed) {
    return Spring(current, target, velocity, smoothSeconds, deltaSeconds, maxSpeed);
}

Quaternion FromEuler(Vector3 degrees) {
    const Vector3 radians = degrees * DegreesToRadians;
    // The rightmost factor acts first, so the order of this product is the order of turns that
    // ToEuler undoes.
    return glm::angleAxis(radians.y, Vector3(0, 1, 0)) * glm::angleAxis(radians.x, Vector3(1, 0, 0)) *
           glm::angleAxis(radians.z, Vector3(0, 0, 1));
}

Vector3 ToEuler(Quaternion rotation) {
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
    // Matrix indices are column, then row. The third column holds sinY·cosX, -sinX and cosY·cosX,
    // so this length is the size of cosX. As it is not negative, X comes out within a quarter turn
    // of zero: (120, 0, 0) returns as (60, 180, 180), the same rotation.
    const double cosineX = std::hypot(m[2][0], m[2][2]);
    const float x = ToPositiveDegrees(std::atan2(-m[2][1], cosineX));
    // At a quarter turn about X the other two axes coincide; Y then takes the whole of their turn.
    if (cosineX < 1e-5)
        return {x, ToPositiveDegrees(std::atan2(-m[0][2], m[0][0])), 0};
    return {x, ToPositiveDegrees(std::atan2(m[2][0], m[2][2])), ToPositiveDegrees(std::atan2(m[0][1], m[1][1]))};
}

} // namespace Engine
