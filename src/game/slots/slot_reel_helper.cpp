/*
 * Stands slot machines on free runs of board cells, explodes the tiles they cover, and hands the
 * board's waiting machines over for payout. Spawning lists each straight run that fits, picks one
 * at random, and falls back to shorter runs when the board is crowded. The payout task empties the
 * board's candidate list, starts the coin counter, passes the machines to the score keeper and
 * waits for them to leave. The grid of occupied cells links these steps: a spawned machine marks
 * its cell there, and later searches pass over it.
 */
#include "game/slots/slot_reel_helper.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/common_settings.h"
#include "game/flyins/coin_text_doober.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/slot_machine.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common::SlotReelHelper {

namespace {

constexpr float CoveredTileSeconds = 0.5f;
// A limit in frames and not in seconds: at 60 frames a second it is a little over four seconds.
constexpr int MaxFramesToWait = 250;

template <class... Arguments>
void Trace(const GameBoard& board, std::string_view format, const Arguments&... arguments) {
    if (board.useDebugLogs)
        Log::Info(format, arguments...);
}

// A machine may stand on a bare cell or over a tile without a lock. The bounds check comes first,
// so the lookups after it get coordinates inside the board.
bool IsUsable(const GameBoard& board, int x, int y) {
    if (!board.IsInside(x, y) || board.IsOccupied(x, y) || board.IsHole(x, y))
        return false;
    const Ref<Tile> tile = board.GetTile(x, y);
    return !tile || !tile->HasLockTile();
}

void AddMiddleTiles(const SlotMachineList& run, SlotMachineList& middleTiles, bool returnAllTilesAsMiddle) {
    if (returnAllTilesAsMiddle)
        middleTiles.insert(middleTiles.end(), run.begin(), run.end());
    else if (!run.empty())
        middleTiles.push_back(run[run.size() / 2]);
}

/// Places `length` machines in as few runs as there is room for; false if the board filled up first.
bool PlaceSet(GameBoard& board, int length, bool returnAllTilesAsMiddle, PlacedMachines& placed) {
    for (int remaining = length; remaining > 0;) {
        SlotMachineList run;
        int runLength = remaining;
        // If 5 are wanted and the longest free run is 3, lengths 5 and 4 fail, 3 are placed, and
        // the next pass looks for the remaining 2. Each run adds its own middle machine.
        while (runLength > 0 && !SlotReelSpawn(board, runLength, run))
            --runLength;
        if (runLength == 0)
            return false;
        placed.tiles.insert(placed.tiles.end(), run.begin(), run.end());
        AddMiddleTiles(run, placed.middleTiles, returnAllTilesAsMiddle);
        // Counts the cells of the run and not the machines received, so the loop ends even when
        // the pool has none to give.
        remaining -= runLength;
    }
    return true;
}

/// Special tiles survive under a machine.
bool ShouldExplodeTile(const GameBoard& board, const Tile& tile) {
    const bool explodes = tile.sceneObject->tag == "Tile" && !tile.IsBoost();
    Trace(board, explodes ? "Exploding tile {0}" : "Skipping tile {0}", tile.Name());
    return explodes;
}

void TriggerTileExplosions(GameBoard& board, const SlotMachineList& machines) {
    for (const auto& machine : machines) {
        const Ref<Tile> covered = board.GetTile(machine->x, machine->y);
        if (covered && ShouldExplodeTile(board, *covered))
            board._explodeTilesGameboardHelper->ExplodeCandy(covered, CoveredTileSeconds);
    }
}

// Both flags start as true and are cleared by a gem off the line, so a single gem counts as a row
// and as a column. Without gems both stay true and `topTile` stays empty.
struct Orientation {
    bool isRow = true;
    bool isColumn = true;
    Ref<Tile> topTile;
};

/// Only gems take part.
Orientation AnalyzeZevodOrientation(const TileList& tiles) {
    Orientation orientation;
    Ref<Tile> first;
    for (const Ref<Tile>& tile : tiles) {
        if (!tile || !tile->candy)
            continue;
        if (!first)
            first = tile;
        orientation.isRow &= tile->y == first->y;
        orientation.isColumn &= tile->x == first->x;
        // Rows are numbered downwards, so the smallest y is the top. On a tie the earlier tile
        // stays, which in a row is the first gem listed.
        if (!orientation.topTile || tile->y < orientation.topTile->y)
            orientation.topTile = tile;
    }
    return orientation;
}

/// Starts the chain's running counter, which joins the one on show if there is one.
void CreateCoinTextDisplay(const GameBoard& board, Vector3 position, int totalExplodedTiles) {
    if (const auto counter = SpawnPooled<CoinTextDoober>("CoinGoldText", position)) {
        counter->SetCoinTextDoober(0, true, false);
        Trace(board, "[PAYOUT]: Rewarding Base Initial Slot Machines: {0}", totalExplodedTiles);
    }
}

/// The tile has gone back to its pool and may be on the board again before the reels stop, so the machine that took
/// its place stands in for it.
Ref<SceneObject> DetermineReferenceObject(Ref<Tile> referenceTile, const SlotMachineList& machines) {
    for (const auto& machine : machines) {
        if (referenceTile && machine->Cell() == referenceTile->Cell())
            return machine->sceneObject;
    }
    // Also the answer when there is no reference tile. The list must not be empty, which
    // SlotReelCandidatesAsync makes sure of before it calls this.
    return machines[machines.size() / 2]->sceneObject;
}

// Takes its arguments by value, so they live in the coroutine's own frame across the waits. A
// machine counts as finished once its `TileUse` gives back nothing.
Task<> WaitForSlotMachinesToComplete(Ref<GameBoard> board, SlotMachineList machines) {
    std::vector<TileUse> standing(machines.begin(), machines.end());
    for (int frame = 1; frame <= MaxFramesToWait; ++frame) {
        co_await NextFrame();
        std::erase_if(standing, [](const TileUse& machine) { return !machine.Get(); });
        // The board is tested after each wait, because it can go away between two frames.
        if (standing.empty() || !board)
            co_return;
        if (frame % 15 == 0)
            Trace(*board, "Waiting... {0}/{1} slot machines completed (iteration {2})",
                  machines.size() - standing.size(), machines.size(), frame);
    }
    Trace(*board, "Reached maximum wait time for slot machines to complete");
}

} // namespace

// The start is the top left corner of the rectangle. A width or height of 0 leaves nothing to test
// and counts as free.
bool ArePositionsFree(const GameBoard& board, int startX, int startY, int width, int height) {
    for (int y = startY; y < startY + height; ++y) {
        for (int x = startX; x < startX + width; ++x) {
            if (!IsUsable(board, x, y))
                return false;
        }
    }
    return true;
}

std::vector<Placement> FindPossiblePlacements(const GameBoard& board, int length) {
    // Each cell is looked at once: how many usable cells run from it to the right and downwards, itself included.
    const int width = board.Width();
    const int height = board.Height();
    struct Runs {
        int across = 0;
        int down = 0;
    };
    // A negative size is raised to 0 first, since it would turn into a huge number in the unsigned
    // product.
    std::vector<Runs> runs(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    // Goes from the bottom right to the top left, because each cell builds on its right and lower
    // neighbours. For a row of usable, usable, hole, usable, the `across` values are 2, 1, 0, 1.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            if (!IsUsable(board, x, y))
                continue;
            runs[index].across = 1 + (x + 1 < width ? runs[index + 1].across : 0);
            runs[index].down = 1 + (y + 1 < height ? runs[index + size_t(width)].down : 0);
        }
    }
    std::vector<Placement> placements;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Runs& from = runs[size_t(y) * size_t(width) + size_t(x)];
            // Needs a length of at least 1, as 0 would match unusable cells too. A cell with room
            // both ways is listed twice, and so is each usable cell when the length is 1.
            if (from.across >= length)
                placements.push_back({x, y, true});
            if (from.down >= length)
                placements.push_back({x, y, false});
        }
    }
    return placements;
}

bool SlotReelSpawn(GameBoard& board, int length, SlotMachineList& placed) {
    const std::vector<Placement> placements = FindPossiblePlacements(board, length);
    if (placements.empty()) {
        Trace(board, "SlotReelSpawn: No possible placements found for slot reels of length {0}.", length);
        return false;
    }
    // The upper bound is exclusive, so the index stays inside the list, which is not empty at this
    // point.
    const Placement run = placements[Random::Range(0, Count(placements))];
    const GridPosition step = run.isHorizontal ? GameBoard::RightDirection : GameBoard::DownDirection;
    for (int index = 0; index < length; ++index) {
        const GridPosition cell = GridPosition(run.x, run.y) + step * index;
        if (const auto machine = VavuzSlotMachineSpriteRenderer::Spawn(board, cell, board.CellPosition(cell.x, cell.y)))
            placed.push_back(machine);
    }
    // Tells that a run was found, not that each machine arrived. A cell for which the pool had
    // none is skipped and stays unmarked.
    return true;
}

PlacedMachines ExplodeTilesSpawnSlots(GameBoard& board, int tileLength, int numberOfSets, bool returnAllTilesAsMiddle) {
    BoardScene::PlaySound("Sorbel");
    BoardScene::PlaySound("VSFX_UI");
    PlacedMachines placed;
    for (int set = 1; set <= numberOfSets; ++set) {
        // A set that got only part of its machines counts as unsuccessful as well, and those
        // machines stay in `placed`.
        if (!PlaceSet(board, tileLength, returnAllTilesAsMiddle, placed)) {
            ++placed.unsuccessfulPlacements;
            Trace(board, "Failed to place any more tiles for set {0}.", set);
        }
    }
    // Comes after all sets, when the machines' cells are already marked as occupied.
    TriggerTileExplosions(board, placed.tiles);
    return placed;
}

// Each straight match replaces the tile found before it, so the last one in the list decides. A
// match that is neither a row nor a column, such as an L, is passed over.
Ref<Tile> FindHighestTileFromMatches(const ZevodList& matches) {
    Ref<Tile> highest;
    for (const Zevod& match : matches) {
        const Orientation orientation = AnalyzeZevodOrientation(match.tiles);
        if (!match.tiles.empty() && (orientation.isRow || orientation.isColumn))
            highest = orientation.topTile;
    }
    return highest;
}

Task<> SlotReelCandidatesAsync(Ref<GameBoard> board, bool didAnySpecialCandyExplode, int totalExplodedTiles,
                               ZevodList matches, ZevodSource zevodSource, std::vector<PayoutNames> zevodContext) {
    // Empties the board's list in the same step, so the next call does not handle these machines
    // again.
    SlotMachineList machines = std::exchange(board->slotMachineCandidates, {});
    // Drops empty references first, because the code below uses the entries without a check.
    std::erase_if(machines, [](const auto& machine) { return !machine; });
    Trace(*board, "Tracking {0} slot machines", machines.size());
    board->didAnySpecialCandyExplodeRef = didAnySpecialCandyExplode;
    if (machines.empty())
        co_return;

    const Ref<VavuzSlotMachineSpriteRenderer> middle = machines[machines.size() / 2];
    CreateCoinTextDisplay(*board, middle->transform->Position(), totalExplodedTiles);
    BoardScene::ScoreKeeper().ProcessInitialSlotMachines(
        {.machines = machines,
         .symbolColor = board->explodedTileString,
         .middleMachine = middle,
         .explodedTilesCount = totalExplodedTiles,
         .coinTextReference = DetermineReferenceObject(FindHighestTileFromMatches(matches), machines),
         .zevodSource = std::move(zevodSource),
         .zevodContext = std::move(zevodContext)});
    co_await WaitForSlotMachinesToComplete(board, machines);
}

// Cells outside the grid are ignored, here and in RemoveOccupiedPosition.
void MarkPositionAsOccupied(GameBoard& board, int x, int y) {
    if (board.occupiedPositions.Contains(x, y))
        board.occupiedPositions.At(x, y) = true;
}

bool IsPositionOccupied(const GameBoard& board, int x, int y) {
    return board.IsOccupied(x, y);
}

void RemoveOccupiedPosition(GameBoard& board, int x, int y) {
    if (board.occupiedPositions.Contains(x, y))
        board.occupiedPositions.At(x, y) = false;
}

void RemoveOccupiedPositions(Ref<GameBoard> board, const std::vector<GridPosition>& cells) {
    // Comes before the check of the board, so a call with nothing to free logs no warning.
    if (cells.empty())
        return;
    if (!board || !board->level) {
        Log::Warning("SlotReelHelper: GameBoard or level is null.");
        return;
    }
    for (const GridPosition& cell : cells) {
        if (board->IsInside(cell.x, cell.y)) {
            RemoveOccupiedPosition(*board, cell.x, cell.y);
            Log::Info("Position ({0}, {1}) marked as unoccupied.", cell.x, cell.y);
        } else {
            Log::Error("Attempted to unoccupy out-of-bounds position ({0}, {1}).", cell.x, cell.y);
        }
    }
}

// Replaces the grid with a new one of the same width and height. No mark is carried over, not even
// for machines that are still standing.
void ResetSlotMachinesOccupiedPositions(GameBoard& board) {
    board.occupiedPositions = {board.occupiedPositions.Width(), board.occupiedPositions.Height()};
}

void EnsureTilesInCorrectPositions(GameBoard& board) {
    if (!ZevodGameConfig::Common()->ConcurrentMatchingEnabled)
        return;
    for (size_t index = 0; index < board.tiles.size(); ++index) {
        // `tiles` and `tilePositions` share their index, so each slot that holds a tile needs a
        // position; `at` throws if it is absent. Empty slots are passed over.
        if (const Ref<Tile> tile = board.tiles[index])
            tile->transform->SetPosition(board.tilePositions.at(index));
    }
}

} // namespace Velvorn::Game::Common::SlotReelHelper
