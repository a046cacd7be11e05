/*
 * Turns an outline of straight segments into bytes that tell how far each texel lies from the
 * outline and on which side. Each segment lowers the squared distances of the texels near it and
 * notes where it changes the winding number. A last sweep along the rows sums those changes and
 * joins both results, so it can only run after all segments are in.
 */
#include "engine/text/distance_field.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

/// A segment in texels, y down, with whole numbers at the texels' centres.
struct GridSegment {
    float x0, y0, x1, y1;
};

GridSegment ToGrid(const OutlineSegment& segment, const DistanceGrid& grid) {
    // With 32 texels per em and the corner at 0, 0.25 em becomes 7.5, the border between texels 7
    // and 8.
    const auto x = [&](float ems) { return (ems - grid.topLeft.x) * grid.texelsPerEm - 0.5f; };
    const auto y = [&](float ems) { return (grid.topLeft.y - ems) * grid.texelsPerEm - 0.5f; };
    return {x(segment.from.x), y(segment.from.y), x(segment.to.x), y(segment.to.y)};
}

// As both ends of a half-open loop, this picks the texels whose centres lie from the first value
// up to, but not including, the second: 1.2 and 4 give 2 and 3.
int CeilWithin(float value, int limit) {
    return std::clamp(static_cast<int>(std::ceil(value)), 0, limit);
}

void LowerSquaredDistances(const GridSegment& s, const DistanceGrid& grid, float* squared) {
    const float reach = grid.reach * grid.texelsPerEm;
    const int left = CeilWithin(std::min(s.x0, s.x1) - reach, grid.width);
    const int right = CeilWithin(std::max(s.x0, s.x1) + reach, grid.width);
    const int top = CeilWithin(std::min(s.y0, s.y1) - reach, grid.height);
    const int bottom = CeilWithin(std::max(s.y0, s.y1) + reach, grid.height);
    const float dx = s.x1 - s.x0;
    const float dy = s.y1 - s.y0;
    // The lower limit keeps a segment without length from dividing by 0; it then counts as a
    // point.
    const float inverseLength = 1 / std::max(dx * dx + dy * dy, 1e-12f);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float px = static_cast<float>(x) - s.x0;
            const float py = static_cast<float>(y) - s.y0;
            const float along = std::clamp((px * dx + py * dy) * inverseLength, 0.0f, 1.0f);
            const float ox = px - along * dx;
            const float oy = py - along * dy;
            float& nearest = squared[y * grid.width + x];
            nearest = std::min(nearest, ox * ox + oy * oy);
        }
    }
}

/// Notes, at the first texel right of the segment in each row it crosses, how the winding number changes there.
void AddCrossings(const GridSegment& s, const DistanceGrid& grid, int* windingSteps) {
    // A corner exactly on a row belongs to only one of two segments that pass through it, and a
    // level segment crosses no row, so the division below never meets a zero height.
    const int end = CeilWithin(std::max(s.y0, s.y1), grid.height);
    for (int y = CeilWithin(std::min(s.y0, s.y1), grid.height); y < end; ++y) {
        const float crossing = s.x0 + (static_cast<float>(y) - s.y0) / (s.y1 - s.y0) * (s.x1 - s.x0);
        // A crossing beyond the right edge is noted in the last texel, so the row's steps still
        // add up to 0.
        windingSteps[y * grid.width + CeilWithin(crossing, grid.width - 1)] += s.y1 > s.y0 ? 1 : -1;
    }
}

} // namespace

std::vector<uint8_t> DistanceField(std::span<const OutlineSegment> outline, const DistanceGrid& grid) {
    const size_t texels = static_cast<size_t>(grid.width) * grid.height;
    const float reach = grid.reach * grid.texelsPerEm;
    // Texels that no segment comes near keep this value and saturate.
    std::vector<float> squared(texels, reach * reach);
    std::vector<int> windingSteps(texels);
    for (const OutlineSegment& segment : outline) {
        const GridSegment onGrid = ToGrid(segment, grid);
        LowerSquaredDistances(onGrid, grid, squared.data());
        AddCrossings(onGrid, grid, windingSteps.data());
    }

    // Contours are closed, so the winding number is back at 0 at the end of every row.
    std::vector<uint8_t> field(texels);
    int winding = 0;
    for (size_t i = 0; i < texels; ++i) {
        winding += windingSteps[i];
        const float distance = std::sqrt(squared[i]) / reach;
        // At a quarter of the reach, the inside gives 159 and the outside 96; on the outline both
        // give 128. `reach` must be above 0, as it divides.
        field[i] = static_cast<uint8_t>(std::lround(127.5f * (winding != 0 ? 1 + distance : 1 - distance)));
    }
    return field;
}

} // namespace Engine
