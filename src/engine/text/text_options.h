#pragma once

#include "engine/base/enums.h"
#include "engine/data/fields.h"

namespace Engine {

ENUM(TextAlignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight);

/// What becomes of text that does not fit its box.
ENUM(TextOverflow, Overflow, Ellipsis);

/// Extra room, in ems.
struct TextSpacing {
    FIELDS(character, word, line, paragraph)

    float character = 0;
    float word = 0;
    float line = 0;
    float paragraph = 0;

    bool operator==(const TextSpacing&) const = default;
};

} // namespace Engine
