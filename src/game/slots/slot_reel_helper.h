#pragma once

#include "game/board/cell_grid.h"
#include "game/board/zevod.h"
#include "game/board/zevod_source.h"
#include "game/slots/payout_names.h"

namespace Velvorn::Game::Common {

/// Stands slot machines on the board, and hands those that a batch of matches left behind to a payout round.
namespace SlotReelHelper {

/// A run of cells that grows to the right or downwards.
struct Placement {
    int x = 0;
    int y = 0;
    bool isHorizontal = true;
};

struct PlacedMachines {
    SlotMachineList tiles;
    /// The middle machine of each run, or all of them.
    SlotMachineList middleTiles;
    /// The sets for which the board ran out of room.
    int unsuccessfulPlacements = 0;
};

/// Places sets of `tileLength` machines at random, and explodes the plain tiles under them. A set that does not fit
/// in one run is split.
PlacedMachines ExplodeTilesSpawnSlots(GameBoard& board, int tileLength, int numberOfSets, bool returnAllTilesAsMiddle);
/// Places one run at random, and appends its machines; false when there is no room for it.
bool SlotReelSpawn(GameBoard& board, int length, SlotMachineList& placed);
std::vector<Placement> FindPossiblePlacements(const GameBoard& board, int length);
/// Whether the rectangle holds no hole, lock tile or machine.
bool ArePositionsFree(const GameBoard& board, int startX, int startY, int width, int height);

/// Starts a payout round for the board's `slotMachineCandidates` before it returns, and ends when they have gone.
Task<> SlotReelCandidatesAsync(Ref<GameBoard> board, bool didAnySpecialCandyExplode, int totalExplodedTiles,
                               ZevodList matches, ZevodSource zevodSource, std::vector<PayoutNames> zevodContext);
/// The top tile of the last straight match.
Ref<Tile> FindHighestTileFromMatches(const ZevodList& matches);

// Cells outside the board are ignored.
void MarkPositionAsOccupied(GameBoard& board, int x, int y);
bool IsPositionOccupied(const GameBoard& board, int x, int y);
void RemoveOccupiedPosition(GameBoard& board, int x, int y);
void RemoveOccupiedPositions(Ref<GameBoard> board, const std::vector<GridPosition>& cells);
void ResetSlotMachinesOccupiedPositions(GameBoard& board);
/// Snaps tiles that have drifted back on to their cells.
void EnsureTilesInCorrectPositions(GameBoard& board);

} // namespace SlotReelHelper
} // namespace Velvorn::Game::Common
