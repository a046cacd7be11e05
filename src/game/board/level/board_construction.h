#pragma once

#include "game/board/level/level.h"

/// The steps that every way of putting a level onto the board shares.
namespace Velvorn::Game::Common::GameBoardHelper {

using CreateTileStrategy = std::function<Ref<Tile>(const LevelTile* record, int x, int y)>;

/// What becomes of the collectables that the level's goals still call for.
enum class Collectables { Untouched, TakeOut, RebuildAndTakeOut };

struct Construction {
    Collectables collectables = Collectables::RebuildAndTakeOut;
    bool resetGoalDisplay = false;
    int iceSortingOrder = 1;
    /// By default each tile is made from its record alone.
    CreateTileStrategy createTile;
};

/// Validates `level`, clears the board, and lays the level out on it.
void Construct(GameBoard& board, std::shared_ptr<Level> level, const Construction& options);
/// Works out where every cell lies in the world, and puts the tiles there.
void PlaceCells(GameBoard& board);
/// Gives every overlay list one entry for each cell, and places the overlays that the level records.
void CreateElementTiles(GameBoard& board, int iceSortingOrder);

} // namespace Velvorn::Game::Common::GameBoardHelper
