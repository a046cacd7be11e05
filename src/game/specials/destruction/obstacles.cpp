/*
 * Applies explosion damage to what covers a cell or blocks it. DestroyElements finds the overlay
 * on a tile's cell and hands it to the handler for its kind, which updates the level record, the
 * goals and the trackers along with the visible object. DestroySpecialBlocks hits the blocks on a
 * tile and, if asked, on its four neighbours. A block that gives way is counted, removed from the
 * board, and may leave a boost behind. These records have to change together, because later
 * lookups read both the overlay objects and the level record.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/overlay_trackers.h"
#include "game/matching/tile_views.h"
#include "game/slots/pooled_objects.h"
#include "game/sound/game_haptics.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

/// Both syrups count towards this goal.
constexpr const char* SyrupGoal = "syrup1";

Ref<SceneObject> OverlayObject(GameBoard& board, ElementType kind, GridPosition cell) {
    const std::vector<Ref<SceneObject>>& overlays = board.Overlays(kind);
    const int index = board.CellIndex(cell.x, cell.y);
    return index < Count(overlays) ? overlays[index] : nullptr;
}

} // namespace

// The first overlay object found settles the answer, in the order of the list. A honey object on a
// cell whose record says something else gives None, and the search does not go on to ice. The
// record alone decides only when the cell has no overlay object at all.
ElementType ExplodeTilesGameboardHelper::OverlayAt(GridPosition cell) const {
    const LevelTile* record = _gameBoard->LevelTileAt(cell.x, cell.y);
    if (!record)
        return ElementType::None;
    for (const ElementType kind : {ElementType::Syrup1, ElementType::Syrup2, ElementType::Honey, ElementType::Ice}) {
        // Syrup goes by its object alone; honey and ice must also be on the level's record.
        const bool isSyrup = kind == ElementType::Syrup1 || kind == ElementType::Syrup2;
        if (OverlayObject(*_gameBoard, kind, cell))
            return isSyrup || record->elementType == kind ? kind : ElementType::None;
    }
    return record->elementType;
}

void ExplodeTilesGameboardHelper::DestroyElements(Ref<Tile> tile) {
    // A marshmallow shields the overlay on its cell: the explosion that hits it leaves the honey,
    // ice or syrup as it was.
    if (!tile || tile->IsMarshmallow())
        return;
    const GridPosition cell = tile->Cell();
    switch (OverlayAt(cell)) {
    case ElementType::Honey: HandleHoneyTileExplosion(cell); break;
    case ElementType::Ice: HandleIceTileExplosionsIndex(cell); break;
    case ElementType::Syrup1: HandleSyrup1TileExplosion(cell); break;
    case ElementType::Syrup2: HandleSyrup2TileExplosion(cell); break;
    case ElementType::None: break;
    }
    GameHaptics::TileExplode();
}

void ExplodeTilesGameboardHelper::HandleHoneyTileExplosion(GridPosition cell) {
    RemoveOverlay(ElementType::Honey, cell);
    BoardScene::PlaySound("Honey");
}

void ExplodeTilesGameboardHelper::HandleIceTileExplosionsIndex(GridPosition cell) {
    RemoveOverlay(ElementType::Ice, cell);
    BoardScene::PlaySound("Ice");
}

void ExplodeTilesGameboardHelper::HandleSyrup1TileExplosion(GridPosition cell) {
    RemoveOverlay(ElementType::Syrup1, cell);
    Syrup1Tracker::RemoveSyrup1(cell.x, cell.y);
    BoardScene::Manager().TriggerGoalProgressEvent(SyrupGoal, 1);
    BoardScene::PlaySound("Syrup");
}

void ExplodeTilesGameboardHelper::HandleSyrup2TileExplosion(GridPosition cell) {
    const Ref<SceneObject> overlay = OverlayObject(*_gameBoard, ElementType::Syrup2, cell);
    if (!overlay)
        return;
    // A shielded syrup takes two explosions. The first only breaks the shield, with no goal
    // progress and the overlay left in place; the second removes it and counts 1.
    if (const Ref<Syrup2> syrup = overlay->GetComponent<Syrup2>(); syrup && syrup->shielded) {
        syrup->BreakShield();
    } else {
        Syrup2Tracker::RemoveSyrup2(cell.x, cell.y);
        BoardScene::Manager().TriggerGoalProgressEvent(SyrupGoal, 1);
        RemoveOverlay(ElementType::Syrup2, cell);
    }
    BoardScene::PlaySound("Syrup");
}

// The slot in the overlay list is cleared as soon as the object goes back to the pool, since the
// pool may hand that object out again for another cell. The cell must have a level record;
// DestroyElements ensures this, as OverlayAt returns None without one.
void ExplodeTilesGameboardHelper::RemoveOverlay(ElementType kind, GridPosition cell) {
    GameBoard& board = *_gameBoard;
    if (const Ref<SceneObject> overlay = OverlayObject(board, kind, cell)) {
        ReturnToPool(overlay);
        board.Overlays(kind)[board.CellIndex(cell.x, cell.y)] = nullptr;
    }
    board.LevelTileAt(cell.x, cell.y)->elementType = ElementType::None;
    board.gameState.AddElement(kind);

    const Ref<SceneObject> burst = TakeAt(board.fxPool->GetElementExplosion(kind), board.CellPosition(cell.x, cell.y));
    if (const auto syrupBurst = burst ? burst->GetComponent<Syrup1ParticlesController>() : nullptr)
        syrupBurst->ActivateIndexGameObject(kind == ElementType::Syrup2 ? 1 : 0);
}

void ExplodeTilesGameboardHelper::DestroySpecialBlocks(Ref<Tile> tile, bool didAnySpecialCandyExplode,
                                                       bool destroyNeighbors) {
    if (!tile || didAnySpecialCandyExplode)
        return;
    if (destroyNeighbors) {
        for (const GridPosition& step :
             {GameBoard::LeftDirection, GameBoard::RightDirection, GameBoard::DownDirection, GameBoard::UpDirection})
            DestroySpecialBlocksInternal(_gameBoard->GetTile(tile->x + step.x, tile->y + step.y));
    }
    DestroySpecialBlocksInternal(tile);
    NoteIfChocolateIsGone();
}

// Scans the whole board after the blocks have been hit. The flag is only ever raised here, so
// chocolate that appears later does not lower it, and a board that had none raises it too.
void ExplodeTilesGameboardHelper::NoteIfChocolateIsGone() {
    const auto isChocolate = [](const Ref<Tile>& tile) { return tile && tile->specialBlock && tile.As<Chocolate>(); };
    if (std::ranges::none_of(_gameBoard->tiles, isChocolate))
        _gameBoard->gameState.destroyedAllChocolates = true;
}

bool ExplodeTilesGameboardHelper::HitMarshmallow(Ref<Marshmallow> marshmallow) {
    // Marshmallow objects are reused, so the object alone does not identify one. If it was
    // destroyed in use 3, further hits in use 3 are ignored, but once it is back in use 4 the
    // stored number no longer matches and it can be hit again.
    const uint32_t use = marshmallow->sceneObject->reuseCount;
    if (const uint32_t* destroyedIn = processedMarshmallows.TryGet(marshmallow); destroyedIn && *destroyedIn == use)
        return false;
    marshmallow->destructable = true;
    if (!marshmallow->TakeDamage(1)) {
        // So that a saved board brings it back with the one point it has left.
        _gameBoard->RecordLevelTile(marshmallow->x, marshmallow->y,
                                    std::make_shared<SpecialBlockTile>(SpecialBlockType::Marshmallow));
        BoardScene::PlaySound("MarshmallowHit");
        return false;
    }
    processedMarshmallows[marshmallow] = use;
    BoardScene::PlaySound("Marshmallow");
    return true;
}

void ExplodeTilesGameboardHelper::DestroySpecialBlocksInternal(Ref<Tile> tile) {
    const Ref<SpecialBlock> block = tile ? tile->specialBlock : nullptr;
    if (!block)
        return;
    GameBoard& board = *_gameBoard;
    const Ref<Marshmallow> marshmallow = block.As<Marshmallow>();
    // HitMarshmallow both applies the damage and tells whether the marshmallow is destroyed, so
    // call it once per hit. Other blocks have no such step and go at once if they are
    // destructable.
    if (marshmallow ? !HitMarshmallow(marshmallow) : !block->destructable)
        return;
    if (block.As<Chocolate>()) {
        board.explodedChocolate = true;
        BoardScene::PlaySound("Chocolate");
    }
    GameHaptics::TileExplode();
    // A tile that has already left the board goes no further, so it is not counted or removed a
    // second time.
    if (board.IndexOf(tile) < 0)
        return;

    board.gameState.AddSpecialBlock(block->type);
    if (block->type == SpecialBlockType::Marshmallow) {
        const Vector3 position = tile->transform->Position();
        SpawnPooled("Marshmallow-Explode-PFX", position);
        MarshmallowTracker::RemoveMarshmallow(tile->x, tile->y);
        board._cascadeManager->OnTileDestroyed(tile);
        BoardScene::Manager().TriggerMarshmallowCollectedEvent(1, position);
    }
    // Read before the tile is removed, while the marshmallow still holds its boost. Other blocks
    // pass None.
    const BombType held = marshmallow ? marshmallow->bomb : BombType::None;
    RemoveFromBoard(tile);
    // Only an empty cell takes the boost that the marshmallow held.
    HandleMarshmallowDestruction(tile->Cell(), held);
}

void ExplodeTilesGameboardHelper::HandleMarshmallowDestruction(GridPosition cell, BombType held) {
    _gameBoard->_spawnTilesGameBoardHelper->SpawnBoost(held, cell.x, cell.y);
}

} // namespace Velvorn::Game::Common
