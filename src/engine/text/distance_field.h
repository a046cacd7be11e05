#pragma once

#include "engine/text/font.h"

namespace Engine {

/// Where and how finely an outline is sampled.
struct DistanceGrid {
    glm::vec2 topLeft{0}; ///< The grid's corner, in ems.
    int width = 0;
    int height = 0;
    float texelsPerEm = 0;
    float reach = 0; ///< The distance, in ems, at which values saturate.
};

/// For each texel, top row first, the signed distance to the outline: 0 is `reach` outside, 255 as far inside.
std::vector<uint8_t> DistanceField(std::span<const OutlineSegment> outline, const DistanceGrid& grid);

} // namespace Engine
