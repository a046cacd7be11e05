/*
 * Brings a board whose lists, tile cells and positions may have drifted apart back into agreement,
 * so that possible swaps can be found again. A tile's slot in the grid is taken as the truth, and
 * its cell, position and board reference are corrected to fit. The state of the current turn is
 * dropped first, and the lengths of the lists are checked last, with a rebuild if one is off.
 * After that a routine searches for swaps on a later frame, tries a second time if there are none,
 * and finally has the board regenerated.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/board_construction.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common::GameBoardHelper {
namespace {

/// Column by column.
void ForEachTile(GameBoard& board, const std::function<void(Tile&, GridPosition)>& visit) {
    for (int x = 0; x < board.Width(); ++x) {
        for (int y = 0; y < board.Height(); ++y) {
            if (const Ref<Tile> tile = board.GetTile(x, y))
                visit(*tile, {x, y});
        }
    }
}

void LogBoardState(const GameBoard& board) {
    const auto total = std::ranges::count_if(board.tiles, [](const Ref<Tile>& tile) { return bool(tile); });
    const auto candies = std::ranges::count_if(board.tiles, [](const Ref<Tile>& tile) { return tile && tile->candy; });
    Log::Info("🔍 GameboardHelper: Board State - Total: {0}, Candies: {1}, Null: {2}", total, candies,
              Count(board.tiles) - total);
}

void LogDetailedBoardState(const GameBoard& board) {
    Log::Info("🔍 GameboardHelper: Detailed Board State:");
    // Rows form the outer loop here, unlike in ForEachTile, so that the log shows the board in its
    // own shape.
    for (int y = 0; y < board.Height(); ++y) {
        std::string row;
        for (int x = 0; x < board.Width(); ++x) {
            const Ref<Tile> tile = board.GetTile(x, y);
            row += !tile ? "[NULL] " : tile->candy ? Format("[{0}] ", tile->candy->color) : "[OTHER] ";
        }
        Log::Info("🔍 Row {0}: {1}", y, row);
    }
}

// Searches at most twice, a frame apart, and ends at the first search that finds a swap.
Routine DelayedSwapDetectionWithDiagnostics(Ref<GameBoard> board) {
    co_await NextFrame();
    Log::Info("🔍 GameboardHelper: Detected {0} possible swaps after refresh", board->RefreshPossibleSwaps().size());
    LogBoardState(*board);
    if (!board->PossibleSwaps().empty())
        co_return;
    Log::Warning("🔍 GameboardHelper: No possible swaps detected - attempting additional cache reinitialize");
    co_await NextFrame();
    Log::Info("🔍 GameboardHelper: After additional reinitialize: {0} possible swaps",
              board->RefreshPossibleSwaps().size());
    // While slot machines are in progress an empty result is accepted, and the board is left as it
    // is.
    if (!board->PossibleSwaps().empty() || BoardScene::ScoreKeeper().areSlotMachinesInProgress)
        co_return;
    Log::Error(
        "🔍 GameboardHelper: Still no possible swaps detected after additional refresh - board may need regeneration");
    LogDetailedBoardState(*board);
    board->ForceInstantBoardRegeneration();
}

void ForgetTheTurn(GameBoard& board) {
    // Comes before ResetOccupiedPositions below, so that the reset works on an array of the right
    // size.
    board.EnsureOccupiedPositionsArraySize();
    board.ForceBoardTilesToCorrectPositions();
    board.SetAllInputLocksToFalse();
    // Written directly, because letting go through SetSelectedTile could start a search for
    // matches before the board has been repaired.
    board.selectedTile = board.swapTile = board.lastSelectedTile = board.lastOtherSelectedTile = nullptr;
    board._cascadeManager->UnlockCascadeFromManualLock();
    board._cascadeManager->RefreshForNewBoardSize();
    board.StopSuggestingZevod();
    board.ResetOccupiedPositions();
    board.UpdateLevelTileData();
    board.regeneratingLevel = board.explodedChocolate = board.didAnySpecialCandyExplodeRef = false;
}

} // namespace

void RefreshGameboardForZevodDetection(GameBoard& board) {
    if (!board.level)
        return Log::Error("GameboardHelper.RefreshGameboardForZevodDetection: GameBoard or level is null");
    Log::Info("🔍 GameboardHelper: Starting comprehensive gameboard refresh for match detection");
    // The repairs follow only now, so that no selection, lock or suggestion from the old turn
    // outlasts them.
    ForgetTheTurn(board);
    ValidateAndFixAllTilePositions(board);
    ValidateAllTileComponents(board);
    VerifyAndFixArrayIntegrity(board);
    board._zevodDetectorGameboard->CallReinitializeTileCache();
    // Runs on the manager and waits a frame before its first search, so this method returns before
    // any swaps have been looked for.
    BoardScene::Manager().StartRoutine(DelayedSwapDetectionWithDiagnostics(&board));
    Log::Info("🔍 GameboardHelper: Gameboard refresh completed");
}

void ValidateAndFixAllTilePositions(GameBoard& board) {
    Log::Info("🔍 GameboardHelper: Comprehensive tile position validation");
    int mismatches = 0;
    int wrongCells = 0;
    ForEachTile(board, [&](Tile& tile, GridPosition cell) {
        // A cell without a known position is skipped altogether, its tile's cell included.
        // RefreshGameboardForZevodDetection checks the length of that list afterwards.
        if (board.CellIndex(cell.x, cell.y) >= Count(board.tilePositions))
            return;
        // The tile's own cell and its distance are read first, for the log, as the calls below may
        // change both.
        const GridPosition believed = tile.Cell();
        const float distance = Distance(tile.transform->Position(), board.CellPosition(cell.x, cell.y));
        // Set before the position is validated, since that call is handed only the tile and not
        // the cell it belongs to.
        tile.SetCell(cell);
        if (board.ValidateSingleTilePosition(&tile)) {
            Log::Info("🔍 Fixing position mismatch at [{0},{1}]: {2:F2} units off", cell.x, cell.y, distance);
            ++mismatches;
        }
        if (believed != cell) {
            Log::Info("🔍 Fixing coordinate mismatch at [{0},{1}]: tile thought it was at ({2}, {3})", cell.x, cell.y,
                      believed.x, believed.y);
            ++wrongCells;
        }
    });
    // One tile can count twice: out of place and with a wrong cell, it makes 1 mismatch but 2
    // issues.
    Log::Info("🔍 GameboardHelper: Found {0} position mismatches, fixed {1} issues", mismatches,
              mismatches + wrongCells);
    board.ValidateTilePositions(true);
}

void ValidateAllTileComponents(GameBoard& board) {
    Log::Info("🔍 GameboardHelper: Validating all tile components");
    int validated = 0;
    int fixed = 0;
    ForEachTile(board, [&](Tile& tile, GridPosition cell) {
        ++validated;
        // Adds 1 to the count even if both the board and the cell are wrong, and has to compare
        // them before the next two lines overwrite them.
        fixed += tile.board != &board || tile.Cell() != cell;
        tile.board = &board;
        tile.SetCell(cell);
    });
    Log::Info("🔍 GameboardHelper: Validated {0} tiles, fixed {1} tile components", validated, fixed);
}

void VerifyAndFixArrayIntegrity(GameBoard& board) {
    Log::Info("🔍 GameboardHelper: Verifying array integrity");
    const size_t cellCount = board.Width() * board.Height();
    const std::pair<std::string_view, size_t> lists[] = {
        {"tiles", board.tiles.size()},     {"honeys", board.honeys.size()},
        {"ices", board.ices.size()},       {"syrups1", board.syrups1.size()},
        {"syrups2", board.syrups2.size()}, {"tilePositions", board.tilePositions.size()}};
    bool allFit = true;
    // Goes on after the first mismatch, so that each list of the wrong size is logged.
    for (const auto& [name, size] : lists) {
        if (size != cellCount)
            Log::Warning("🔍 {0} array size incorrect: {1} vs {2}", name, size, cellCount);
        allFit &= size == cellCount;
    }
    if (allFit)
        return Log::Info("🔍 GameboardHelper: All arrays have correct sizes");

    Log::Warning("🔍 GameboardHelper: Array size mismatches detected - forcing array reinitialization");
    // Must run before the resize, which drops these entries: with 72 cells and 74 tiles, slots 72
    // and 73 are looked at. A tile that IndexOf finds at another index is not returned to the
    // pool, since it may still be standing in a regular cell.
    for (size_t index = cellCount; index < board.tiles.size(); ++index) {
        if (board.tiles[index] && board.IndexOf(board.tiles[index]) == static_cast<int>(index))
            board.tiles[index]->ReturnToPool();
    }
    // A list that is too short is filled up with null. The order of the next steps matters:
    // PlaceCells makes one position for each entry in tiles, and CreateElementTiles goes no
    // further than there are positions.
    board.tiles.resize(cellCount);
    PlaceCells(board);
    CreateElementTiles(board, 1);
    Log::Info("🔍 GameboardHelper: Arrays reinitialized to correct sizes");
}

} // namespace Velvorn::Game::Common::GameBoardHelper
