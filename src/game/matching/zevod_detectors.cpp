/*
 * Finds runs, Ts, Ls and two-by-two squares of agreeing gems in the board's tile cache. Each
 * detector builds a `Scan`, which copies the cells' colours, walks the gems and tests the cells
 * around each one; tiles are looked up to fill the matches and to ask whether a gem is at rest. A
 * cache already filled is not refreshed here. The T, L and square detectors also raise score
 * keeper counters, so calling them does more than return a list.
 */
#include "game/matching/zevod_detectors.h"

#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

constexpr int ShortestRun = 3;
constexpr GridPosition Left = GameBoard::LeftDirection;
constexpr GridPosition Right = GameBoard::RightDirection;
constexpr GridPosition Up = GameBoard::UpDirection;
constexpr GridPosition Down = GameBoard::DownDirection;

/// One pass over the board's tile cache. It reads the cells' colours from its own copy of them, made as it starts.
class Scan {
public:
    // Without a cache the size stays zero, so `ForEachGem` visits nothing and `TileAt`, which
    // follows `cache` unchecked, is not reached through it.
    explicit Scan(GameBoard& board) : board(board), cache(board._zevodDetectorGameboard), colors(CellsOf(cache)) {
        if (cache)
            size = {cache->GetTileCache().Width(), cache->GetTileCache().Height()};
        else
            Log::Error("ZevodDetectorGameBoard is not found. Ensure it is initialized properly.");
    }

    /// Along the rows for `Right`, down the columns for `Down`.
    template <class Visit>
    void ForEachGem(GridPosition along, Visit visit) const {
        // Index 0 is x, 1 is y. The inner one varies fastest, so one row or column is finished
        // before the next; `DetectRuns` relies on that.
        const int inner = along == Right ? 0 : 1;
        for (GridPosition cell; cell[1 - inner] < size[1 - inner]; ++cell[1 - inner]) {
            for (cell[inner] = 0; cell[inner] < size[inner]; ++cell[inner]) {
                if (colors.HasCandy(cell))
                    visit(cell);
            }
        }
    }

    CandyColor ColorAt(GridPosition cell) const { return colors.At(cell); }
    bool Joins(GridPosition cell, CandyColor& runColor) const { return colors.Joins(cell, runColor); }
    const Ref<Tile>& TileAt(GridPosition cell) const { return cache->At(cell).TileObject; }

    /// A gem that is neither moving nor in the player's hand.
    bool IsAtRest(GridPosition cell) const {
        // Off the board there is no tile to follow, so the colour is tested first. Colours date
        // from the scan's start; movement and the player's hand are read live.
        if (!colors.HasCandy(cell))
            return false;
        const Ref<Tile>& tile = TileAt(cell);
        return !tile->isMoving && tile != board.selectedTile && tile != board.swapTile;
    }

    /// The shape, if all its cells hold gems that agree; `color` is then theirs, or wild.
    std::optional<Zevod> Shape(ZevodType type, std::span<const GridPosition> cells, CandyColor& color) const {
        // Starting wild lets the first coloured gem decide: wild, red, red, wild, red agrees as
        // red, while wild, red, blue fails at blue.
        color = CandyColor::ColorAgnostic;
        if (!std::ranges::all_of(cells, [&](GridPosition cell) { return Joins(cell, color); }))
            return std::nullopt;
        Zevod match{type};
        for (const GridPosition& cell : cells)
            match.AddTile(TileAt(cell));
        return match;
    }

    // Stops at the board's edge because cells outside read as `None`. `color` must not itself be
    // `None`, or the loop would not end; `Shape` leaves a gem's colour or wild.
    void Extend(Zevod& match, CandyColor color, GridPosition from, GridPosition step) const {
        for (GridPosition cell = from; ColorAt(cell) == color || ColorAt(cell) == CandyColor::ColorAgnostic;
             cell += step)
            match.AddTile(TileAt(cell));
    }

private:
    static const CellGrid<TileInfo>& CellsOf(const Ref<ZevodDetectorGameBoard>& cache) {
        static const CellGrid<TileInfo> none;
        return cache ? cache->GetTileCache() : none;
    }

    const GameBoard& board;
    // Must be declared before `colors`, which is built from it: members are initialised in order
    // of declaration.
    Ref<ZevodDetectorGameBoard> cache;
    CellColors colors;
    GridPosition size;
};

ZevodType TypeOfRun(GridPosition step) {
    return step == Right ? ZevodType::Horizontal : ZevodType::Vertical;
}

/// Runs that never overlap. The first gem gives the colour, so one that starts on a wild takes gems of any.
ZevodList DetectRuns(GameBoard& board, GridPosition step) {
    const Scan scan(board);
    ZevodList matches;
    scan.ForEachGem(step, [&](GridPosition start) {
        // The last run is enough to check, as a run's gems are visited straight after its start.
        // Five reds in a row give one run; the other four stop here.
        if (!matches.empty() && Contains(matches.back().tiles, scan.TileAt(start)))
            return;
        const auto continues = [&](GridPosition cell) {
            // Set anew for each cell, as `Joins` may overwrite it. After a wild start, red and
            // then blue both join.
            CandyColor color = scan.ColorAt(start);
            return scan.IsAtRest(cell) && scan.Joins(cell, color);
        };
        int length = 1;
        while (continues(start + step * length))
            ++length;
        if (length < ShortestRun)
            return;
        Zevod& match = matches.emplace_back(Zevod{TypeOfRun(step)});
        for (int index = 0; index < length; ++index)
            match.AddTile(scan.TileAt(start + step * index));
    });
    return matches;
}

// Adds one for a whole pass, however many shapes it holds: three Ts count once. The T and L
// detectors each add their own.
ZevodList CountForBonusChance(ZevodList shapes) {
    if (!shapes.empty())
        ++BoardScene::ScoreKeeper().isLorTShapeBonusChanceUnlocked;
    return shapes;
}

} // namespace

ZevodList HorizontalZevodDetector::DetectMatches(GameBoard& board) {
    return DetectRuns(board, Right);
}

ZevodList VerticalZevodDetector::DetectMatches(GameBoard& board) {
    return DetectRuns(board, Down);
}

ZevodList TshapedZevodDetector::DetectMatches(GameBoard& board) {
    constexpr std::pair<GridPosition, GridPosition> BarsAndStems[] = {
        {Right, Down}, {Right, Up}, {Down, Right}, {Down, Left}};
    const Scan scan(board);
    ZevodList matches;
    scan.ForEachGem(Right, [&](GridPosition centre) {
        for (const auto& [bar, stem] : BarsAndStems) {
            const GridPosition cells[] = {centre, centre - bar, centre + bar, centre + stem, centre + stem * 2};
            CandyColor color{};
            if (std::optional<Zevod> match = scan.Shape(ZevodType::TShaped, cells, color)) {
                // Each arm is walked from beside the centre, over cells `Shape` has already
                // listed: 5 cells plus 1, 1 and 2 make a plain T's nine.
                for (const GridPosition& direction : {-bar, bar, stem})
                    scan.Extend(*match, color, centre + direction, direction);
                matches.push_back(*match);
            }
        }
    });
    return CountForBonusChance(matches);
}

ZevodList LshapedZevodDetector::DetectMatches(GameBoard& board) {
    constexpr std::pair<GridPosition, GridPosition> Arms[] = {{Right, Down}, {Right, Up}, {Left, Down}, {Left, Up}};
    const Scan scan(board);
    ZevodList matches;
    scan.ForEachGem(Right, [&](GridPosition corner) {
        for (const auto& [across, upright] : Arms) {
            const GridPosition cells[] = {corner, corner + across, corner + across * 2, corner + upright,
                                          corner + upright * 2};
            CandyColor color{};
            if (std::optional<Zevod> match = scan.Shape(ZevodType::LShaped, cells, color)) {
                // Begins at the third cell out, past the two that `Shape` added, so these are not
                // listed again.
                for (const GridPosition& direction : {across, upright})
                    scan.Extend(*match, color, corner + direction * 3, direction);
                matches.push_back(*match);
            }
        }
    });
    return CountForBonusChance(matches);
}

ZevodList FourSquareZevodDetector::DetectMatches(GameBoard& board) {
    const Scan scan(board);
    ZevodList matches;
    scan.ForEachGem(Right, [&](GridPosition corner) {
        const GridPosition cells[] = {corner, corner + Right, corner + Down, corner + Right + Down};
        CandyColor color{};
        const std::optional<Zevod> match = scan.Shape(ZevodType::FourSquare, cells, color);
        // `Shape` does not ask whether gems are at rest, so that is tested here.
        if (match && std::ranges::all_of(cells, [&](GridPosition cell) { return scan.IsAtRest(cell); }))
            matches.push_back(*match);
    });
    // A two-by-three block gives two squares but adds one.
    if (!matches.empty())
        ++BoardScene::ScoreKeeper().fourSquareMatchesCount;
    return matches;
}

ZevodList Velvorn::Game::Matches::LineZevodDetector::DetectMatches(GameBoard& board) {
    const Scan scan(board);
    ZevodList matches;
    scan.ForEachGem(Down, [&](GridPosition start) {
        for (const GridPosition& step : {Right, Down}) {
            // Unlike in `DetectRuns`, the colour settles along the run: wild, red, blue stops at
            // length 2. In red, wild, blue, blue the run of three starts at the wild.
            CandyColor color = CandyColor::ColorAgnostic;
            int length = 0;
            while (scan.IsAtRest(start + step * length) && scan.Joins(start + step * length, color))
                ++length;
            if (length < ShortestRun || color == CandyColor::ColorAgnostic)
                continue;
            Zevod& match = matches.emplace_back(Zevod{TypeOfRun(step)});
            for (int index = 0; index < length; ++index)
                match.AddTile(scan.TileAt(start + step * index));
        }
    });
    return matches;
}
