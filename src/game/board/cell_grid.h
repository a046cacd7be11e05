#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// A cell, or a step between cells: x is the column and y the row, with row 0 at the top.
using GridPosition = Vector2Int;
using TileDef = GridPosition;

/// One value for each cell of a board.
template <class T>
class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int width, int height) : width(width), height(height), cells(static_cast<size_t>(width) * height) {}

    int Width() const { return width; }
    int Height() const { return height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    /// Throws for a cell that is not on the grid.
    T& At(int x, int y) { return cells.at(Contains(x, y) ? x + y * width : cells.size()).value; }
    const T& At(int x, int y) const { return const_cast<CellGrid&>(*this).At(x, y); }
    /// Null for a cell that is not on the grid.
    const T* Find(int x, int y) const { return Contains(x, y) ? &cells[x + y * width].value : nullptr; }

private:
    struct Cell {
        T value{};
    };

    int width = 0;
    int height = 0;
    std::vector<Cell> cells;
};

} // namespace Velvorn::Game::Common
