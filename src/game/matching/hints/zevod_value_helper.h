#pragma once

#include "game/board/game_board.h"

namespace Velvorn::Game::Common {

/// The board as it would be after one swap. Cell A is where the swap's `tileA` stands now.
class SimulatedBoard {
public:
    SimulatedBoard(const GameBoard& board, const GameBoard::Swap& swap);

    Ref<Tile> TileAt(GridPosition cell) const;
    /// `None` unless a gem stands there.
    CandyColor ColorAt(GridPosition cell) const;
    /// The tile at `start`, then the gems of exactly `color` in a run forwards, then backwards.
    TileList GetLineMatches(GridPosition start, CandyColor color, GridPosition step) const;
    /// The cell's row and column, each if it makes a line of three.
    TileList GetMatchesAt(GridPosition cell) const { return GetMatchesAt(cell, ColorAt(cell)); }
    TileList GetMatchesAt(GridPosition cell, CandyColor color) const;
    /// The square to the right of and below the cell, if its gems agree with the cell's; otherwise nothing.
    TileList SquareAt(GridPosition cell) const;

    const GridPosition cellA;
    const GridPosition cellB;

private:
    const GameBoard& board;
};

enum class SwapShape { None, Line, FourSquare, FourLine, LShaped, TShaped, FiveLine };

/// Scores swaps for hints and for the auto-match. It is a rule of thumb that looks only at the two cells.
namespace ZevodValueHelper {

inline constexpr int MARSHMALLOW_PROXIMITY_BONUS = 50;

struct SwapValue {
    int value = 0;
    SwapShape shape = SwapShape::None;
};

/// Nothing for a swap that is not among the board's stored possible swaps.
SwapValue GetZevodValue(const GameBoard::Swap& swap, const GameBoard& gameBoard);
/// Whether the tile, or with `checkAdjacent` a neighbour, is a boost, a blocker or a collectable.
bool DetectTileElements(Ref<Tile> tile, const GameBoard& gameBoard, bool checkAdjacent);
/// Whether the tile is a fruit, or lies below one.
bool DetectTileUnder(Ref<Tile> tile, const GameBoard& gameBoard);

} // namespace ZevodValueHelper
} // namespace Velvorn::Game::Common
