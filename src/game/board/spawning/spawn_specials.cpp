/*
 * Decides which special tile a match leaves behind and puts special tiles into the grid. A match
 * enters through GenerateSpecialCandiesVavuz, which takes the cell from SpawnCellOf and the type
 * from BoostFormedBy, then hands both to SpawnBoost. The creators draw a tile from a pool and pass
 * it to the CreateTile overload that takes a ready tile; there the cell is checked and the grid
 * and the level record are written. SpawnProjectileForTile stands apart: it aims a laser at a tile
 * that already exists.
 */
#include "engine/animation/animator.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/hub/object_pools.h"
#include "game/specials/projectiles.h"

namespace Velvorn::Game::Common {
namespace {

// The shape decides before the size: a FourSquare gives dice whatever the count, while a straight
// match gives a line bomb for 4, a color eliminator for 5 or more and None for 3. SpawnBoost
// places nothing for None.
BombType BoostFormedBy(const Zevod& zevod, int explodedTilesCount) {
    switch (zevod.type) {
    case ZevodType::FourSquare: return BombType::VavuzDice;
    case ZevodType::TShaped:
    case ZevodType::LShaped:
        // The arms of an L share their corner, so arms of 5 and 3 make 7 tiles with a line of
        // five, which earns the eliminator. Arms of 4 and 4 also make 7 but hold no such line, and
        // give a bomb.
        return explodedTilesCount >= 7 && SpawnTilesGameBoardHelper::HasLineOfFive(zevod)
                   ? BombType::VavuzColorEliminator
                   : BombType::VavuzBomb;
    case ZevodType::Horizontal:
    case ZevodType::Vertical: break;
    }
    if (explodedTilesCount >= 5)
        return BombType::VavuzColorEliminator;
    return explodedTilesCount == 4 ? BombType::VavuzLineBomb : BombType::None;
}

} // namespace

void SpawnTilesGameBoardHelper::GenerateSpecialCandiesVavuz(const Zevod& zevod, ZevodSourceType zevodSource,
                                                            int explodedTilesCount) {
    if (Board().IsInputLockedForState(InputLockState::InFreeSequence))
        return;
    if (const std::optional<GridPosition> cell = SpawnCellOf(zevod, zevodSource))
        SpawnBoost(BoostFormedBy(zevod, explodedTilesCount), cell->x, cell->y);
}

bool SpawnTilesGameBoardHelper::HasLineOfFive(const Zevod& zevod) {
    std::map<int, int> perColumn;
    std::map<int, int> perRow;
    for (const Ref<Tile>& tile : zevod.tiles) {
        // Tiles at x = 2 with y from 0 to 4 bring perColumn[2] to 5 on the last of them. Adjacency
        // is not checked, so the tiles are taken to belong to one match.
        if (tile && (++perColumn[tile->x] == 5 || ++perRow[tile->y] == 5))
            return true;
    }
    return false;
}

std::optional<GridPosition> SpawnTilesGameBoardHelper::SpawnCellOf(const Zevod& zevod,
                                                                   ZevodSourceType zevodSource) const {
    const GameBoard& board = Board();
    if (ZevodSource(zevodSource).IsPlayerOrAuto()) {
        // The tiles of an earlier swap may be back from their pool elsewhere by now: the cell must be theirs still.
        const std::pair<Ref<Tile>, GridPosition> swapped[] = {
            {board.lastSelectedTile, {board.lastSelectedTileX, board.lastSelectedTileY}},
            {board.lastOtherSelectedTile, {board.lastOtherSelectedTileX, board.lastOtherSelectedTileY}}};
        // If both swapped tiles are in the match, the last selected one wins, as it is tried
        // first.
        for (const auto& [tile, cell] : swapped) {
            if (tile && Contains(zevod.tiles, tile) && tile->Cell() == cell)
                return cell;
        }
    } else if (const Ref<Tile> middle = zevod.tiles.empty() ? nullptr : zevod.tiles[zevod.tiles.size() / 2]) {
        // Without a swap the middle entry of the list gives the cell: index 2 for 5 tiles, and
        // index 2 for 4 as well.
        return middle->Cell();
    }
    // Reached when neither swapped tile qualifies or the middle entry is null. The result is empty
    // only if the list holds no tile that is set.
    const auto first = std::ranges::find_if(zevod.tiles, [](const Ref<Tile>& tile) { return bool(tile); });
    return first == zevod.tiles.end() ? std::nullopt : std::optional((*first)->Cell());
}

// Takes charge of `tile`. Callers draw it from a pool before the cell is checked, so a spare one
// must be given back here, and they have to go on with the returned tile, not the one they passed.
Ref<Tile> SpawnTilesGameBoardHelper::CreateTile(int x, int y, Ref<Tile> tile) {
    GameBoard& board = Board();
    if (board.GetTile(x, y) || !tile) {
        if (tile)
            tile->ReturnToPool();
        return board.GetTile(x, y);
    }
    InitializeTile(tile, x, y)->transform->SetPosition(board.CellPosition(x, y));
    board.SetTile(tile, x, y);
    board.RecordLevelTile(x, y, std::make_shared<CandyTile>(CandyType::RandomCandy));
    if (tile->animator)
        tile->animator->SetTrigger("Appear");
    return tile;
}

Ref<Tile> SpawnTilesGameBoardHelper::SpawnBoost(BombType type, int x, int y) {
    const std::optional<SpecialCandyType> recorded = SpecialCandyOf(type);
    if (!recorded)
        return nullptr;
    // CreateTile records a RandomCandy for the cell, so the special record has to follow it; in
    // the other order it would be overwritten.
    const Ref<Tile> tile = CreateTile(x, y, TakeTile(Pools().GetSpecialCandyPool(*recorded)));
    Board().RecordLevelTile(x, y, std::make_shared<SpecialCandyTile>(*recorded));
    return tile;
}

// Does not go through SpawnBoost, so the cell keeps the RandomCandy record that CreateTile writes.
Ref<Tile> SpawnTilesGameBoardHelper::CreateVavuzBombFromColorEliminator(int x, int y) {
    return CreateColorBomb(x, y);
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateVavuzLineBombFromColorEliminator(int x, int y) {
    return CreateTile(x, y, TakeTile(Pools().vavuzLineBomb));
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateVavuzDiceFromColorEliminator(int x, int y) {
    const Ref<Tile> tile = CreateTile(x, y, TakeTile(Pools().vavuzApache));
    if (tile)
        tile->spawnedByColorEliminator = true;
    return tile;
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateColorBomb(int x, int y) {
    return CreateTile(x, y, TakeTile(Pools().colorBombCandyPool));
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateHorizontalStripedTile(int x, int y, CandyColor color) {
    return CreateTile(x, y, TakeTile(Pools().GetStripedCandyPool(StripeDirection::Horizontal, color)));
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateVerticalStripedTile(int x, int y, CandyColor color) {
    return CreateTile(x, y, TakeTile(Pools().GetStripedCandyPool(StripeDirection::Vertical, color)));
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateWrappedTile(int x, int y, CandyColor color) {
    return CreateTile(x, y, TakeTile(Pools().GetWrappedCandyPool(color)));
}

void SpawnTilesGameBoardHelper::SpawnProjectileForTile(Ref<Tile> tile, Ref<Transform> firstMiddleTileLaserShot,
                                                       TileList& spawnedProjectiles) {
    if (Contains(spawnedProjectiles, tile))
        return;
    // A target straight above gives 90 - 90 = 0 degrees, one straight to the right 0 - 90 = -90.
    const Vector3 from = firstMiddleTileLaserShot->Position();
    const Vector3 to = tile->transform->Position();
    // The laser's picture points up.
    const float degrees = std::atan2(to.y - from.y, to.x - from.x) * RadiansToDegrees - 90;
    if (const auto laser = UniversalObjectPoolingSpawner::Instance()->SpawnFromPool("SlotMachineBonusLasers", from,
                                                                                    FromEuler({0, 0, degrees})))
        laser->GetComponent<Projectile>()->targetPosition = to;
    // Listed even if the pool gave no laser, so a later call with the same list skips this tile.
    spawnedProjectiles.push_back(tile);
}

} // namespace Velvorn::Game::Common
