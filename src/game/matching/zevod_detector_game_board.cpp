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

/// The colour that `Describe(tile)` gives.
CandyColor ColorOf(const Ref<Tile>& tile) {
    const Tile* live = tile.Get();
    const Candy* candy = live ? live->candy.Get() : nullptr;
    return candy ? candy->color : CandyColor::None;
}

/// Whether `Describe(tile)` would give `cached` again. A live tile keeps its kind, and so whether it is a gem, a
/// marshmallow or chocolate: of what was copied, only a gem's colour can have changed since.
bool DescribesAgain(const TileInfo& cached, const Ref<Tile>& tile) {
    const Tile* live = tile.Get();
    if (!live || cached.TileObject != tile)
        return false;
    const Candy* candy = live->candy.Get();
    if (!candy)
        return cached.color == CandyColor::None;
    return cached.MarshmallowComponent.GetHandle() == Handle{} && !cached.hasChocolate && candy->color == cached.color;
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

// These two run for each cell of each swap tried, hundreds of thousands of times a game: they are written out as plain
// loops, and stop as soon as the answer is known.

bool HasRunThrough(const CellColors& colors, GridPosition cell, GridPosition step) {
    // The colour that the run takes on its way back is the one it continues with forward.
    CandyColor runColor = colors.At(cell);
    int length = 1;
    for (GridPosition next = cell - step; colors.Joins(next, runColor); next -= step) {
        if (++length == 3)
            return true;
    }
    for (GridPosition next = cell + step; colors.Joins(next, runColor); next += step) {
        if (++length == 3)
            return true;
    }
    return false;
}

bool HasSquareAt(const CellColors& colors, GridPosition cell) {
    for (const auto& square : GameBoard::SquareOffsets) {
        CandyColor color = CandyColor::ColorAgnostic;
        int joined = 0;
        while (joined < 4 && colors.Joins(cell + square[joined], color))
            ++joined;
        if (joined == 4)
            return true;
    }
    return false;
}

/// Whether a neighbour in a row or a column agrees with `own`, the cell's gem, the colours read with `colorAt`. Every
/// run and every square through the cell has such a neighbour, and many of the cells asked have none: this is asked
/// first.
template <class ColorAt>
bool AnyNeighbourAgrees(GridPosition cell, CandyColor own, const ColorAt& colorAt) {
    for (const GridPosition& step :
         {GameBoard::RightDirection, GameBoard::DownDirection, GameBoard::LeftDirection, GameBoard::UpDirection}) {
        CandyColor runColor = own;
        if (TileInfo::Joins(colorAt(cell + step), runColor))
            return true;
    }
    return false;
}

bool HasAgreeingNeighbour(const CellColors& colors, GridPosition cell) {
    return AnyNeighbourAgrees(cell, colors.At(cell), [&](GridPosition at) { return colors.At(at); });
}

bool CheckAllZevodTypes(const CellColors& colors, GridPosition cell) {
    return colors.HasCandy(cell) && HasAgreeingNeighbour(colors, cell) &&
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

/// Each swap of two neighbours that can be swapped, if it makes a match.
std::vector<GameBoard::Swap> TrySwaps(const CellGrid<TileInfo>& cells, const std::vector<char>& swappable) {
    // Whether a swap makes a match depends on the cells' colours alone, so swaps are tried on a copy of them.
    const int width = cells.Width();
    const auto canBeSwapped = [&](GridPosition cell) {
        return cells.Contains(cell.x, cell.y) && swappable[cell.x + cell.y * width];
    };
    CellColors colors(cells);
    std::vector<GameBoard::Swap> swaps;
    for (GridPosition cell; cell.y < cells.Height(); ++cell.y) {
        for (cell.x = 0; cell.x < width; ++cell.x) {
            for (const GridPosition& other : {cell + GameBoard::RightDirection, cell + GameBoard::DownDirection}) {
                if (canBeSwapped(cell) && canBeSwapped(other) && SwapMakesZevod(colors, cell, other))
                    swaps.push_back({cells.Find(cell.x, cell.y)->TileObject, cells.Find(other.x, other.y)->TileObject});
            }
        }
    }
    return swaps;
}

} // namespace

CellColors::CellColors(const CellGrid<TileInfo>& cells)
    : width(cells.Width()), height(cells.Height()), colors(static_cast<size_t>(width) * height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            colors[x + y * width] = cells.Find(x, y)->color;
    }
}

CellColors::CellColors(const CellGrid<TileInfo>& cells, GridPosition around, int reach)
    : width(cells.Width()), height(cells.Height()), colors(static_cast<size_t>(width) * height, CandyColor::None) {
    for (int y = std::max(around.y - reach, 0); y <= std::min(around.y + reach, height - 1); ++y) {
        for (int x = std::max(around.x - reach, 0); x <= std::min(around.x + reach, width - 1); ++x)
            colors[x + y * width] = cells.Find(x, y)->color;
    }
}

CellColors::CellColors(const GameBoard& board, GridPosition around, int reach)
    : width(board.Width()), height(board.Height()), colors(static_cast<size_t>(width) * height, CandyColor::None) {
    const int stored = Count(board.tiles);
    for (int y = std::max(around.y - reach, 0); y <= std::min(around.y + reach, height - 1); ++y) {
        for (int x = std::max(around.x - reach, 0); x <= std::min(around.x + reach, width - 1); ++x) {
            const int index = x + y * width;
            colors[index] = index < stored ? ColorOf(board.tiles[index]) : CandyColor::None;
        }
    }
}

void CellColors::Exchange(GridPosition first, GridPosition second) {
    std::swap(colors.at(first.x + first.y * width), colors.at(second.x + second.y * width));
}

bool CellColors::HasThreeInLine(GridPosition step) const {
    for (GridPosition cell; cell.y < height; ++cell.y) {
        for (cell.x = 0; cell.x < width; ++cell.x) {
            CandyColor color = CandyColor::ColorAgnostic;
            if (Joins(cell, color) && Joins(cell + step, color) && Joins(cell + step * 2, color))
                return true;
        }
    }
    return false;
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

    bool changed = false;
    if (tileCache.Width() != board.Width() || tileCache.Height() != board.Height()) {
        Log::Info("[ZevodDetectorGameBoard] Resizing cache from {0}x{1} to {2}x{3}", tileCache.Width(),
                  tileCache.Height(), board.Width(), board.Height());
        tileCache = {board.Width(), board.Height()};
        changed = true;
    }
    // The board's tiles are read where they lie, as `GameBoard::GetTile` would give them.
    static const Ref<Tile> none;
    const TileList& tiles = board.tiles;
    const int width = board.Width(), height = board.Height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(x + y * width);
            const Ref<Tile>& tile = index < tiles.size() ? tiles[index] : none;
            TileInfo& cached = tileCache.At(x, y);
            // Asked for each new gem as it falls in: a cell that still holds the tile of its record, and a gem the
            // same colour, is told apart without building the record anew.
            if (DescribesAgain(cached, tile))
                continue;
            TileInfo fresh = Describe(tile);
            if (!(cached == fresh)) {
                cached = std::move(fresh);
                changed = true;
            }
        }
    }
    revision += changed;
}

const CellGrid<TileInfo>& ZevodDetectorGameBoard::GetTileCache() {
    return tileCache.Width() == 0 ? CheatGetTileCache() : tileCache;
}

const CellGrid<TileInfo>& ZevodDetectorGameBoard::CheatGetTileCache() {
    CallReinitializeTileCache();
    return tileCache;
}

std::optional<std::vector<char>> ZevodDetectorGameBoard::GemsAtRest() const {
    if (!gameBoard || tileCache.Width() == 0)
        return std::nullopt;
    const GameBoard& board = *gameBoard;
    std::vector<char> atRest(static_cast<size_t>(tileCache.Width()) * tileCache.Height());
    for (int y = 0; y < tileCache.Height(); ++y) {
        for (int x = 0; x < tileCache.Width(); ++x) {
            const TileInfo& info = *tileCache.Find(x, y);
            if (!info.HasCandy())
                continue;
            const Tile* tile = info.TileObject.Get();
            if (!tile)
                return std::nullopt;
            atRest[x + y * tileCache.Width()] =
                !tile->isMoving && info.TileObject != board.selectedTile && info.TileObject != board.swapTile;
        }
    }
    return atRest;
}

bool ZevodDetectorGameBoard::HasZevod(int x, int y) {
    CallReinitializeTileCache();
    // A cell that holds no gem, or none that a neighbour agrees with, is told apart on the cells themselves: most cells
    // that a new gem falls into are such, and the board's colours are copied only for the others.
    const GridPosition cell{x, y};
    const CandyColor own = At(cell).color;
    if (own == CandyColor::None)
        return false;
    const bool agrees = AnyNeighbourAgrees(cell, own, [&](GridPosition at) { return At(at).color; });
    // A run or a square through the cell reaches no further than two cells along a row or a column.
    return agrees && CheckAllZevodTypes(CellColors(tileCache, cell, 2), cell);
}

bool ZevodDetectorGameBoard::HasZevodOnBoard(int x, int y) const {
    if (!gameBoard || !gameBoard->level)
        return false;
    // As in `HasZevod`, a cell whose gem no neighbour agrees with is told apart before the colours around it are
    // copied: most new gems are dealt so.
    const GameBoard& board = *gameBoard;
    const auto colorAt = [&](GridPosition at) {
        return board.IsInside(at.x, at.y) ? ColorOf(board.GetTile(at.x, at.y)) : CandyColor::None;
    };
    const GridPosition cell{x, y};
    const CandyColor own = colorAt(cell);
    if (own == CandyColor::None)
        return false;
    const bool agrees = AnyNeighbourAgrees(cell, own, colorAt);
    return agrees && CheckAllZevodTypes(CellColors(board, cell, 2), cell);
}

bool ZevodDetectorGameBoard::CanBeSwapped(GridPosition cell) const {
    // No blocker can be: a swap with one would be offered as a hint and then refused.
    return At(cell).Valid() && !At(cell).TileObject->HasSpecialBlock() &&
           GetElementTypeAtLocation(cell.x, cell.y) != ElementType::Ice;
}

std::vector<GameBoard::Swap> ZevodDetectorGameBoard::DetectPossibleSwaps() {
    std::vector<char> swappable = RefreshForSwaps();
    return SwapsOf(tileCache, revision, std::move(swappable));
}

std::function<std::vector<GameBoard::Swap>()> ZevodDetectorGameBoard::PrepareSwapSearch() {
    std::vector<char> swappable = RefreshForSwaps();
    if (lastSwapSearch && lastSwapSearch->revision == revision && lastSwapSearch->swappable == swappable)
        return [swaps = lastSwapSearch->swaps] { return swaps; };
    // The cells are kept as they are now: the search must not see what changes meanwhile.
    return [self = Ref<ZevodDetectorGameBoard>(this), cells = tileCache, cellsRevision = revision,
            swappable = std::move(swappable)] {
        return self ? self->SwapsOf(cells, cellsRevision, swappable) : TrySwaps(cells, swappable);
    };
}

std::vector<char> ZevodDetectorGameBoard::RefreshForSwaps() {
    CallReinitializeTileCache();
    // Whether a cell can be swapped is asked once for each, though each is half of up to four swaps.
    const int width = tileCache.Width();
    std::vector<char> swappable(static_cast<size_t>(width) * tileCache.Height());
    for (GridPosition cell; cell.y < tileCache.Height(); ++cell.y) {
        for (cell.x = 0; cell.x < width; ++cell.x)
            swappable[cell.x + cell.y * width] = CanBeSwapped(cell);
    }
    return swappable;
}

std::vector<GameBoard::Swap> ZevodDetectorGameBoard::SwapsOf(const CellGrid<TileInfo>& cells, uint64_t cellsRevision,
                                                             std::vector<char> swappable) {
    // The answer depends on the cells and on which of them can be swapped alone: the same two give the same swaps.
    if (lastSwapSearch && lastSwapSearch->revision == cellsRevision && lastSwapSearch->swappable == swappable)
        return lastSwapSearch->swaps;
    std::vector<GameBoard::Swap> swaps = TrySwaps(cells, swappable);
    lastSwapSearch = {cellsRevision, std::move(swappable), swaps};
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
