/*
 * Scores a proposed swap by reading the board through a view in which two cells have changed
 * places, so the real board is never altered. GetZevodValue accepts only swaps that the board
 * already lists, measures the runs and squares at the two cells, turns the resulting shape into a
 * number and may add a marshmallow bonus. SimulatedBoard can also hand out the matching tiles
 * themselves, under a stricter colour rule than the scoring uses. The two Detect functions look at
 * the real board and know nothing of a swap.
 */
#include "game/matching/hints/zevod_value_helper.h"

#include "game/board/board_scene.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/matching/overlay_trackers.h"

namespace Velvorn::Game::Common {
namespace {

constexpr GridPosition Neighbours[] = {GameBoard::LeftDirection, GameBoard::RightDirection, GameBoard::UpDirection,
                                       GameBoard::DownDirection};
constexpr int RowsSearchedForFruit = 10;

// The first colour must come from a real gem, so a cell without one ends a run even when the
// reference is ColorAgnostic.
bool IsSameColor(CandyColor color, CandyColor reference) {
    return color != CandyColor::None &&
           (color == reference || color == CandyColor::ColorAgnostic || reference == CandyColor::ColorAgnostic);
}

// Counts outwards both ways and the cell itself once: two matches on one side and one on the other
// give 1 + 2 + 1 = 4. Each gem is compared with the starting cell, not with the one before it, so
// a ColorAgnostic start accepts mixed colours.
int RunLength(const SimulatedBoard& board, GridPosition cell, GridPosition step) {
    int length = 1;
    // Without this exit a ColorAgnostic neighbour would match the missing colour and lengthen the
    // run of an empty cell.
    if (board.ColorAt(cell) == CandyColor::None)
        return length;
    for (const GridPosition& direction : {-step, step}) {
        for (GridPosition next = cell + direction; IsSameColor(board.ColorAt(next), board.ColorAt(cell));
             next += direction)
            ++length;
    }
    return length;
}

/// Cell B counts only if cell A has no line.
int LongestLine(const SimulatedBoard& board, GridPosition step) {
    const int atA = RunLength(board, board.cellA, step);
    // A run of 3 at cell A hides a run of 5 at cell B; with 2 at A and 4 at B the answer is 4.
    return atA >= 3 ? atA : std::max(atA, RunLength(board, board.cellB, step));
}

/// Only the square to the right and below is seen.
bool HasSquare(const SimulatedBoard& board, GridPosition cell) {
    return std::ranges::all_of(GameBoard::SquareOffsets[0], [&](GridPosition offset) {
        return IsSameColor(board.ColorAt(cell + offset), board.ColorAt(cell));
    });
}

SwapShape DetermineZevodType(const SimulatedBoard& board) {
    // The braces choose the list form of minmax, which returns copies; the two-argument form would
    // leave references to temporaries that are already gone.
    const auto [shorter, longer] =
        std::minmax({LongestLine(board, GameBoard::RightDirection), LongestLine(board, GameBoard::DownDirection)});
    if (longer >= 5)
        return SwapShape::FiveLine;
    // Lengths 3 and 4 give TShaped, 3 and 3 give LShaped; 3 and 5 have already left as FiveLine.
    if (shorter >= 3)
        return longer >= 4 ? SwapShape::TShaped : SwapShape::LShaped;
    if (longer == 4)
        return SwapShape::FourLine;
    // Tested before the line of three, so a square that also contains such a line scores 400 and
    // not 100.
    if (HasSquare(board, board.cellA) || HasSquare(board, board.cellB))
        return SwapShape::FourSquare;
    return longer == 3 ? SwapShape::Line : SwapShape::None;
}

// The gaps between the values exceed the bonus of 50, so the bonus never changes the ranking of
// shapes: a Line with it reaches 150, still below a FourSquare at 400.
int CalculateBaseZevodValue(SwapShape shape) {
    switch (shape) {
    case SwapShape::FiveLine: return 9999;
    case SwapShape::TShaped:
    case SwapShape::LShaped: return 1000;
    case SwapShape::FourLine: return 500;
    case SwapShape::FourSquare: return 400;
    case SwapShape::Line: return 100;
    case SwapShape::None: break;
    }
    return 0;
}

// Asks the registry and not the tiles, so the answer is only as current as the tracker's Add and
// Remove calls. The cell itself is not tested.
bool IsTileAdjacentToMarshmallow(GridPosition cell) {
    return std::ranges::any_of(Neighbours, [&](GridPosition step) {
        return Tarv::BQY::MarshmallowTracker::HasMarshmallowAt(cell.x + step.x, cell.y + step.y);
    });
}

bool IsSpecial(const Ref<Tile>& tile) {
    return tile && (tile->HasSpecialBlock() || tile->IsBoost() || tile->HasCollectable());
}

} // namespace

// Both tiles must be non-null. The cells are copied now, while the board is kept by reference and
// has to outlive this object.
SimulatedBoard::SimulatedBoard(const GameBoard& board, const GameBoard::Swap& swap)
    : cellA(swap.tileA->Cell()), cellB(swap.tileB->Cell()), board(board) {}

Ref<Tile> SimulatedBoard::TileAt(GridPosition cell) const {
    // Asking for cell A reads cell B and the reverse; other cells read straight through. The board
    // is unchanged, so a returned tile's own coordinates still give its place before the swap.
    const GridPosition source = cell == cellA ? cellB : cell == cellB ? cellA : cell;
    return board.GetTile(source.x, source.y);
}

CandyColor SimulatedBoard::ColorAt(GridPosition cell) const {
    const Ref<Tile> tile = TileAt(cell);
    return tile && tile->candy ? tile->candy->color : CandyColor::None;
}

TileList SimulatedBoard::GetLineMatches(GridPosition start, CandyColor color, GridPosition step) const {
    // The start tile goes in without a colour test, so a caller can ask about a colour that is not
    // there; the size is therefore at least 1.
    TileList line = {TileAt(start)};
    for (const GridPosition& direction : {step, -step}) {
        // The match is exact here, so a ColorAgnostic gem ends a red run. A colour of None must
        // not enter the loop, because empty cells would equal it and the walk might not stop.
        for (GridPosition cell = start + direction; color != CandyColor::None && ColorAt(cell) == color;
             cell += direction)
            line.push_back(TileAt(cell));
    }
    return line;
}

TileList SimulatedBoard::GetMatchesAt(GridPosition cell, CandyColor color) const {
    TileList matches;
    for (const GridPosition& step : {GameBoard::RightDirection, GameBoard::DownDirection}) {
        // When both directions qualify, the start tile is listed twice: a row of 3 and a column of
        // 3 give 6 entries for 5 tiles.
        if (const TileList line = GetLineMatches(cell, color, step); line.size() >= 3)
            matches.insert(matches.end(), line.begin(), line.end());
    }
    return matches;
}

TileList SimulatedBoard::SquareAt(GridPosition cell) const {
    TileList square;
    for (const GridPosition& offset : GameBoard::SquareOffsets[0]) {
        const CandyColor color = ColorAt(cell + offset);
        // One misfit discards the whole square. A ColorAgnostic gem fits a red corner, but a red
        // gem does not fit a ColorAgnostic corner.
        if (color == CandyColor::None || (color != ColorAt(cell) && color != CandyColor::ColorAgnostic))
            return {};
        square.push_back(TileAt(cell + offset));
    }
    return square;
}

ZevodValueHelper::SwapValue ZevodValueHelper::GetZevodValue(const GameBoard::Swap& swap, const GameBoard& gameBoard) {
    const auto isThisSwap = [&](const GameBoard::Swap& possible) { return possible.Is(swap.tileA, swap.tileB); };
    // The null tests come first because SimulatedBoard dereferences both tiles.
    if (!swap.tileA || !swap.tileB || std::ranges::none_of(gameBoard.PossibleSwaps(), isThisSwap))
        return {};
    const SimulatedBoard board(gameBoard, swap);
    const SwapShape shape = DetermineZevodType(board);
    const bool earnsBonus = BoardScene::IsLevelMode() &&
                            (IsTileAdjacentToMarshmallow(board.cellA) || IsTileAdjacentToMarshmallow(board.cellB));
    // A FourLine beside a marshmallow in level mode gives 500 + 50 = 550.
    return {CalculateBaseZevodValue(shape) + (earnsBonus ? MARSHMALLOW_PROXIMITY_BONUS : 0), shape};
}

bool ZevodValueHelper::DetectTileElements(Ref<Tile> tile, const GameBoard& gameBoard, bool checkAdjacent) {
    const auto isSpecialAt = [&](GridPosition step) {
        return IsSpecial(gameBoard.GetTile(tile->x + step.x, tile->y + step.y));
    };
    // The test of the tile has to precede the neighbour search, whose lambda dereferences it.
    return IsSpecial(tile) || (tile && checkAdjacent && std::ranges::any_of(Neighbours, isSpecialAt));
}

bool ZevodValueHelper::DetectTileUnder(Ref<Tile> tile, const GameBoard& gameBoard) {
    // The bound is inclusive, so the tile and ten rows above it are examined. Gaps do not stop the
    // search, and near the top the row turns negative: from row 7 it ends at -3.
    for (int rowsUp = 0; tile && rowsUp <= RowsSearchedForFruit; ++rowsUp) {
        const Ref<Tile> above = rowsUp == 0 ? tile : gameBoard.GetTile(tile->x, tile->y - rowsUp);
        if (above && above->HasCollectable() && above->collectableComponent->type != CollectableType::None)
            return true;
    }
    return false;
}

} // namespace Velvorn::Game::Common
