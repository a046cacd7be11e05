#pragma once

#include "game/board/cell_grid.h"
#include "game/board/zevod.h"

namespace Velvorn::Game::Common {

/// A tile sliding down into a cell that nothing can fall into.
struct DiagonalMove {
    Ref<Tile> tile;
    GridPosition from;
    GridPosition to;

    /// In cells.
    float Distance() const { return Engine::Distance(Vector2(from), Vector2(to)); }
};

using CellTest = std::function<bool(int x, int y)>;

/// One round of slides, from the bottom row up. An empty cell that passes `isTarget` takes the tile diagonally above
/// it that passes `canSlide`: of two, the one nearer the middle of the board. No tile and no cell is used twice. The
/// columns of every slide that was considered are added to `columns`.
std::vector<DiagonalMove> PlanDiagonalMoves(const GameBoard& board, const CellTest& isTarget, const CellTest& canSlide,
                                            OrderedSet<int>& columns);

/// Moves the tile in the grid at once, and on screen after `delay`. The task ends as it arrives.
Task<> SlideDiagonally(Ref<GameBoard> board, DiagonalMove move, float secondsPerCell, float delay = 0);

} // namespace Velvorn::Game::Common
