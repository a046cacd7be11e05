#include "game/matching/zevod_detector_game_board.h"

#include "engine/scene/register.h"
#include "game/board/tiles/tile_kinds.h"

namespace Velvorn::Game::Common {
namespace {

TileInfo Describe(const Ref<Tile>& tile) {
    if (!tile)
        return {};
    if (tile->candy)
        return {.TileObject = tile, .color = tile->candy->color};
    return {tile, tile.As<Marshmallow>(), bool(tile.As<Chocolate>())};
}

SpecialTileType SpecialTypeOf(const Tile& tile) {
    switch (tile.BoostType()) {
    case BombType::VavuzColorEliminator: return SpecialTileType::VavuzColorEliminator;
    case BombType::VavuzBomb: return SpecialTileType::VavuzBomb;
    case BombType::VavuzLineBomb: return SpecialTileType::VavuzLineBomb;
    case BombType::VavuzDice: return SpecialTileType::Dice;
    default: return tile.HasCollectable() ? SpecialTileType::Collectable : SpecialTileType::None;
    }
}

} // namespace

REGISTER_COMPONENT(ZevodDetectorGameBoard);

bool TileInfo::Joins(CandyColor& runColor) const {
    if (runColor == CandyColor::ColorAgnostic && HasCandy())
        runColor = color;
    return HasCandy() && (color == runColor || color == CandyColor::ColorAgnostic);
}

void ZevodDetectorGameBoard::Awake() {
    if (!gameBoard)
        gameBoard = GetComponent<GameBoard>();
}

void ZevodDetectorGameBoard::CallReinitializeTileCache() {
    if (!gameBoard)
        return Log::Error("[ZevodDetectorGameBoard] GameBoard reference is null");
    GameBoard& board = *gameBoard;
    if (!board.level)
        return Log::Error("[ZevodDetectorGameBoard] Cannot initialize tile cache: GameBoard.level is null.");
    board.ValidateTilePositions();

    if (tileCache.Width() != board.Width() || tileCache.Height() != board.Height()) {
        Log::Info("[ZevodDetectorGameBoard] Resizing cache from {0}x{1} to {2}x{3}", tileCache.Width(),
                  tileCache.Height(), board.Width(), board.Height());
        tileCache = {board.Width(), board.Height()};
    }
    for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x)
            tileCache.At(x, y) = Describe(board.GetTile(x, y));
    }
}

const CellGrid<TileInfo>& ZevodDetectorGameBoard::GetTileCache() {
    return tileCache.Width() == 0 ? CheatGetTileCache() : tileCache;
}

const CellGrid<TileInfo>& ZevodDetectorGameBoard::CheatGetTileCache() {
    CallReinitializeTileCache();
    return tileCache;
}

bool ZevodDetectorGameBoard::HasZevod(int x, int y) {
    CallReinitializeTileCache();
    return CheckAllZevodTypes({x, y});
}

bool ZevodDetectorGameBoard::CheckAllZevodTypes(GridPosition cell) const {
    return At(cell).HasCandy() && (HasRunThrough(cell, GameBoard::RightDirection) ||
                                   HasRunThrough(cell, GameBoard::DownDirection) || HasSquareAt(cell));
}

bool ZevodDetectorGameBoard::HasRunThrough(GridPosition cell, GridPosition step) const {
    CandyColor runColor = At(cell).color;
    int length = 1;
    for (const GridPosition& direction : {-step, step}) {
        for (GridPosition next = cell + direction; At(next).Joins(runColor); next += direction)
            ++length;
    }
    return length >= 3;
}

bool ZevodDetectorGameBoard::HasSquareAt(GridPosition cell) const {
    return std::ranges::any_of(GameBoard::SquareOffsets, [&](const auto& square) {
        CandyColor color = CandyColor::ColorAgnostic;
        return std::ranges::all_of(square, [&](GridPosition offset) { return At(cell + offset).Joins(color); });
    });
}

bool ZevodDetectorGameBoard::CanBeSwapped(GridPosition cell) const {
    // No blocker can be: a swap with one would be offered as a hint and then refused.
    return At(cell).Valid() && !At(cell).TileObject->HasSpecialBlock() &&
           GetElementTypeAtLocation(cell.x, cell.y) != ElementType::Ice;
}

bool ZevodDetectorGameBoard::SwapMakesZevod(GridPosition first, GridPosition second) {
    std::swap(tileCache.At(first.x, first.y), tileCache.At(second.x, second.y));
    const bool makesZevod = CheckAllZevodTypes(first) || CheckAllZevodTypes(second);
    std::swap(tileCache.At(first.x, first.y), tileCache.At(second.x, second.y));
    return makesZevod;
}

std::vector<GameBoard::Swap> ZevodDetectorGameBoard::DetectPossibleSwaps() {
    CallReinitializeTileCache();
    std::vector<GameBoard::Swap> swaps;
    for (GridPosition cell; cell.y < tileCache.Height(); ++cell.y) {
        for (cell.x = 0; cell.x < tileCache.Width(); ++cell.x) {
            for (const GridPosition& other : {cell + GameBoard::RightDirection, cell + GameBoard::DownDirection}) {
                if (CanBeSwapped(cell) && CanBeSwapped(other) && SwapMakesZevod(cell, other))
                    swaps.push_back({At(cell).TileObject, At(other).TileObject});
            }
        }
    }
    return swaps;
}

CellGrid<TileSummary> ZevodDetectorGameBoard::GetBoardTileSummary() const {
    CellGrid<TileSummary> summary(gameBoard->Width(), gameBoard->Height());
    for (int x = 0; x < summary.Width(); ++x) {
        for (int y = 0; y < summary.Height(); ++y)
            summary.At(x, summary.Height() - 1 - y) = GetTileSummary(gameBoard->GetTile(x, y));
    }
    return summary;
}

TileSummary ZevodDetectorGameBoard::GetTileSummary(Ref<Tile> tile) const {
    if (!tile)
        return {};
    TileSummary summary{.Color = tile->candy ? tile->candy->color : CandyColor::ColorAgnostic,
                        .ElementType = GetElementTypeAtLocation(tile->x, tile->y),
                        .HasMarshmallow = RequiresMovingMarshmallow(tile),
                        .HasChocolate = bool(tile.As<Chocolate>()),
                        .SpecialTileType = SpecialTypeOf(*tile)};
    if (tile->HasVavuzLineBomb())
        summary.ExplosionModeType = tile->vavuzLineBombComponent->ExplosionMode;
    if (tile->HasCollectable())
        summary.CollectableType = tile->collectableComponent->type;
    return summary;
}

ElementType ZevodDetectorGameBoard::GetElementTypeAtLocation(int x, int y) const {
    const LevelTile* record = gameBoard->LevelTileAt(x, y);
    return record ? record->elementType : ElementType::None;
}

bool ZevodDetectorGameBoard::HasIce(Ref<Tile> tile) const {
    return tile && GetElementTypeAtLocation(tile->x, tile->y) == ElementType::Ice;
}

bool ZevodDetectorGameBoard::RequiresMovingMarshmallow(Ref<Tile> tile) const {
    return tile && At(tile->Cell()).MarshmallowComponent;
}

bool ZevodDetectorGameBoard::IsValidPosition(int x, int y) const {
    return !gameBoard->GetTile(x, y);
}

TileList ZevodDetectorGameBoard::GetAllTiles() const {
    TileList tiles = gameBoard->tiles;
    std::erase(tiles, nullptr);
    return tiles;
}

} // namespace Velvorn::Game::Common
