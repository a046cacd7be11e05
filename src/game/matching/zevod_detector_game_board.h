#pragma once

#include "game/board/game_board.h"

namespace Velvorn::Game::Common {

class Marshmallow;

ENUM(SpecialTileType, None, VavuzColorEliminator, VavuzBomb, VavuzLineBomb, Dice, Collectable);

/// What a cell holds, for saves and reports.
struct TileSummary {
    /// Wild for a tile that is no gem; `None` for an empty cell.
    CandyColor Color = CandyColor::None;
    Common::ElementType ElementType = Common::ElementType::None;
    bool HasMarshmallow = false;
    bool HasChocolate = false;
    Common::SpecialTileType SpecialTileType = Common::SpecialTileType::None;
    Common::ExplosionModeType ExplosionModeType = Common::ExplosionModeType::Adjacent;
    Common::CollectableType CollectableType = Common::CollectableType::None;
};

/// A cell as it was at the cache's last refresh.
struct TileInfo {
    bool Valid() const { return bool(TileObject); }
    bool HasCandy() const { return color != CandyColor::None; }
    /// Whether it is a gem that fits a run. A run that is wild so far takes the gem's colour.
    bool Joins(CandyColor& runColor) const { return Joins(color, runColor); }
    /// The same for a cell of that colour.
    static bool Joins(CandyColor color, CandyColor& runColor) {
        if (runColor == CandyColor::ColorAgnostic && color != CandyColor::None)
            runColor = color;
        return color != CandyColor::None && (color == runColor || color == CandyColor::ColorAgnostic);
    }

    bool operator==(const TileInfo&) const = default;

    Ref<Tile> TileObject;
    Ref<Marshmallow> MarshmallowComponent;
    bool hasChocolate = false;
    /// `None` unless the tile is a gem.
    CandyColor color = CandyColor::None;
};

/// The colours of a tile cache's cells, copied for one search, which reads them many times over: a cell is read
/// without a reference to follow or a record to copy. It is made anew for each search and keeps nothing between them.
class CellColors {
public:
    explicit CellColors(const CellGrid<TileInfo>& cells);
    /// Only the cells up to `reach` rows and columns away from `around` are copied; the others read as empty.
    CellColors(const CellGrid<TileInfo>& cells, GridPosition around, int reach);
    /// The same from the board's tiles as `GameBoard::GetTile` gives them, copied as a refresh would.
    CellColors(const GameBoard& board, GridPosition around, int reach);

    /// `None` off the board.
    CandyColor At(GridPosition cell) const {
        return static_cast<unsigned>(cell.x) < static_cast<unsigned>(width) &&
                       static_cast<unsigned>(cell.y) < static_cast<unsigned>(height)
                   ? colors[cell.x + cell.y * width]
                   : CandyColor::None;
    }
    bool HasCandy(GridPosition cell) const { return At(cell) != CandyColor::None; }
    /// As `TileInfo::Joins`.
    bool Joins(GridPosition cell, CandyColor& runColor) const { return TileInfo::Joins(At(cell), runColor); }
    /// Exchanges the colours of two cells of the board.
    void Exchange(GridPosition first, GridPosition second);
    /// Whether three cells next to each other in a row or a column hold gems that agree, wild cards agreeing with any.
    /// Every T, L and line of one colour has three such cells.
    bool HasThreeInLine() const {
        return HasThreeInLine(GameBoard::RightDirection) || HasThreeInLine(GameBoard::DownDirection);
    }
    /// The same along the rows for `RightDirection`, down the columns for `DownDirection`. Every T and L has three such
    /// cells each way.
    bool HasThreeInLine(GridPosition step) const;
    bool HasWildCard() const { return std::ranges::find(colors, CandyColor::ColorAgnostic) != colors.end(); }

private:
    int width = 0;
    int height = 0;
    std::vector<CandyColor> colors;
};

/// A copy of the board's cells on which swaps are tried, and from which the match detectors read.
class ZevodDetectorGameBoard : public Component {
public:
    /// Puts strayed tiles back on their cells, and copies the board.
    void CallReinitializeTileCache();
    void ResetState() { CallReinitializeTileCache(); }
    /// As last refreshed; built now if it never was.
    const CellGrid<TileInfo>& GetTileCache();
    /// An empty record outside the board.
    /// Inline: the searches for matches and swaps ask for cells hundreds of thousands of times a game.
    const TileInfo& GetCachedTileInfoPublic(int x, int y) const {
        const TileInfo* info = tileCache.Find(x, y);
        return info ? *info : NoTile;
    }
    const TileInfo& At(GridPosition cell) const { return GetCachedTileInfoPublic(cell.x, cell.y); }
    const CellGrid<TileInfo>& CheatGetTileCache();
    /// Goes up with each refresh that finds a cell changed, so that two reads of one revision read the same cells.
    uint64_t Revision() const { return revision; }
    /// For each cell as last refreshed, whether it holds a gem that is neither moving nor in the player's hand. None if
    /// the cache was never filled or a gem's tile has since been destroyed.
    std::optional<std::vector<char>> GemsAtRest() const;

    // These two refresh first.
    std::vector<GameBoard::Swap> DetectPossibleSwaps();
    /// Refreshes, and notes which cells can be swapped, as `DetectPossibleSwaps` does; what it gives tries the swaps on
    /// the cells as they are now, whenever it is called, and gives what `DetectPossibleSwaps` would have given now.
    std::function<std::vector<GameBoard::Swap>()> PrepareSwapSearch();
    bool HasZevod(int x, int y);
    /// As `HasZevod` would answer, read from the board's cells as they are now: the copy is left as it was.
    bool HasZevodOnBoard(int x, int y) const;

    /// Its rows count from the bottom.
    CellGrid<TileSummary> GetBoardTileSummary() const;
    TileSummary GetTileSummary(Ref<Tile> tile) const;
    bool HasIce(Ref<Tile> tile) const;
    bool RequiresMovingMarshmallow(Ref<Tile> tile) const;
    /// Whether the cell is free.
    bool IsValidPosition(int x, int y) const;
    TileList GetAllTiles() const;

    FIELDS(gameBoard)

    /// By default the one on this object.
    Ref<GameBoard> gameBoard;

private:
    void Awake() override;

    ElementType GetElementTypeAtLocation(int x, int y) const;
    bool CanBeSwapped(GridPosition cell) const;
    /// Refreshes, and gives for each cell whether it can be swapped.
    std::vector<char> RefreshForSwaps();
    /// The swaps of `cells`, as refreshed at `cellsRevision`, between cells that can be swapped.
    std::vector<GameBoard::Swap> SwapsOf(const CellGrid<TileInfo>& cells, uint64_t cellsRevision,
                                         std::vector<char> swappable);

    static inline const TileInfo NoTile{};
    CellGrid<TileInfo> tileCache;
    uint64_t revision = 0;

    /// The last search for swaps: the revision and the cells that could be swapped then, and what it found. A board
    /// that waits for the player is searched several times over, unchanged.
    struct SwapSearch {
        uint64_t revision = 0;
        std::vector<char> swappable;
        std::vector<GameBoard::Swap> swaps;
    };
    std::optional<SwapSearch> lastSwapSearch;
};

} // namespace Velvorn::Game::Common
