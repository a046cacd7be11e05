/*
 * Builds up one shared set of cells for a combo to hit. The `CollectAll` methods add every
 * available candidate and leave the tiles alone, while the methods built on `Take` stop at a limit
 * and destroy what they pick. The overlay methods draw from trackers and mark their cells as
 * targeted. Since a chosen cell is not chosen again and the limit applies to the whole set, the
 * order of calls sets the priority. `Tiles` and `GetClosestTileToCenter` read the result.
 */
#include "game/specials/combos/combo_targeting.h"

#include "engine/base/text_utility.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/overlay_trackers.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

using namespace Tarv::BQY;

namespace {

constexpr int MaxRowsBelowFruit = 10;
constexpr const char* ChocolateGoal = "DestroyAllChocolateGoal";

// Ignores case and accepts the name anywhere in the goal's text. Callers rule out the `None` kinds
// beforehand, so that the word none is not searched for.
bool Mentions(const std::string& goal, const std::string& name) {
    return ToLower(goal).find(ToLower(name)) != std::string::npos;
}

bool IsFruit(const Tile& tile) {
    return tile.HasCollectable() && tile.collectableComponent->type != CollectableType::None;
}

bool IsFruitOf(const Tile& tile, const std::string& goal) {
    return IsFruit(tile) && Mentions(goal, EnumName(tile.collectableComponent->type));
}

} // namespace

// Rules out empty cells, locked tiles, the combo's own cells and cells already chosen. `Collect`
// and `Take` both rely on it to avoid duplicates.
bool ComboTargeting::IsAvailable(GridPosition cell) const {
    const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
    return tile && !tile->HasLockTile() && !Contains(comboCells, cell) && !positions.contains(cell);
}

ComboTargeting::Cells ComboTargeting::AllCells() const {
    Cells cells;
    for (int x = 0; x < board.Width(); ++x) {
        for (int y = 0; y < board.Height(); ++y)
            cells.emplace_back(x, y);
    }
    return cells;
}

// Below means a larger y. Rows past the edge are not cut off here but left to `IsAvailable`, which
// wants a tile in the cell: on a board 9 high, a fruit at y 6 with 10 rows lists y 7 to 16, of
// which only 7 and 8 are on the board. A fruit named by several goals is listed once.
ComboTargeting::Cells ComboTargeting::CellsBelowWantedFruit(int maxRows) const {
    Cells cells;
    for (const GridPosition& cell : AllCells()) {
        const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
        if (!tile || std::ranges::none_of(specialTileGoals, [&](const auto& goal) { return IsFruitOf(*tile, goal); }))
            continue;
        for (int rows = 1; rows <= maxRows; ++rows)
            cells.emplace_back(cell.x, cell.y + rows);
    }
    return cells;
}

// Follows the order of `targetColors`, so when a limit is tight the first colours are served
// first.
ComboTargeting::Cells ComboTargeting::CellsOfTargetColors() const {
    Cells cells;
    for (const CandyColor color : targetColors) {
        for (const Ref<Tile>& tile : board.tiles) {
            if (tile && tile->candy && tile->candy->color == color)
                cells.push_back(tile->Cell());
        }
    }
    return cells;
}

// Needs the level's record as well as the tile; without a record even a matching fruit does not
// count. Any one of the four matches is enough.
bool ComboTargeting::ServesGoal(GridPosition cell, const std::string& goal) const {
    const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
    const LevelTile* record = board.LevelTileAt(cell.x, cell.y);
    if (!tile || !record)
        return false;
    return (record->elementType != ElementType::None && Mentions(goal, EnumName(record->elementType))) ||
           IsFruitOf(*tile, goal) || (tile->IsMarshmallow() && Mentions(goal, "marshmallow")) ||
           (tile.As<Chocolate>() && Mentions(goal, ChocolateGoal));
}

void ComboTargeting::CountChocolate(GridPosition cell, const std::string& goal) {
    if (board.GetTile(cell.x, cell.y).As<Chocolate>() && Mentions(goal, ChocolateGoal))
        ++chocolateTileCount;
}

void ComboTargeting::Collect(const Cells& cells) {
    for (const GridPosition& cell : cells) {
        if (IsAvailable(cell))
            positions.insert(cell);
    }
}

// `count` is the size the whole set may reach, not the number to add: with 3 cells chosen and a
// count of 5, two more calls can succeed. It returns true only if this call took the cell.
bool ComboTargeting::Take(GridPosition cell, int count) {
    if (Count(positions) >= count || !IsAvailable(cell))
        return false;
    positions.insert(cell);
    const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
    board._explodeTilesGameboardHelper->DestroyElements(tile);
    board._cascadeManager->OnTileDestroyed(tile);
    return true;
}

void ComboTargeting::CollectAllSpecialTiles() {
    for (const std::string& goal : specialTileGoals) {
        for (const GridPosition& cell : AllCells()) {
            // A cell that serves two goals is taken for the first and is no longer available for
            // the second, so its chocolate is counted once.
            if (IsAvailable(cell) && ServesGoal(cell, goal)) {
                positions.insert(cell);
                CountChocolate(cell, goal);
            }
        }
    }
}

void ComboTargeting::CollectAllTilesBelowCollectables() {
    Collect(CellsBelowWantedFruit(board.Height()));
}

void ComboTargeting::CollectAllTargetColorTiles() {
    Collect(CellsOfTargetColors());
}

void ComboTargeting::CollectAllRandomTiles() {
    Collect(AllCells());
}

void ComboTargeting::DestroySpecialTiles(int count) {
    for (const std::string& goal : specialTileGoals) {
        for (const GridPosition& cell : AllCells()) {
            // The order of the tests matters. `ServesGoal` makes sure that there is a tile to look
            // at, fruit is then left standing, and `Take` comes last because it destroys.
            if (ServesGoal(cell, goal) && !IsFruit(*board.GetTile(cell.x, cell.y)) && Take(cell, count))
                CountChocolate(cell, goal);
        }
    }
}

// Goes fruit by fruit, from the nearest row down, so a small count may be used up beneath the
// first fruit.
void ComboTargeting::TargetTilesBelowCollectables(int count) {
    for (const GridPosition& cell : CellsBelowWantedFruit(MaxRowsBelowFruit))
        Take(cell, count);
}

void ComboTargeting::DestroyTargetColorTiles(int count) {
    for (const GridPosition& cell : CellsOfTargetColors())
        Take(cell, count);
}

void ComboTargeting::AddRandomTiles(int count) {
    // An unavailable cell costs a try as well, so the set may end up smaller than `count`. `tries`
    // is not reset here, which makes successive calls share one allowance.
    for (; Count(positions) < count && tries < MaxRandomTries; ++tries)
        Take({Random::Range(0, board.Width()), Random::Range(0, board.Height())}, count);
}

// Here `count` is the number to add, whatever the set already holds. Attempts are capped at twice
// that or at the number of active cells: a count of 3 allows 6 draws with 10 active cells, but 4
// with 4. An unsuitable or already chosen cell uses up a draw, so fewer may be added. Locks and
// the combo's own cells are not tested.
void ComboTargeting::TargetTracked(CellTracker& tracker, int count, bool (*accepts)(const Tile&)) {
    const int maxAttempts = std::min(2 * count, tracker.ActiveCount());
    for (int attempt = 0, added = 0; attempt < maxAttempts && added < count; ++attempt) {
        const GridPosition cell = tracker.PeekRandom();
        if (cell == CellTracker::NoCell)
            return;
        const Ref<Tile> tile = board.GetTile(cell.x, cell.y);
        if (!tile || !accepts(*tile) || positions.contains(cell))
            continue;
        positions.insert(cell);
        MarshmallowTracker::MarkAsBeingTargeted(cell.x, cell.y);
        ++added;
    }
}

void ComboTargeting::TargetMarshmallows(int count) {
    TargetTracked(MarshmallowTracker::Registry(), count, [](const Tile& tile) { return tile.IsMarshmallow(); });
}

void ComboTargeting::TargetSyrup1(int count) {
    TargetTracked(Syrup1Tracker::Registry(), count, [](const Tile&) { return true; });
}

void ComboTargeting::TargetSyrup2(int count) {
    TargetTracked(Syrup2Tracker::Registry(), count, [](const Tile&) { return true; });
}

// Each kind gets the full count, so a count of 5 can add up to 15 cells.
void ComboTargeting::TargetAllSpecialOverlays(int count) {
    if (!BoardScene::IsLevelMode())
        return;
    TargetMarshmallows(count);
    TargetSyrup1(count);
    TargetSyrup2(count);
}

void ComboTargeting::TargetBestSpecialOverlays(int count) {
    if (!BoardScene::IsLevelMode())
        return;
    // One budget for the three kinds, spent in order. With a count of 5, if 2 marshmallows and 1
    // cell of the first syrup are found, the second syrup is asked for 2. A budget that is used up
    // asks for 0, which draws nothing.
    const int wanted = Count(positions) + count;
    TargetMarshmallows(count);
    TargetSyrup1(wanted - Count(positions));
    TargetSyrup2(wanted - Count(positions));
}

// A chosen cell that has no tile by now is left out, so the list can be shorter than the set.
TileList ComboTargeting::Tiles() const {
    TileList tiles;
    for (const GridPosition& cell : positions) {
        if (const Ref<Tile> tile = board.GetTile(cell.x, cell.y))
            tiles.push_back(tile);
    }
    return tiles;
}

Ref<Tile> ComboTargeting::GetClosestTileToCenter() const {
    // Taking 1 off gives the middle of the cell indices: 9 by 9 gives (4, 4), and 8 by 8 gives
    // (3.5, 3.5). In a tie the first in the order of the set wins.
    const Vector2 center = Vector2(board.Width() - 1, board.Height() - 1) / 2.0f;
    const TileList tiles = Tiles();
    const auto closest = std::ranges::min_element(
        tiles, {}, [center](const Ref<Tile>& tile) { return Distance(Vector2(tile->Cell()), center); });
    return closest == tiles.end() ? nullptr : *closest;
}

} // namespace Velvorn::Game::Common
