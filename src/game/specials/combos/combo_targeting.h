#pragma once

#include "game/board/cell_grid.h"
#include "game/board/zevod.h"

namespace Tarv::BQY {
class CellTracker;
}

namespace Velvorn::Game::Common {

/// Chooses the cells at which a combo throws its dice. Every operation only adds to `positions`, whose order breaks
/// ties. Those that *take* a cell also damage its overlay and report it to the cascade engine at once; those with a
/// `count` stop when `positions` holds that many, unless they say otherwise.
class ComboTargeting {
public:
    /// The cells of the combo's own tiles are left out.
    ComboTargeting(GameBoard& board, GridPosition tileAPosition, GridPosition tileBPosition)
        : board(board), comboCells{tileAPosition, tileBPosition} {}

    // All that qualify.
    void CollectAllSpecialTiles();
    void CollectAllTilesBelowCollectables();
    void CollectAllTargetColorTiles();
    void CollectAllRandomTiles();

    // These take their cells.
    void DestroySpecialTiles(int count);
    void TargetTilesBelowCollectables(int count);
    void DestroyTargetColorTiles(int count);
    void AddRandomTiles(int count);

    // Each adds up to `count` cells more.
    void TargetMarshmallows(int count);
    void TargetSyrup1(int count);
    void TargetSyrup2(int count);
    /// In the level mode only: up to `count` of each of the three.
    void TargetAllSpecialOverlays(int count);
    /// The same, but `count` in all.
    void TargetBestSpecialOverlays(int count);

    /// What stands on `positions`.
    TileList Tiles() const;
    Ref<Tile> GetClosestTileToCenter() const;

    OrderedSet<GridPosition> positions;
    std::vector<CandyColor> targetColors;
    /// The names of goals that concern overlays, fruit, marshmallows or chocolate. Case does not matter.
    std::vector<std::string> specialTileGoals;
    int chocolateTileCount = 0;

private:
    using Cells = std::vector<GridPosition>;

    static constexpr int MaxRandomTries = 100;

    /// It holds a tile that is no lock, is not one of the combo's own, and has not been chosen.
    bool IsAvailable(GridPosition cell) const;
    /// Column by column, each from the top.
    Cells AllCells() const;
    Cells CellsBelowWantedFruit(int maxRows) const;
    Cells CellsOfTargetColors() const;
    bool ServesGoal(GridPosition cell, const std::string& goal) const;
    void CountChocolate(GridPosition cell, const std::string& goal);
    void Collect(const Cells& cells);
    /// False if the cell is not available, or there are enough.
    bool Take(GridPosition cell, int count);
    void TargetTracked(Tarv::BQY::CellTracker& tracker, int count, bool (*accepts)(const Tile&));

    GameBoard& board;
    std::array<GridPosition, 2> comboCells;
    int tries = 0;
};

} // namespace Velvorn::Game::Common
