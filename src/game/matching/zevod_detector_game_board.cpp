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

bool HasRunThrough(const CellColors& colors, GridPosition cell, GridPosition step) {
    CandyColor runColor = colors.At(cell);
    int length = 1;
    for (const GridPosition& direction : {-step, step}) {
        for (GridPosition next = cell + direction; colors.Joins(next, runColor); next += direction)
            ++length;
    }
    return length >= 3;
}

bool HasSquareAt(const CellColors& colors, GridPosition cell) {
    return std::ranges::any_of(GameBoard::SquareOffsets, [&](const auto& square) {
        CandyColor color = CandyColor::ColorAgnostic;
        return std::ranges::all_of(square, [&](GridPosition offset) { return colors.Joins(cell + offset, color); });
    });
}

bool CheckAllZevodTypes(const CellColors& colors, GridPosition cell) {
    return colors.HasCandy(cell) &&
           (HasRunThrough(colors, cell, GameBoard::RightDirection) ||
            HasRunThrough(colors, cell, GameBoard::DownDirection) || HasSquareAt(colors, cell));
}

/// Tries the swap on the colours, and puts them back.
bool SwapMakesZevod(CellColors& colors, GridPosition first, GridPosition second) {
    colors.Exchange(first, second);
    const bool makesZevod = CheckAllZevodTypes(colors, first) || CheckAllZevodTypes(colors, second);
    colors.Exchange(first, second);
    return makesZevod;
}

} // namespace

CellColors::CellColors(const CellGrid<TileInfo>& cells)
    : width(cells.Width()), height(cells.Height()), colors(static_cast<size_t>(width) * height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            colors[x + y * width] = cells.Find(x, y)->color;
    }
}

void CellColors::Exchange(GridPosition first, GridPosition second) {
    std::swap(colors.at(first.x + first.y * width), colors.at(second.x + second.y * width));
}

REGISTER_COMPONENT(ZevodDetectorGameBoard);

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
    return CheckAllZevodTypes(CellColors(tileCache), {x, y});
}

bool ZevodDetectorGameBoard::CanBeSwapped(GridPosition cell) const {
    // No blocker can be: a swap with one would be offered as a hint and then refused.
    return At(cell).Valid() && !At(cell).TileObject->HasSpecialBlock() &&
           GetElementTypeAtLocation(cell.x, cell.y) != ElementType::Ice;
}

std::vector<GameBoard::Swap> ZevodDetectorGameBoard::DetectPossibleSwaps() {
    CallReinitializeTileCache();
    // Whether a swap makes a match depends on the cells' colours alone, so swaps are tried on a copy of them; whether a
    // cell can be swapped is asked once for each, though each is half of up to four swaps.
    const int width = tileCache.Width();
    std::vector<char> swappable(static_cast<size_t>(width) * tileCache.Height());
    for (GridPosition cell; cell.y < tileCache.Height(); ++cell.y) {
        for (cell.x = 0; cell.x < width; ++cell.x)
            swappable[cell.x + cell.y * width] = CanBeSwapped(cell);
    }
    const auto canBeSwapped = [&](GridPosition cell) {
        return tileCache.Contains(cell.x, cell.y) && swappable[cell.x + cell.y * width];
    };
    CellColors colors(tileCache);
    std::vector<GameBoard::Swap> swaps;
    for (GridPosition cell; cell.y < tileCache.Height(); ++cell.y) {
        for (cell.x = 0; cell.x < width; ++cell.x) {
            for (const GridPosition& other : {cell + GameBoard::RightDirection, cell + GameBoard::DownDirection}) {
                if (canBeSwapped(cell) && canBeSwapped(other) && SwapMakesZevod(colors, cell, other))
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
