/*
 * Names the border type of a board cell from its eight neighbours. The grid of holes is first read
 * into a set of flags, which a chain of functions then turns into a text, from the most enclosed
 * shapes to the open inner cell. The first function with an answer wins, so the later ones rely on
 * the earlier ones having declined. SetupBackground passes the text on to the mapper of the cell's
 * background tile.
 */
#include "game/board/level/game_board_helper.h"

namespace Velvorn::Game::Common {
namespace {

/// What lies around a cell. A side is closed by a hole or by the board's edge; a corner only by a hole.
struct Surroundings {
    bool left, right, top, bottom;
    bool topLeft, topRight, bottomLeft, bottomRight;
    // These tell a hole at the side from the board's edge, which left and right treat alike.
    bool leftIsHole, rightIsHole;
    /// Both upper corners are holes or off the board.
    bool topCornersClosed;
};

using Text = std::optional<std::string_view>;

// Answers when two opposite sides are closed. That takes in each cell with three or four closed
// sides, since three sides always include an opposite pair.
Text DescribeCorridor(const Surroundings& at) {
    if (at.left && at.right) {
        if (at.top)
            return at.bottom ? "Isolated Single Tile" : "Top Isolated Corner of Vertical Wall";
        return at.bottom ? "Bottom Isolated Corner of Vertical Wall" : "Vertical Isolated Wall";
    }
    if (!at.top || !at.bottom)
        return std::nullopt;
    // Left and right are not both closed at this point, so with top and bottom closed at most one
    // end of the corridor is shut.
    if (at.left)
        return "Left Isolated Corner of Horizontal Wall";
    return at.right ? "Right Isolated Corner of Horizontal Wall" : "Horizontal Isolated Wall";
}

// Exactly two adjacent sides are closed when this finds a corner, because DescribeCorridor has
// taken the rest. The diagonal it checks lies between the two open sides: bottom right for a
// top-left corner.
Text DescribeCorner(const Surroundings& at) {
    if (at.left && at.top)
        return at.bottomRight ? "Top-Left Corner with Bottom-Right Diagonal Hole" : "Top-Left Corner";
    if (at.right && at.top)
        return at.bottomLeft ? "Top-Right Corner with Bottom-Left Diagonal Hole" : "Top-Right Corner";
    if (at.left && at.bottom)
        return at.topRight ? "Bottom-Left Corner with Top-Right Diagonal Hole" : "Bottom-Left Corner";
    if (at.right && at.bottom)
        return at.topLeft ? "Bottom-Right Corner with Top-Left Diagonal Hole" : "Bottom-Right Corner";
    return std::nullopt;
}

// With corridors and corners dealt with, at most one side is closed from here on.
Text DescribeSideWall(const Surroundings& at) {
    if (at.left) {
        if (at.bottomRight || (at.bottomLeft && at.topRight))
            return "Left is a Hole, Right and Bottom Tiles are Corners";
        // At the board's left edge topLeft is false as well, because a corner counts only as a
        // hole and never as an edge. leftIsHole keeps that case out.
        if (at.topRight && at.leftIsHole && !at.topLeft)
            return "Left Wall with Top-Right Diagonal Hole and Bottom Wall at Top-Left Diagonal";
        return at.topRight ? "Left Wall with Top-Right Diagonal Hole" : "Left Wall";
    }
    if (!at.right)
        return std::nullopt;
    // The mirror image of the left side, with the left and right corners exchanged.
    if (at.bottomLeft || (at.bottomRight && at.topLeft))
        return "Right is a Hole, Left and Bottom Tiles are Corners";
    if (at.topLeft && at.rightIsHole && !at.topRight)
        return "Right Wall with Top-Left Diagonal Hole and Bottom Wall at Top-Right Diagonal";
    return at.topLeft ? "Right Wall with Top-Left Diagonal Hole" : "Right Wall";
}

Text DescribeTopOrBottomWall(const Surroundings& at) {
    if (at.top) {
        // Must stand before the next test, which bottomRight alone would pass. In the top row both
        // upper corners lie off the board and count as closed, so there bottomRight is enough for
        // this text.
        if (at.bottomRight && at.topCornersClosed)
            return "Top is a Hole, Top Left and Top Right are Holes, Bottom Right is a Corner Tile";
        if (at.bottomRight || (at.topRight && at.bottomLeft))
            return "Top is a Hole, Right and Bottom Tiles are Corners";
        return at.bottomLeft ? "Top Wall with Bottom-Left Corner" : "Top Wall";
    }
    if (!at.bottom)
        return std::nullopt;
    if (at.topRight || (at.topLeft && at.bottomRight))
        return "Bottom is a Hole, Right and Top Tiles are Corners";
    return at.topLeft ? "Bottom Wall with Top-Left Diagonal Hole" : "Bottom Wall";
}

// All four sides are open here, so only the corners can differ.
std::string_view DescribeInner(const Surroundings& at) {
    // The pairs stand before the single corners, as the first rule that applies wins. Holes at the
    // top left and bottom right form no pair, so such a cell is named after its top-left hole.
    const std::pair<bool, std::string_view> rules[] = {
        {at.topLeft && at.topRight, "Internal Tile with Diagonal Top Holes"},
        {at.topRight && at.bottomRight, "Internal Tile with Diagonal Right Holes"},
        {at.bottomLeft && at.bottomRight, "Internal Tile with Diagonal Bottom Holes"},
        {at.bottomLeft && at.topLeft, "Internal Tile with Diagonal Left Holes"},
        {at.topLeft, "Adjacent to Hole at Top-Left"},
        {at.topRight, "Adjacent to Hole at Top-Right"},
        {at.bottomLeft, "Adjacent to Hole at Bottom-Left"},
        {at.bottomRight, "Adjacent to Hole at Bottom-Right"},
    };
    for (const auto& [applies, text] : rules) {
        if (applies)
            return text;
    }
    return "Internal Tile";
}

std::string_view Describe(const Surroundings& at) {
    // The order is part of the result: a cell closed at the left, top and bottom would pass for a
    // top-left corner if DescribeCorner came first.
    for (const auto describe : {DescribeCorridor, DescribeCorner, DescribeSideWall, DescribeTopOrBottomWall}) {
        if (const Text text = describe(at))
            return *text;
    }
    return DescribeInner(at);
}

} // namespace

std::string BordersGameboardHelper::GetTileTypeConsideringHoles(int i, int j, const CellGrid<bool>& isHoleTile) {
    const auto hole = [&](int dx, int dy) {
        return isHoleTile.Contains(i + dx, j + dy) && isHoleTile.At(i + dx, j + dy);
    };
    // Beyond the board, closed is true while hole is false. For cell (0, 0) on a board without
    // holes, left and top are closed and no corner is a hole, which gives the plain top-left
    // corner.
    const auto closed = [&](int dx, int dy) { return !isHoleTile.Contains(i + dx, j + dy) || hole(dx, dy); };
    const Surroundings surroundings{.left = closed(-1, 0),
                                    .right = closed(1, 0),
                                    .top = closed(0, -1),
                                    .bottom = closed(0, 1),
                                    .topLeft = hole(-1, -1),
                                    .topRight = hole(1, -1),
                                    .bottomLeft = hole(-1, 1),
                                    .bottomRight = hole(1, 1),
                                    .leftIsHole = hole(-1, 0),
                                    .rightIsHole = hole(1, 0),
                                    .topCornersClosed = closed(-1, -1) && closed(1, -1)};
    // A cell that is itself a hole gets its own text, whatever lies around it.
    return "TileBorderDetector: " + std::string(hole(0, 0) ? "Hole Tile" : Describe(surroundings));
}

} // namespace Velvorn::Game::Common
