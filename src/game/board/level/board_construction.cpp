/*
 * Lays a validated level out on the game board in place of what the board held before. The steps
 * run in a fixed order because each reads what an earlier one left on the board: the tiles yield
 * the cell size, the cell size gives the positions, and the background and overlays need those
 * positions. The board's scale and the possible swaps come last. Placing the cells and creating
 * the overlays can also be run alone, as the array repair in the board validation does.
 */
#include "game/board/level/board_construction.h"

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/level/game_ui.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/matching/tile_views.h"
#include "game/menus/kit/booster_bar.h"
#include "game/menus/kit/object_pool.h"

namespace Velvorn::Game::Common::GameBoardHelper {
namespace {

/// The share of a cell that is left free on either side of the board.
constexpr float TileWPercentToPadForBorder = 0.2f;

// The list holds one entry for each piece a goal asks for: an amount of 3 adds its type three
// times, a negative amount adds nothing.
void InitializeCollectibleTiles(GameBoard& board) {
    board.eligibleCollectables.clear();
    for (const std::shared_ptr<Goal>& goal : board.level->goals) {
        if (const auto* collect = dynamic_cast<const CollectCollectableGoal*>(goal.get()))
            board.eligibleCollectables.insert(board.eligibleCollectables.end(), std::max(collect->amount, 0),
                                              collect->collectableType);
    }
}

void ResetGameboardStates(GameBoard& board) {
    board.StopSuggestingZevod();
    board.tiles.assign(board.Width() * board.Height(), nullptr);
    // The lists are emptied without handing the overlays back one by one; Construct resets the
    // pools as a whole afterwards.
    for (const ElementType kind : OverlayKinds)
        board.Overlays(kind).clear();
    board.tilePositions.clear();
    board.ClearPossibleSwaps();
    board.consecutiveCascades = 0;
    board.explodedChocolate = false;
    board.gameState.Reset();
    board.EnsureOccupiedPositionsArraySize();
}

void ResetGameUI(GameBoard& board) {
    board.gameUi->SetLimitType(board.level->limitType);
    board.gameUi->SetGoals(board.level->goals, true, true);
}

void ResetObjectPools(GameBoard& board) {
    for (const Ref<SceneObject>& group : {board.tilePool->sceneObject, board.fxPool->sceneObject}) {
        for (const Ref<Core::ObjectPool>& pool : group->GetComponentsInChildren<Core::ObjectPool>())
            pool->Reset();
    }
}

/// The tiles' pictures decide the size of a cell.
void CreateTiles(GameBoard& board, const Construction& options) {
    board.tiles.clear();
    for (int index = 0; index < board.Width() * board.Height(); ++index) {
        const GridPosition cell = board.CellAt(index);
        const LevelTile* record = board.LevelTileAt(cell.x, cell.y);
        const Ref<Tile> tile = options.createTile
                                   ? options.createTile(record, cell.x, cell.y)
                                   : board._spawnTilesGameBoardHelper->CreateTileFromLevel(record, cell.x, cell.y);
        // An empty cell is stored as null too, so that a tile's index keeps matching CellAt.
        board.tiles.push_back(tile);
        if (!tile)
            continue;
        const Rect picture = tile->spriteRenderer->sprite->Bounds();
        // Overwritten by each tile, so the last one decides, and a board without tiles keeps its
        // former cell size.
        board.tileW = picture.width;
        board.tileH = picture.height;
        // Takes out a single entry: if a goal asks for 3 and the level already shows 1, 2 remain
        // in the list. With TakeOut the list is the one left from before, not a fresh one.
        if (tile->HasCollectable() && options.collectables != Collectables::Untouched)
            RemoveFirst(board.eligibleCollectables, tile->collectableComponent->type);
    }
}

// Depends on the cell size that CreateTiles sets. A board of 8 by 9 cells, each 1.5 by 1, measures
// 12 by 9.
Vector2 TotalSize(const GameBoard& board) {
    return Vector2(board.tileW, board.tileH) * Vector2(board.Width(), board.Height());
}

void SetupBackground(GameBoard& board) {
    // The holes are gathered in a pass of their own, because a cell's border type also depends on
    // neighbours that come later in the order.
    CellGrid<bool> isHoleTile(board.Width(), board.Height());
    for (int index = 0; index < Count(board.tiles); ++index) {
        const GridPosition cell = board.CellAt(index);
        isHoleTile.At(cell.x, cell.y) = board.IsHole(cell.x, cell.y);
    }
    for (int index = 0; index < Count(board.tiles); ++index) {
        const GridPosition cell = board.CellAt(index);
        if (isHoleTile.At(cell.x, cell.y))
            continue;
        // Makes a chequered pattern: cell (2, 4) is dark, cell (2, 3) is light.
        const PoolRef pool =
            (cell.x + cell.y) % 2 == 0 ? board.tilePool->darkBgTilePool : board.tilePool->lightBgTilePool;
        if (const auto mapper = TakeAt(pool, board.tilePositions[index])->GetComponent<GameboardBoundaryMapper>())
            mapper->SetTileType(BordersGameboardHelper::GetTileTypeConsideringHoles(cell.x, cell.y, isHoleTile));
    }
}

// Goes clockwise round the edge from the top left and leaves out cells without a tile. On a full 3
// by 3 board the order is (0,0), (1,0), (2,0), (2,1), (2,2), (1,2), (0,2), (0,1).
void CreateBoundaryTiles(GameBoard& board) {
    board.gameboardBoundaryTransformList.clear();
    const auto add = [&](int x, int y) {
        if (const Ref<Tile> tile = board.GetTile(x, y))
            board.gameboardBoundaryTransformList.push_back(tile->transform);
    };
    const GridPosition last(board.Width() - 1, board.Height() - 1);
    for (int x = 0; x <= last.x; ++x)
        add(x, 0);
    for (int y = 1; y <= last.y; ++y)
        add(last.x, y);
    for (int x = last.x - 1; x >= 0; --x)
        add(x, last.y);
    for (int y = last.y - 1; y >= 1; --y)
        add(0, y);
}

} // namespace

/// Centred on x 0. The top row's centre, not its edge, is half the board's height above `boardCenter`.
void PlaceCells(GameBoard& board) {
    const Vector2 totalSize = TotalSize(board);
    board.tilePositions.clear();
    // Eight columns of width 1 put the first centre at (1 - 8) / 2 = -3.5 and the last at 3.5.
    const Vector3 topLeft((board.tileW - totalSize.x) / 2, board.boardCenter->Position().y + totalSize.y / 2, 0);
    for (int index = 0; index < Count(board.tiles); ++index) {
        const Vector2 cell = board.CellAt(index);
        // Rows count downwards while the world's y points up, hence the minus. Cells without a
        // tile get a position as well, so both lists share their indices.
        board.tilePositions.push_back(topLeft + Vector3(cell.x * board.tileW, -cell.y * board.tileH, 0));
        if (const Ref<Tile>& tile = board.tiles[index])
            tile->transform->SetPosition(board.tilePositions.back());
    }
    if (board.tileWindow) {
        // topLeft is the centre of a cell, so half a cell is added to reach the edge from which
        // the window hangs down.
        const float topEdge = topLeft.y + board.tileH / 2;
        board.tileWindow->transform->SetPosition({0, topEdge - board.tileWindow->size.y / 2, 0});
    }
}

void CreateElementTiles(GameBoard& board, int iceSortingOrder) {
    const int cellCount = board.Width() * board.Height();
    for (const ElementType kind : OverlayKinds) {
        // Matters when this is called outside Construct, where the lists may still hold overlays;
        // assign would drop them without returning them to their pool.
        for (const Ref<SceneObject>& overlay : board.Overlays(kind))
            ReturnToPool(overlay);
        board.Overlays(kind).assign(cellCount, nullptr);
    }
    // If there are too few positions, the cells beyond them get no overlay.
    for (int index = 0; index < std::min(cellCount, Count(board.tilePositions)); ++index) {
        const GridPosition cell = board.CellAt(index);
        const ElementType kind = board.LevelTileAt(cell.x, cell.y)->elementType;
        if (kind != ElementType::None)
            board.PlaceOverlay(kind, cell.x, cell.y, kind == ElementType::Ice ? iceSortingOrder : -1);
    }
}

void Construct(GameBoard& board, std::shared_ptr<Level> level, const Construction& options) {
    constexpr int EndlessAlias = 9998;
    level->Validate();
    // Has to come before levelID is copied. The level is shared, so its owner sees the new id too.
    if (level->id == EndlessAlias)
        level->id = Level::EndlessId;
    board.level = std::move(level);
    board.levelID = board.level->id;
    if (board.boosterBar)
        board.boosterBar->SetData(*board.level);

    ResetGameboardStates(board);
    // Must precede CreateTiles, which takes entries out of this list again.
    if (options.collectables == Collectables::RebuildAndTakeOut)
        InitializeCollectibleTiles(board);
    if (options.resetGoalDisplay && board.gameUi)
        ResetGameUI(board);
    ResetObjectPools(board);

    CreateTiles(board, options);
    PlaceCells(board);
    SetupBackground(board);
    CreateBoundaryTiles(board);
    CreateElementTiles(board, options.iceSortingOrder);

    // The padding counts on both sides but only across the width: 8 columns of width 1 are scaled
    // as 8.4.
    board.ComputeBoardScale(TotalSize(board).x + 2 * board.tileW * TileWPercentToPadForBorder, TotalSize(board).y);
    board.RefreshPossibleSwaps();
}

} // namespace Velvorn::Game::Common::GameBoardHelper
