#pragma once

#include "game/board/cell_grid.h"
#include "game/board/level/level.h"

/// Puts levels onto the board. Everything here runs to its end inside the call. A level that is missing or faulty
/// throws before the board is touched.
namespace Velvorn::Game::Common {

struct GameboardLevelData;

namespace GameBoardHelper {

/// The level file of the last random or specific reload.
inline int LastLevel = 7;

/// The endless slot board.
void ResetLevelData(GameBoard& board);
void ResetLevelDataFromSaveState(GameBoard& board, const Tarv::GameBoardSaveState& saveState);
void ResetLevelDataToDifferentLevel(GameBoard& board);
void ResetLevelDataToSpecificLevel(GameBoard& board, int levelNumber);
/// Steps to the next level file.
void ResetLevelData2(GameBoard& board);
/// Lays out a level in hand just as it is, even one without a move.
void StageLevel(GameBoard& board, std::shared_ptr<Level> level);

// Levels of the goal-and-moves mode's database.
void LoadLevelFromDatabase(GameBoard& board);
void LoadSpecificLevelFromDatabase(GameBoard& board, const std::string& levelKey);
void LoadGameboardLevelComplete(int gameboardLevelNumber);
void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel);
void BroadcastTutorialEvents(const GameboardLevelData& levelData);

int DetermineLastSelectedLevel(GameBoard& board);
/// The endless board's level, or the test level for 0.
std::shared_ptr<Level> LoadLevelFromLastSelectedLevel(GameBoard& board, int lastSelectedLevel);
ElementType DetermineElementType(GameBoard& board, int index);

/// Clears what an interrupted turn left behind, repairs the board's lists, and sees that a move exists.
void RefreshGameboardForZevodDetection(GameBoard& board);
void ValidateAndFixAllTilePositions(GameBoard& board);
void ValidateAllTileComponents(GameBoard& board);
void VerifyAndFixArrayIntegrity(GameBoard& board);

} // namespace GameBoardHelper

namespace BordersGameboardHelper {
/// Describes a cell by the holes around it. The cell's border picture is chosen by this text.
std::string GetTileTypeConsideringHoles(int i, int j, const CellGrid<bool>& isHoleTile);
} // namespace BordersGameboardHelper

} // namespace Velvorn::Game::Common
