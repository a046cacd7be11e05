/*
 * Keeps the board's parallel cell lists in step: tiles, world positions, level records, overlays
 * and the occupied grid. Cells are stored row by row, and lookups check bounds before they index.
 * Tiles that have strayed are put back on their cells, after which the level records are rewritten
 * from the tiles that are really there.
 */
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/tiles/tile_pools.h"
#include "game/core/debug_logs.h"
#include "game/matching/zevod_detector_game_board.h"

namespace Velvorn::Game::Common {
namespace {

/// In world units.
constexpr float AllowedStray = 0.1f;

/// Leaves a record alone that says so already; this runs for every cell, many times a turn. `record` is the cell's.
template <class Kind>
void Record(GameBoard& board, int x, int y, const LevelTile* record, Kind type) {
    // The cast gives null for a missing record as well as for one of another kind, so both are
    // replaced.
    const auto* same = dynamic_cast<const LevelTileOf<Kind>*>(record);
    if (!same || same->type != type)
        board.RecordLevelTile(x, y, std::make_shared<LevelTileOf<Kind>>(type));
}

SpecialBlockType RecordedType(const SpecialBlock& block) {
    const auto* marshmallow = dynamic_cast<const Marshmallow*>(&block);
    // A marshmallow with 2 hit points is recorded as `MarshmallowHP`; with 1 left it falls back to
    // the block's own type.
    return marshmallow && marshmallow->currentHP > 1 ? SpecialBlockType::MarshmallowHP : block.type;
}

void ResetIdlePose(const Tile& tile) {
    if (tile.candy && tile.animator && tile.animator->HasState("Idle"))
        tile.animator->Play("Idle");
}

} // namespace

Vector3 GameBoard::CellPosition(int x, int y) const {
    // A cell off the board is given an index past the end, so that `at` throws. Its plain index
    // could name a real cell: on a board 8 wide, (8, 0) would be the first cell of the second row.
    return tilePositions.at(IsInside(x, y) ? CellIndex(x, y) : tilePositions.size());
}

int GameBoard::IndexOf(Ref<Tile> tile) const {
    return tile ? Engine::IndexOf(tiles, tile) : -1;
}

bool GameBoard::Holds(Ref<Tile> tile) const {
    if (!tile)
        return false;
    const int cell = IsInside(tile->x, tile->y) ? CellIndex(tile->x, tile->y) : -1;
    // The tile's own coordinates are tried first as the quick answer. They lag behind during a
    // fall, where the list is updated at the start and the tile only on landing, so a miss still
    // needs the full search.
    return (cell >= 0 && cell < Count(tiles) && tiles[cell] == tile) || Engine::IndexOf(tiles, tile) >= 0;
}

Ref<Tile> GameBoard::GetTile(int x, int y) const {
    // Null means either an empty cell or one outside the board; callers that care must ask
    // `IsInside`.
    return IsInside(x, y) && CellIndex(x, y) < Count(tiles) ? tiles[CellIndex(x, y)] : nullptr;
}

void GameBoard::SetTile(Ref<Tile> tile, int x, int y) {
    if (!IsInside(x, y))
        DebugLogs::AddError("ZEVOD_LOG", "SetTile: Invalid coordinates ({0}, {1}). Out of bounds.", x, y);
    else if (CellIndex(x, y) >= Count(tiles))
        DebugLogs::AddError("ZEVOD_LOG", "SetTile: Invalid index {0} for tile at ({1}, {2}).", CellIndex(x, y), x, y);
    else
        tiles[CellIndex(x, y)] = tile;
}

LevelTile* GameBoard::LevelTileAt(int x, int y) const {
    return IsInside(x, y) && CellIndex(x, y) < Count(level->tiles) ? level->tiles[CellIndex(x, y)].get() : nullptr;
}

void GameBoard::RecordLevelTile(int x, int y, std::shared_ptr<LevelTile> record) {
    // The overlay kind belongs to the cell, not the tile, so it is carried over. It must be copied
    // before the assignment below, which may destroy the previous record.
    if (const LevelTile* previous = LevelTileAt(x, y))
        record->elementType = previous->elementType;
    level->tiles.at(CellIndex(x, y)) = std::move(record);
}

bool GameBoard::IsHole(int x, int y) const {
    return dynamic_cast<const HoleTile*>(LevelTileAt(x, y)) != nullptr;
}

std::vector<Ref<SceneObject>>& GameBoard::Overlays(ElementType kind) {
    switch (kind) {
    case ElementType::Honey: return honeys;
    case ElementType::Ice: return ices;
    case ElementType::Syrup1: return syrups1;
    case ElementType::Syrup2: return syrups2;
    case ElementType::None: break;
    }
    throw std::invalid_argument(Format("{0} is no overlay", kind));
}

void GameBoard::PlaceOverlay(ElementType kind, int x, int y, int sortingOrder) {
    const Ref<SceneObject> overlay = TakeAt(tilePool->GetOverlayPool(kind), CellPosition(x, y));
    // With no overlay to place, the record keeps its old element.
    if (!overlay)
        return;
    overlay->GetComponent<SpriteRenderer>()->sortingOrder = sortingOrder;
    Overlays(kind).at(CellIndex(x, y)) = overlay;
    // The cell must already have a record.
    LevelTileAt(x, y)->elementType = kind;
}

void GameBoard::MarkTilePositionAsOccupied(int x, int y) {
    if (occupiedPositions.Contains(x, y))
        MarkPositionAsOccupied(x, y);
}

void GameBoard::RemoveOccupiedPosition(int x, int y) {
    if (occupiedPositions.Contains(x, y))
        occupiedPositions.At(x, y) = false;
}

void GameBoard::ResetOccupiedPositions() {
    occupiedPositions = {occupiedPositions.Width(), occupiedPositions.Height()};
}

bool GameBoard::HasOccupiedGridOfLevelSize() const {
    return level && occupiedPositions.Width() == Width() && occupiedPositions.Height() == Height();
}

void GameBoard::EnsureOccupiedPositionsArraySize() {
    // A grid that fits keeps its marks; one of another size is replaced and loses them.
    if (level && !HasOccupiedGridOfLevelSize())
        occupiedPositions = {Width(), Height()};
}

void GameBoard::ValidateTilePositions(bool bypassChecks) {
    // `bypassChecks` lifts this test and also the one for each tile below, so even moving tiles
    // are snapped.
    if (!bypassChecks && (activeTweenCounter > 0 || IsInputLockedForState(InputLockState::CascadeInProgress)))
        return;
    const auto isBusy = [&](const Ref<Tile>& tile) {
        return tile->isMoving || tile == selectedTile || tile == swapTile ||
               IsInputLockedForState(InputLockState::CurrentlySwapping) || Tweens::IsTweening(tile->transform);
    };
    for (size_t index = 0; index < std::min(tiles.size(), tilePositions.size()); ++index) {
        const Ref<Tile>& tile = tiles[index];
        // The distance is tested first, so only strays are asked whether they are busy. A tile
        // 0.08 off stays as it is; one 0.15 off is put back.
        if (tile && Distance(tile->transform->Position(), tilePositions[index]) > AllowedStray &&
            (bypassChecks || !isBusy(tile)))
            tile->transform->SetPosition(tilePositions[index]);
    }
    if (!IsInputLockedForState(InputLockState::InFreeSequence))
        UpdateLevelTileData();
}

// True only if the tile had to be moved; a null tile, one off the board and one already in place
// all give false.
bool GameBoard::ValidateSingleTilePosition(Ref<Tile> tile) {
    if (!tile || !IsInside(tile->x, tile->y))
        return false;
    const Vector3 home = CellPosition(tile->x, tile->y);
    if (Distance(tile->transform->Position(), home) <= AllowedStray)
        return false;
    tile->transform->SetPosition(home);
    return true;
}

void GameBoard::ForceBoardTilesToCorrectPositions() {
    for (size_t index = 0; index < std::min(tiles.size(), tilePositions.size()); ++index) {
        if (const Ref<Tile> tile = tiles[index]) {
            // The tween must end before the position is set, or it would go on moving the tile.
            Tweens::Kill(tile->transform);
            tile->isMoving = false;
            tile->transform->SetPosition(tilePositions[index]);
            ResetIdlePose(*tile);
        }
    }
    // Reset only after the loop, because killing a fall runs its end handler, which lowers these
    // counters. Cleared beforehand, a column's count would end up at -1.
    activeTweenCounter = 0;
    activeDiagonalTweenCounter = 0;
    _columnTweenCounters.clear();
    _zevodDetectorGameboard->CallReinitializeTileCache();
}

void GameBoard::UpdateLevelTileData() {
    const int width = Width();
    // The shortest of the three bounds the walk, and without a level nothing is visited.
    const int cellCount = level ? std::min({width * Height(), Count(level->tiles), Count(tiles)}) : 0;
    for (int index = 0; index < cellCount; ++index) {
        // Every cell counted is on the board and has a record: it is the one that `LevelTileAt` gives.
        const LevelTile* record = level->tiles[index].get();
        // Holes belong to the level's shape and would otherwise be overwritten as plain gems.
        if (dynamic_cast<const HoleTile*>(record))
            continue;
        // On a board 8 wide, index 19 is x 3, y 2.
        const auto [x, y] = std::pair(index % width, index / width);
        const Tile* tile = tiles[index].Get();
        // The first case that fits wins, so a blocker hides whatever else the tile is. Plain gems
        // and empty cells both end as `RandomCandy`, which also replaces a colour recorded
        // earlier.
        if (tile && tile->specialBlock)
            Record(*this, x, y, record, RecordedType(*tile->specialBlock));
        else if (tile && tile->collectableComponent)
            Record(*this, x, y, record, tile->collectableComponent->type);
        else if (tile && tile->IsBoost())
            Record(*this, x, y, record, *SpecialCandyOf(tile->BoostType()));
        else
            Record(*this, x, y, record, CandyType::RandomCandy);
    }
}

} // namespace Velvorn::Game::Common
