#pragma once

#include <cassert>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/maths.h"

namespace Engine {

/// One side of a line.
struct HalfPlane {
    Vector2 normal; ///< Points inwards.
    float offset = 0;

    static HalfPlane Through(Vector2 point, Vector2 normal) { return {normal, glm::dot(normal, point)}; }
    /// Positive inside.
    float Depth(Vector2 point) const { return glm::dot(normal, point) - offset; }
    HalfPlane Opposite() const { return {-normal, -offset}; }
};

/// Each corner's depth inside `plane` (positive inside), worked out once for a cut. Polygons of up to `Few` corners,
/// nearly all of them, keep them on the stack.
template <class Corner>
class Depths {
public:
    [[gnu::always_inline]] Depths(std::span<const Corner> polygon, const HalfPlane& plane) {
        if (polygon.size() > Few) [[unlikely]] {
            many.resize(polygon.size());
            depths = many.data();
        }
        for (size_t i = 0; i < polygon.size(); ++i) {
            const float depth = plane.Depth(Vector2(polygon[i].position));
            depths[i] = depth;
            anyInside |= depth > 0;
            anyOutside |= depth < 0;
        }
    }
    Depths(const Depths&) = delete;
    Depths& operator=(const Depths&) = delete;

    float operator[](size_t i) const { return depths[i]; }

    bool anyInside = false;
    bool anyOutside = false;

private:
    static constexpr size_t Few = 16;
    float few[Few];
    std::vector<float> many;
    float* depths = few;
};

/// Writes into `kept` the part of `polygon` inside the plane of `depths`, which has corners on both of its sides.
template <class Corner>
void CutInto(std::span<const Corner> polygon, const Depths<Corner>& depths, std::vector<Corner>& kept) {
    kept.clear();
    const size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 == count ? 0 : i + 1;
        const float fromDepth = depths[i], toDepth = depths[next];
        if (fromDepth >= 0) {
            kept.push_back(polygon[i]);
        }
        if (fromDepth * toDepth < 0) {
            kept.push_back(Mix(polygon[i], polygon[next], fromDepth / (fromDepth - toDepth)));
        }
    }
}

/// The same cut into the room at `kept`, unfilled, for twice the polygon's corners; returns how many it made there.
/// A kept corner is copied as bytes, in a few wide moves: the maths library's vectors, which start zeroed, copy
/// themselves number by number, one move for each. `Corner` holds nothing but numbers.
template <class Corner>
size_t CutInto(std::span<const Corner> polygon, const Depths<Corner>& depths, Corner* kept) {
    static_assert(std::is_standard_layout_v<Corner> && std::is_trivially_destructible_v<Corner>);
    const size_t count = polygon.size();
    size_t made = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 == count ? 0 : i + 1;
        const float fromDepth = depths[i], toDepth = depths[next];
        if (fromDepth >= 0) {
            std::memcpy(static_cast<void*>(kept + made++), &polygon[i], sizeof(Corner));
        }
        if (fromDepth * toDepth < 0) {
            ::new (static_cast<void*>(kept + made++))
                Corner(Mix(polygon[i], polygon[next], fromDepth / (fromDepth - toDepth)));
        }
    }
    return made;
}

/// Cuts a convex polygon down to its part inside `plane`; it is left empty when no area remains. `Corner` has a
/// `position`, and a `Mix(from, to, t)` beside it.
template <class Corner>
void Clip(std::vector<Corner>& polygon, const HalfPlane& plane) {
    const Depths<Corner> depths(polygon, plane);
    if (!depths.anyInside) {
        polygon.clear();
    }
    if (!depths.anyInside || !depths.anyOutside) {
        return;
    }
    // The result goes to a second buffer that the two then trade, so that no corner is copied more than once.
    static thread_local std::vector<Corner> kept;
    CutInto<Corner>(polygon, depths, kept);
    polygon.swap(kept);
}

/// Writes into `into` what `Clip` would leave of a copy of `polygon`. The corners must not stand in `into`, as the cut
/// reads them while it writes there: the draw list cuts each level of its masks into a buffer of its own.
template <class Corner>
void ClipInto(std::span<const Corner> polygon, std::vector<Corner>& into, const HalfPlane& plane) {
    [[maybe_unused]] const std::less<const Corner*> before;
    assert(polygon.empty() || into.empty() || before(&polygon.back(), into.data()) ||
           before(&into.back(), polygon.data()));
    const Depths<Corner> depths(polygon, plane);
    if (!depths.anyInside) {
        into.clear();
    } else if (!depths.anyOutside) {
        into.assign(polygon.begin(), polygon.end());
    } else {
        CutInto(polygon, depths, into);
    }
}

/// The smallest rectangle around the points it is given.
struct Extent {
    Vector2 min{Infinity};
    Vector2 max{-Infinity};

    void Add(Vector2 point) {
#if defined(__SSE2__)
        // Every corner drawn passes here. The packed lowest and highest keep the bound wherever the point is not below
        // (or above) it, a NaN included, as `glm::min(min, point)` and `glm::max(max, point)` do: the same to the bit,
        // in one instruction each.
        static_assert(sizeof(Vector2) == sizeof(double), "a point is read and written as two floats side by side");
        const auto load = [](const Vector2& pair) {
            return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&pair)));
        };
        const auto store = [](Vector2& pair, __m128 value) {
            _mm_store_sd(reinterpret_cast<double*>(&pair), _mm_castps_pd(value));
        };
        const __m128 at = load(point);
        store(min, _mm_min_ps(at, load(min)));
        store(max, _mm_max_ps(at, load(max)));
#else
        min = glm::min(min, point);
        max = glm::max(max, point);
#endif
    }
    bool Overlaps(const Extent& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
    Rect ToRect() const { return min.x <= max.x ? Rect::FromCorners(min, max) : Rect{}; }
};

inline Vector2 Project(const Matrix& matrix, Vector3 point) {
    return Vector2(matrix[0]) * point.x + Vector2(matrix[1]) * point.y + Vector2(matrix[2]) * point.z +
           Vector2(matrix[3]);
}

/// The point of the plane z = 0 that `matrix` projects to `point`; none when the plane is edge on or has no size.
inline std::optional<Vector2> Unproject(const Matrix& matrix, Vector2 point) {
    const glm::mat2 axes{Vector2(matrix[0]), Vector2(matrix[1])};
    if (!(std::abs(glm::determinant(axes)) > 1e-12f)) {
        return std::nullopt;
    }
    return glm::inverse(axes) * (point - Vector2(matrix[3]));
}

} // namespace Engine
