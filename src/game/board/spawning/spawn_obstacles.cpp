/*
 * Puts overlays, marshmallows, chocolate and fruit on the board, and finds the cells that may take
 * them. The scans return tile indices, which are turned into cells; new tiles then come from the
 * pools through ReplaceWith and take the place of what was there. Cells come either from
 * GetSpawnPositions or from a shuffled scan. Fruit is placed by a routine that may wait for gems
 * to come to rest.
 */
#include "engine/physics/collider.h"
#include "engine/render/sorting.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/list_shuffle.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Game::Common {
namespace {

constexpr int MaxTopRowScans = 10;
constexpr float SecondsBetweenScans = 0.5f;

// Indices come back in ascending order, which GetValidCandyTilesInTopRow relies on. The test is
// also given empty cells, so it must cope with a null tile.
std::vector<int> IndicesWhere(const GameBoard& board, const std::function<bool(const Ref<Tile>&)>& test) {
    std::vector<int> indices;
    for (int index = 0; index < Count(board.tiles); ++index) {
        if (test(board.tiles[index]))
            indices.push_back(index);
    }
    return indices;
}

bool IsGemOrBoost(const Ref<Tile>& tile) {
    return tile && (tile->candy || tile->IsBoost());
}

bool IsMarshmallow(const Ref<Tile>& tile) {
    return tile && tile->IsMarshmallow();
}

} // namespace

std::vector<int> SpawnTilesGameBoardHelper::GetValidCandyTiles() const {
    return IndicesWhere(Board(), IsGemOrBoost);
}

std::vector<int> SpawnTilesGameBoardHelper::GetValidCandyTilesOrEmpty() const {
    return IndicesWhere(Board(), [](const Ref<Tile>& tile) { return !tile || IsGemOrBoost(tile); });
}

std::vector<int> SpawnTilesGameBoardHelper::GetValidCandyTilesInTopRow() const {
    std::vector<int> resting =
        IndicesWhere(Board(), [](const Ref<Tile>& tile) { return tile && tile->candy && !tile->isMoving; });
    // The first resting gem sets the row, which needs indices that run row by row from the top.
    // Resting gems in rows 2, 2 and 3 leave the two in row 2.
    const int topRow = resting.empty() ? 0 : Board().CellAt(resting.front()).y;
    std::erase_if(resting, [&](int index) { return Board().CellAt(index).y != topRow; });
    return resting;
}

void SpawnTilesGameBoardHelper::PopulateElements(int spawnAmount, ElementType elementType, SpawnPattern pattern) {
    if (!Contains(OverlayKinds, elementType))
        return;
    for (const GridPosition& cell : GetSpawnPositions(pattern, spawnAmount)) {
        if (IsTilePositionValid(cell.x, cell.y))
            Board().PlaceOverlay(elementType, cell.x, cell.y);
    }
}

void SpawnTilesGameBoardHelper::PopulateMarshmallows(int spawnAmount, SpawnPattern pattern) {
    BoardScene::Manager().onObjectiveSpawnedMarshMallows.Invoke();
    // Here spawnAmount is the total wanted, whereas PopulateChocolates adds that many. With 6
    // wanted and 4 present, 2 are missing: up to 6 cells are collected, sorted so that the lowest
    // rows (largest y) lead, and cut to 2.
    const int missing = spawnAmount - Count(IndicesWhere(Board(), IsMarshmallow));
    if (missing <= 0)
        return;
    // GetSpawnPositions would draw a pattern at random for None and Random, so both are replaced
    // by filling from the bottom.
    const bool hasPattern = pattern != SpawnPattern::None && pattern != SpawnPattern::Random;
    std::vector<GridPosition> positions =
        GetSpawnPositions(hasPattern ? pattern : SpawnPattern::FillRowsFromBottom, spawnAmount,
                          [this](GridPosition cell) { return !IsMarshmallow(Board().GetTile(cell.x, cell.y)); });
    std::ranges::stable_sort(positions, std::greater(), [](GridPosition cell) { return cell.y; });
    // Fewer cells than missing may have been found. Resizing to missing alone would then append
    // default cells, and marshmallows would be placed on those too.
    positions.resize(std::min(missing, Count(positions)));
    for (const GridPosition& cell : positions)
        PlaceMarshmallow(cell);
}

void SpawnTilesGameBoardHelper::SpawnMarshmallowsOnBoosts() {
    for (const int index : IndicesWhere(Board(), [](const Ref<Tile>& tile) { return tile && tile->IsBoost(); }))
        PlaceMarshmallow(Board().CellAt(index));
}

void SpawnTilesGameBoardHelper::PlaceMarshmallow(GridPosition cell) {
    const Ref<Tile> covered = Board().GetTile(cell.x, cell.y);
    // The boost has to be read before ReplaceWith puts another tile on the cell. The marshmallow
    // then holds it; on an empty cell it holds None.
    const BombType held = covered ? covered->BoostType() : BombType::None;
    const Ref<Marshmallow> marshmallow = ReplaceWith(Pools().marshmallowPool, cell.x, cell.y).As<Marshmallow>();
    marshmallow->InitializeHP(1);
    marshmallow->Hold(held);
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateChocolate(int x, int y) {
    return ReplaceWith(Pools().chocolatePool, x, y);
}

void SpawnTilesGameBoardHelper::PopulateChocolates(int spawnAmount, SpawnPattern pattern) {
    for (const GridPosition& cell : GetSpawnPositions(pattern, spawnAmount))
        CreateChocolate(cell.x, cell.y);
}

void SpawnTilesGameBoardHelper::CreateRandomChocolateTiles(int numberOfChocolates) {
    std::vector<int> empty = IndicesWhere(Board(), [](const Ref<Tile>& tile) { return !tile; });
    ListShuffle::Shuffle(empty);
    for (const int index : empty) {
        const GridPosition cell = Board().CellAt(index);
        // IsHole is tested first, so a hole doesn't use up one of the chocolates.
        if (!Board().IsHole(cell.x, cell.y) && numberOfChocolates-- > 0)
            CreateChocolate(cell.x, cell.y);
    }
}

// Grows by at most one tile per call. The shuffle decides which chocolate tries first, but its
// sides are tried in a fixed order, so left wins over the others. Sides without a tile, or with a
// special block or collectable, are passed over. If no side qualifies, nothing changes and no
// sound plays.
void SpawnTilesGameBoardHelper::ExpandChocolate() {
    GameBoard& board = Board();
    std::vector<int> chocolates = IndicesWhere(board, [](const Ref<Tile>& tile) { return bool(tile.As<Chocolate>()); });
    ListShuffle::Shuffle(chocolates);
    for (const int index : chocolates) {
        for (const GridPosition& step :
             {GameBoard::LeftDirection, GameBoard::RightDirection, GameBoard::DownDirection, GameBoard::UpDirection}) {
            const GridPosition cell = board.CellAt(index) + step;
            const Ref<Tile> neighbour = board.GetTile(cell.x, cell.y);
            if (!neighbour || neighbour.As<SpecialBlock>() || neighbour->HasCollectable())
                continue;
            CreateChocolate(cell.x, cell.y);
            BoardScene::PlaySound("ChocolateExpand");
            board.RefreshPossibleSwaps();
            return;
        }
    }
}

void SpawnTilesGameBoardHelper::CreateCollectableOnGameboard(int spawnAmount, CollectableType type) {
    StartRoutine(PlaceCollectables(spawnAmount, type));
}

/// Fills the highest row that has gems, then the next.
Routine SpawnTilesGameBoardHelper::PlaceCollectables(int spawnAmount, CollectableType type) {
    // A successful round doesn't reset failedScans, so the routine gives up after ten empty scans
    // in all, about five seconds of waiting, and leaves the rest unplaced. With 7 to place and 5
    // gems in the row, 5 go in now and 2 are left for the next round.
    for (int failedScans = 0; spawnAmount > 0 && failedScans < MaxTopRowScans;) {
        std::vector<int> candidates = GetValidCandyTilesInTopRow();
        if (candidates.empty()) {
            ++failedScans;
            co_await Seconds(SecondsBetweenScans);
            continue;
        }
        ListShuffle::Shuffle(candidates);
        candidates.resize(std::min(spawnAmount, Count(candidates)));
        // Nothing is awaited between the scan and these replacements, so the indices still point
        // at resting gems.
        for (const int index : candidates)
            ReplaceWith(Pools().GetCollectablePool(type), Board().CellAt(index).x, Board().CellAt(index).y);
        spawnAmount -= Count(candidates);
    }
}

Ref<Tile> SpawnTilesGameBoardHelper::CreateCherryAtRandomTopRowPosition(CollectableType type) {
    return ReplaceWith(Pools().GetCollectablePool(type), Random::Range(0, Board().Width()), 0);
}

void SpawnTilesGameBoardHelper::GetCherryTileAndModifySortingGroup(const std::string& sortingLayerName,
                                                                   int sortingOrder, bool enableCollider) {
    // Searches column by column from the left, each from the top, and changes just the first fruit
    // found.
    for (int x = 0; x < Board().Width(); ++x) {
        for (int y = 0; y < Board().Height(); ++y) {
            const Ref<Tile> tile = Board().GetTile(x, y);
            if (!tile || !tile->HasCollectable() || tile->collectableComponent->type == CollectableType::None)
                continue;
            tile->_boxCollider2D->SetEnabled(enableCollider);
            const Ref<SortingGroup> group = tile->sceneObject->GetOrAddComponent<SortingGroup>();
            group->sortingLayerName = sortingLayerName;
            group->sortingOrder = sortingOrder;
            return;
        }
    }
}

} // namespace Velvorn::Game::Common
