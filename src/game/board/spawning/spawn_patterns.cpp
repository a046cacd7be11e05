/*
 * Turns a pattern and a count into a list of distinct cells where something may spawn.
 * PatternCells lists raw cells in the pattern's order, and GetSpawnPositions filters them and
 * keeps the first that fit, so the order decides which cells a small count gets. Random draws fill
 * what the pattern leaves open, and the result can still be shorter than the count.
 */
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"

namespace Velvorn::Game::Common {
namespace {

using enum SpawnPattern;

constexpr int MaxRandomTries = 1000;
// None and Random are absent because PatternCells yields no cells for them.
constexpr SpawnPattern RandomPatterns[] = {Cross,  Rows,    Columns,      FourCorners,
                                           Spiral, Zigzag,  Checkerboard, Triangle,
                                           Border, Diamond, CenterSquare, FillRowsFromBottom};

/// Lists a pattern's cells in its order. Some may lie off the board, or come twice.
class PatternCells {
public:
    PatternCells(int width, int height, int count) : width(width), height(height), count(count) {}

    std::vector<GridPosition> Of(SpawnPattern pattern) {
        switch (pattern) {
        case Cross:
            Line({0, height / 2}, {1, 0}, width);
            Line({width / 2, 0}, {0, 1}, height);
            break;
        case Diamond: AddDiamond(); break;
        case CenterSquare: AddCenterSquare(); break;
        case Columns:
            // On a 9 by 9 board a count of 12 needs 2 lines, so the spacing is 9 / 3 = 3 and
            // columns 3 and 6 are listed. Spacing is at least 1; at 0 this loop would never end.
            for (int x = Spacing(width, height); x < width; x += Spacing(width, height))
                Line({x, 0}, {0, 1}, height);
            break;
        case Rows:
            for (int y = Spacing(height, width); y < height; y += Spacing(height, width))
                Line({0, y}, {1, 0}, width);
            break;
        case FourCorners: cells = {{0, height - 1}, {width - 1, height - 1}, {width - 1, 0}, {0, 0}}; break;
        case Spiral: AddSpiral(); break;
        case Border: AddBorder(); break;
        default:
            for (int y = 0; y < height; ++y)
                AddRow(pattern, y);
        }
        return cells;
    }

private:
    void Line(GridPosition start, GridPosition step, int length) {
        for (int index = 0; index < length; ++index)
            cells.push_back(start + step * index);
    }

    /// Between as many full lines of `length` cells as the count needs.
    int Spacing(int across, int length) const { return std::max(across / ((count + length - 1) / length + 1), 1); }

    // Zigzag runs even rows rightwards and odd rows leftwards. Checkerboard on a width of 9 lists
    // x = 1, 3, 5, 7, 9 in odd rows, and the 9 is filtered out later. Triangle on that width
    // starts with x = 4, then 3 to 4, then 3 to 5.
    void AddRow(SpawnPattern pattern, int y) {
        if (pattern == Zigzag)
            y % 2 == 0 ? Line({0, y}, {1, 0}, width) : Line({width - 1, y}, {-1, 0}, width);
        else if (pattern == Checkerboard)
            Line({y % 2, y}, {2, 0}, (width + 1) / 2);
        else if (pattern == Triangle && y < count)
            Line({(width - (y + 1)) / 2, y}, {1, 0}, y + 1);
        else if (pattern == FillRowsFromBottom)
            Line({0, height - 1 - y}, {1, 0}, width);
    }

    // Lists the outline only, as an upper and a lower cell per column. At the left and right tips
    // dy is 0, so the same cell comes twice.
    void AddDiamond() {
        const int radius = std::min(width, height) / 4;
        for (int dx = -radius; dx <= radius; ++dx) {
            const int dy = radius - std::abs(dx);
            Line({width / 2 + dx, height / 2 - dy}, {0, 2 * dy}, 2);
        }
    }

    void AddCenterSquare() {
        // Rounding up makes the square large enough for the count: 10 gives a side of 4. The cap
        // can undo that: on a 9 by 9 board 20 also gets 4, so 16 cells, and the rest is left to
        // the random draws.
        const int side = std::min(std::min(width, height) / 2, CeilToInt(std::sqrt(count)));
        for (int column = 0; column < side; ++column)
            Line({(width - side) / 2 + column, (height - side) / 2}, {0, 1}, side);
    }

    // Each ring runs along the bottom to the right, up, along the top to the left and down again,
    // so its corners come twice.
    void AddSpiral() {
        for (int ring = 0; 2 * ring < std::min(width, height); ++ring) {
            const GridPosition size(width - 2 * ring, height - 2 * ring);
            const GridPosition last = GridPosition(ring) + size - 1;
            Line({ring, last.y}, {1, 0}, size.x);
            Line(last, {0, -1}, size.y);
            Line({last.x, ring}, {-1, 0}, size.x);
            Line({ring, ring}, {0, 1}, size.y);
        }
    }

    void AddBorder() {
        for (int x = 0; x < width; ++x)
            Line({x, 0}, {0, height - 1}, 2);
        for (int y = 1; y < height - 1; ++y)
            Line({0, y}, {width - 1, 0}, 2);
    }

    const int width;
    const int height;
    const int count;
    std::vector<GridPosition> cells;
};

} // namespace

// An ordinary tile doesn't rule a cell out, so callers must expect to replace or cover one.
bool SpawnTilesGameBoardHelper::IsValidSpawnPosition(int x, int y) const {
    GameBoard& board = Board();
    const Ref<Tile> tile = board.GetTile(x, y);
    return board.LevelTileAt(x, y) && !board.IsHole(x, y) && !(tile && tile->HasLockTile()) &&
           std::ranges::none_of(OverlayKinds,
                                [&](ElementType kind) { return bool(board.Overlays(kind).at(board.CellIndex(x, y))); });
}

std::vector<GridPosition>
SpawnTilesGameBoardHelper::GetSpawnPositions(SpawnPattern pattern, int count,
                                             const std::function<bool(GridPosition)>& accepts) const {
    std::vector<GridPosition> positions;
    if (count <= 0)
        return positions;
    // Drops repeats and unusable cells, and ignores further cells once the count is reached.
    const auto offer = [&](GridPosition cell) {
        if (Count(positions) < count && IsValidSpawnPosition(cell.x, cell.y) && !Contains(positions, cell) &&
            (!accepts || accepts(cell)))
            positions.push_back(cell);
    };
    if (pattern == None || pattern == SpawnPattern::Random)
        pattern = RandomPatterns[Engine::Random::Range(0, Count(RandomPatterns))];
    const GameBoard& board = Board();
    std::ranges::for_each(PatternCells(board.Width(), board.Height(), count).Of(pattern), offer);

    SeededRandom random;
    // The draws cover the whole board, whatever the pattern. The limit on tries ends the loop when
    // too few usable cells are left.
    for (int attempt = 0; attempt < MaxRandomTries && Count(positions) < count; ++attempt) {
        const int x = random.Next(board.Width());
        offer({x, random.Next(board.Height())});
    }
    return positions;
}

} // namespace Velvorn::Game::Common
