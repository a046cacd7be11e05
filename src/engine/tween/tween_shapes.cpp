/*
 * Shapes the motion of tweens that leave the straight line between their ends. Paths and jumps
 * become callables that turn progress into a value, while punches and shakes are laid out as
 * turning points, which `SwingOffset` reads at a fraction of the time. That reading needs the
 * points in order of fraction with the last one at rest, as `TimeSwings` leaves them.
 */
#include "engine/tween/tween_shapes.h"

#include "engine/base/random.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr int StepsPerCurve = 16;
constexpr int MaxSwings = 10'000;

// At t = 0 this gives `from`, and at 1 the terms add up to `to`, so neighbouring pieces meet; the
// outer two points only bend the curve.
Vector3 CatmullRom(Vector3 before, Vector3 from, Vector3 to, Vector3 after, float t) {
    const Vector3 linear = to - before;
    const Vector3 square = 2.f * before - 5.f * from + 4.f * to - after;
    const Vector3 cubic = 3.f * (from - to) + after - before;
    return from + 0.5f * t * (linear + t * (square + t * cubic));
}

/// Short straight pieces along a smooth curve through `points`.
std::vector<Vector3> Smoothed(const std::vector<Vector3>& points) {
    std::vector<Vector3> line;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 from = points[i], to = points[i + 1];
        // An end has no neighbour, so the other point is mirrored through it: from 0 to 10,
        // `before` is -10 and `after` 20.
        const Vector3 before = i > 0 ? points[i - 1] : 2.f * from - to;
        const Vector3 after = i + 2 < points.size() ? points[i + 2] : 2.f * to - from;
        // Stops short of `to`, which the next piece adds as its own start: three points give 2 *
        // 16 + 1 = 33.
        for (int step = 0; step < StepsPerCurve; ++step)
            line.push_back(CatmullRom(before, from, to, after, static_cast<float>(step) / StepsPerCurve));
    }
    line.push_back(points.back());
    return line;
}

/// Laid out on first use, since it starts wherever the object then is.
struct PathWalk {
    Vector4 operator()(Vector4 from, Vector4, float progress) {
        // `LayOut` leaves at least one distance, so an empty list means that it has not run.
        if (distances.empty())
            LayOut(Vector3(from));
        if (points.size() == 1 || progress == 1)
            return Pack(points.back());

        const float distance = progress * distances.back();
        // Leaving the first and last distance out of the search keeps `next` on a real piece even
        // when progress overshoots, which then extends an end piece. With distances 0, 3, 10 and
        // progress 0.5, 5 lies 2/7 into the second piece.
        const auto next = std::upper_bound(distances.begin() + 1, distances.end() - 1, distance) - distances.begin();
        const float length = distances[next] - distances[next - 1];
        const float along = length > 0 ? (distance - distances[next - 1]) / length : 0;
        return Pack(LerpUnclamped(points[next - 1], points[next], along));
    }

    void LayOut(Vector3 start) {
        if (points.empty() || Distance(points.front(), start) > 1e-4f)
            points.insert(points.begin(), start);
        if (type == PathType::CatmullRom)
            points = Smoothed(points);
        distances.push_back(0);
        for (size_t i = 1; i < points.size(); ++i)
            distances.push_back(distances.back() + Distance(points[i - 1], points[i]));
    }

    std::vector<Vector3> points;
    PathType type;
    std::vector<float> distances;
};

/// Turning points with their times and no offsets. Those that slow down take 1, 2, 3... shares of the time.
void TimeSwings(int vibrato, float seconds, bool slowsDown, std::vector<SwingPoint>& points) {
    const int count = Clamp(Saturate<int>(static_cast<float>(vibrato) * seconds), 2, MaxSwings);
    points.clear();
    points.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        // Four slowing swings end at 0.1, 0.3, 0.6 and 1 of the time.
        const double fraction = slowsDown ? i * (i + 1.0) / (count * (count + 1.0)) : static_cast<double>(i) / count;
        points.push_back({static_cast<float>(fraction), Vector3(0)});
    }
}

float StrengthLeft(size_t swing, size_t count) {
    return 1 - static_cast<float>(swing) / static_cast<float>(count);
}

} // namespace

TweenShape PathShape(std::vector<Vector3> points, PathType type) {
    return PathWalk{std::move(points), type, {}};
}

TweenShape JumpShape(float height, int jumps) {
    return [height, hops = static_cast<float>(std::max(jumps, 1))](Vector4 from, Vector4 to, float progress) {
        if (progress == 1)
            return to;
        const float hop = glm::fract(Clamp01(progress) * hops);
        // Peaks at `height` when `hop` is 0.5: with two jumps, at progress 0.25 and 0.75.
        return LerpUnclamped(from, to, progress) + Vector4(0, 4 * height * hop * (1 - hop), 0, 0);
    };
}

void PunchPoints(Vector3 punch, float seconds, PunchOptions options, std::vector<SwingPoint>& points) {
    TimeSwings(options.vibrato, seconds, true, points);
    // The last point keeps its zero offset, so the punch ends at rest.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        points[i].offset = punch * StrengthLeft(i, points.size()) * (i % 2 == 0 ? 1 : -Clamp01(options.elasticity));
}

void ShakePoints(Vector3 strength, float seconds, ShakeOptions options, std::vector<SwingPoint>& points) {
    TimeSwings(options.vibrato, seconds, options.fadeOut, points);
    float degrees = Random::Range(0.f, 360.f);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Half a turn, give or take `randomness` degrees, throws each swing across from the last.
        degrees += 180 + Random::Range(-options.randomness, options.randomness);
        const float radians = degrees * DegreesToRadians;
        const Vector3 direction{std::cos(radians), std::sin(radians), std::cos(radians + Pi / 4)};
        points[i].offset = direction * strength * (options.fadeOut ? StrengthLeft(i, points.size()) : 1);
    }
}

Vector3 SwingOffset(const std::vector<SwingPoint>& points, float fraction, Ease ease) {
    const auto next = std::ranges::upper_bound(points, fraction, {}, &SwingPoint::fraction);
    if (next == points.end())
        return Vector3(0);
    // Before the first turning point, the swing sets out from no offset at time 0.
    const SwingPoint last = next == points.begin() ? SwingPoint{0, Vector3(0)} : *(next - 1);
    return LerpUnclamped(last.offset, next->offset, Eased(ease, InverseLerp(last.fraction, next->fraction, fraction)));
}

} // namespace Engine
