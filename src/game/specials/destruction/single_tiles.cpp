/*
 * Takes single tiles off the board: shows the burst, updates the goals, damages overlays and
 * blockers, then pools the tile and empties its cell. ExplodeTile serves matches and queues its
 * machines on the board, while ExplodeTileViaBooster serves boosts and returns its machine to the
 * caller. Both gather the tiles that go along through ExplodeTileRecursive and remove them with
 * RemoveFromBoard. The delayed variants wait in a coroutine and use a TileUse to find out whether
 * their tile is still there. CheckCollectables takes fruit from the bottom of the columns.
 */
#include "engine/base/text_utility.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_pools.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/slot_machine.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(ExplodeTilesGameboardHelper);

void ExplodeTilesGameboardHelper::Awake() {
    _gameBoard = GetComponent<GameBoard>();
}

void ExplodeTilesGameboardHelper::Start() {
    const std::optional<std::string> setting = ZevodGameConfig::Common()->GetValue("RocketTileDestructionSpeed");
    // Text that does not parse as a number leaves the field at its current value, which starts as
    // 0.1.
    _cachedRocketTileDestructionSpeed = ParseFloat(setting.value_or("")).value_or(_cachedRocketTileDestructionSpeed);
}

// Accepts null. Fruit and boosts pass, since a lock or an unbreakable part is the one thing that
// rules out an existing tile.
bool ExplodeTilesGameboardHelper::IsTileExplodable(Ref<Tile> tile) {
    return tile && !tile->HasLockTile() && !tile->HasUnbreakable();
}

// Goes depth first and lists the tiles in the order in which they explode. A tile is listed before
// its companions are visited: if A takes B along and B takes A, A is already in the list when B
// looks, and the recursion ends.
void ExplodeTilesGameboardHelper::ExplodeTileRecursive(Ref<Tile> tile, TileList& explodedTiles) {
    if (!tile)
        return;
    const TileList takenAlong = tile->Explode();
    explodedTiles.push_back(tile);
    for (const Ref<Tile>& other : takenAlong) {
        if (other && other->destructable && !Contains(explodedTiles, other))
            ExplodeTileRecursive(other, explodedTiles);
    }
}

void ExplodeTilesGameboardHelper::RemoveFromBoard(Ref<Tile> tile) {
    // A tile that is no longer on the board is left alone, so a second call cannot pool it twice.
    const int index = _gameBoard->IndexOf(tile);
    if (index < 0)
        return;
    // Pooling clears the marks, but a boost is still asked for them until the pool hands it out again.
    const std::pair marks(tile->hasExploded, tile->hasTracked);
    tile->ReturnToPool();
    std::tie(tile->hasExploded, tile->hasTracked) = marks;
    _gameBoard->tiles[index] = nullptr;
}

void ExplodeTilesGameboardHelper::ExplodeTile(Ref<Tile> tile, bool didAnySpecialCandyExploded, bool spawnSlotMachine) {
    GameBoard& board = *_gameBoard;
    const bool isLevelMode = BoardScene::IsLevelMode();
    TileList chain;
    ExplodeTileRecursive(tile, chain);
    for (const Ref<Tile>& exploded : chain) {
        // A tile of the chain that is already off the board skips effects and removal, but still
        // reaches the machine or cascade step below.
        if (const int index = board.IndexOf(exploded); index >= 0) {
            // The board's index decides the cell, as the tile's own coordinates can lag behind
            // while it falls. The effects and the cell read further down depend on this.
            exploded->SetCell(board.CellAt(index));
            if (isLevelMode)
                exploded->ShowTraditionalZevod3ExplosionFx(*board.fxPool);
            else
                exploded->ShowExplosionFx(*board.fxPool);
            exploded->UpdateGameState(board.gameState);
            DestroyElements(exploded);
            DestroySpecialBlocks(exploded, didAnySpecialCandyExploded, true);
            if (!exploded->HasSpecialBlock() || exploded->destructable)
                RemoveFromBoard(exploded);
        }
        // The name and the cell are read after RemoveFromBoard, so pooling a tile must leave both
        // intact.
        board.explodedTileString = exploded->Name();

        const GridPosition cell = exploded->Cell();
        const auto machine =
            spawnSlotMachine && shouldSpawnSlots && !isLevelMode
                ? VavuzSlotMachineSpriteRenderer::Spawn(board, cell, board.CellPosition(cell.x, cell.y))
                : nullptr;
        // The cell goes either to a machine or to the cascade manager, not to both. A failed spawn
        // gives null and so falls back to the cascade.
        if (machine)
            board.slotMachineCandidates.push_back(machine);
        else
            board._cascadeManager->OnTileDestroyed(exploded);
    }
}

Ref<VavuzSlotMachineSpriteRenderer> ExplodeTilesGameboardHelper::SpawnSlotsOnExplode(GridPosition cell) {
    // This has to mean a machine and not a tile: ExplodeTileViaBooster calls here while the tile
    // it destroys is still on the board.
    if (_gameBoard->IsOccupied(cell.x, cell.y))
        return nullptr;
    const auto machine =
        VavuzSlotMachineSpriteRenderer::Spawn(*_gameBoard, cell, _gameBoard->CellPosition(cell.x, cell.y));
    if (machine)
        machine->SpinUntilPayout();
    return machine;
}

Ref<VavuzSlotMachineSpriteRenderer> ExplodeTilesGameboardHelper::ExplodeTileViaBooster(Ref<Tile> tile,
                                                                                       bool spawnSlots) {
    if (!IsTileExplodable(tile))
        return nullptr;
    GameBoard& board = *_gameBoard;
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    // A falling tile still names the row it left.
    if (const int index = board.IndexOf(tile); index >= 0)
        tile->SetCell(board.CellAt(index));
    board.LogZevodDetails(tile, PayoutNames::None);
    board.ValidateSingleTilePosition(tile);

    // Needs three things at once: the caller's wish, the manager's boosting state and slots being
    // on. The cell was corrected above, so the machine stands where the board has the tile.
    const auto machine =
        spawnSlots && manager.isBoostingSlots && SlotsAreOn() ? SpawnSlotsOnExplode(tile->Cell()) : nullptr;
    manager.onTileExploded.Invoke();

    // Fruit stays, and a blocker goes only when its own rules say so.
    const bool mayStay = tile->HasCollectable() || tile->IsMarshmallow() || tile.As<Chocolate>();
    if (!mayStay)
        DestroyElements(tile);
    board._cascadeManager->OnTileDestroyed(tile);
    // mayStay was settled before this call, which may destroy the blocker and change the answers.
    // The last argument is false, so a boost's hit does not spread to neighbours, whereas
    // ExplodeTile passes true.
    DestroySpecialBlocks(tile, false, false);
    if (mayStay)
        return machine;

    TileList chain;
    ExplodeTileRecursive(tile, chain);
    for (const Ref<Tile>& exploded : chain) {
        // Skips a tile that has left the board in the meantime, for instance through
        // DestroySpecialBlocks, so it is not counted for the goals again.
        if (board.IndexOf(exploded) < 0)
            continue;
        exploded->ShowExplosionFx(*board.fxPool);
        exploded->UpdateGameState(board.gameState);
        RemoveFromBoard(exploded);
    }
    return machine;
}

// Does not call Explode() on the tile, and that is what keeps others from being taken along.
// Boosts, fruit, indestructible tiles and tiles off the board are refused.
void ExplodeTilesGameboardHelper::ExplodeTileNonRecursive(Ref<Tile> tile) {
    GameBoard& board = *_gameBoard;
    if (!tile || tile->IsBoost() || tile->HasCollectable() || !tile->destructable || board.IndexOf(tile) < 0)
        return;
    tile->ShowExplosionFx(*board.fxPool);
    tile->UpdateGameState(board.gameState);
    DestroyElements(tile);
    board._cascadeManager->OnTileDestroyed(tile);
    RemoveFromBoard(tile);
    // Comes after the removal, so the check sees the board without this tile.
    NoteIfChocolateIsGone();
}

void ExplodeTilesGameboardHelper::ExplodeTileNonRecursiveWithDelay(Ref<Tile> tile, float seconds, BombType bombType,
                                                                   SlotCallback onSlotCreated) {
    // The coroutine reads the tile's cell before its first wait, so null has to be stopped here.
    if (tile && !tile->HasCollectable() && tile->destructable)
        StartRoutine(ExplodeTileWithDelayEnhanced(tile, seconds, bombType, std::move(onSlotCreated)));
}

Routine ExplodeTilesGameboardHelper::ExplodeTileWithDelayEnhanced(Ref<Tile> tile, float seconds, BombType bombType,
                                                                  SlotCallback onSlotCreated) {
    const TileUse target(tile);
    // Kept for a bomb whose target disappears during the delay: it still goes off, around the cell
    // it was aimed at.
    const GridPosition aimedCell = tile->Cell();
    co_await AtGameSpeed(seconds);

    // Holds a copy of onSlotCreated, because the bomb passes this lambda to another routine that
    // can outlive this one.
    const auto report = [onSlotCreated](Ref<VavuzSlotMachineSpriteRenderer> machine) {
        if (machine && onSlotCreated)
            onSlotCreated(machine);
    };
    const bool isStillThere = bool(target.Get());
    if (bombType == BombType::VavuzBomb) {
        const GridPosition center = isStillThere ? tile->Cell() : aimedCell;
        SpawnPooled("VavuzBombBomb", _gameBoard->CellPosition(center.x, center.y));
        ExplodeTilesRadiusAndSpawnSlotReels(
            center, BombRadius, [report](const SlotMachineList& machines) { std::ranges::for_each(machines, report); });
    }
    if (!isStillThere)
        co_return;
    DebugLogs::Add("ExplodeTilesGameboardHelper",
                   "ExplodeTileWithDelayEnhanced: OnTileDestroyed for tile at ({0}, {1})", tile->x, tile->y);
    _gameBoard->_cascadeManager->OnTileDestroyed(tile);
    report(ExplodeTileViaBooster(tile, true));
    // The tile may be pooled by now. RemoveFromBoard keeps its marks, so a boost that has already
    // gone off is not set off again.
    TriggerAllBombTypes(tile, ZevodSourceType::BoostExplodedByBoost);
}

void ExplodeTilesGameboardHelper::ExplodeCandy(Ref<Tile> candy, float delay) {
    if (candy && !candy->HasCollectable())
        StartRoutine(ExplodeCandyWithDelay(candy, delay));
}

Routine ExplodeTilesGameboardHelper::ExplodeCandyWithDelay(Ref<Tile> candy, float delay) {
    const TileUse target(candy);
    co_await AtGameSpeed(delay);
    // If the tile left during the delay, Get() yields nothing and the call does nothing.
    ExplodeTileViaBooster(target.Get(), false);
}

Ref<Tile> ExplodeTilesGameboardHelper::LowestBreakableTile(int column) const {
    // Rows count downwards, so the search starts at the bottom. Empty, locked and unbreakable
    // cells are passed over: with a lock in row 8 and fruit in row 7, the fruit is the lowest.
    for (int row = _gameBoard->Height() - 1; row >= 0; --row) {
        if (const Ref<Tile> tile = _gameBoard->GetTile(column, row); IsTileExplodable(tile))
            return tile;
    }
    return nullptr;
}

bool ExplodeTilesGameboardHelper::CheckCollectables() {
    GameBoard& board = *_gameBoard;
    bool collectedAny = false;
    // Takes at most one fruit per column and call; another one above it waits for the next call.
    // The queue is tested again before each column, so a minigame queued on the way ends the
    // sweep.
    for (int column = 0; column < board.Width() && board.minigameQueueCount == 0; ++column) {
        const Ref<Tile> tile = LowestBreakableTile(column);
        if (!tile || !tile->HasCollectable())
            continue;
        board.gameState.AddCollectable(tile->collectableComponent->type);
        TakeAt(board.fxPool->collectableExplosion, tile->transform->Position());
        BoardScene::PlaySound("Collectable");
        tile->Explode();
        RemoveFromBoard(tile);
        // Nothing else reports the cell: the column falls and refills as after any tile that leaves the board.
        board._cascadeManager->HandleCascade(column);
        collectedAny = true;
    }
    return collectedAny;
}

} // namespace Velvorn::Game::Common
