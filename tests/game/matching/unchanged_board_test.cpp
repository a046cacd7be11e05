#include "game/board/tiles/tile_kinds.h"
#include "game/board_test.h"
#include "game/matching/zevod_detector_game_board.h"

using namespace Velvorn::Game::Common;

namespace {

/// Rows split by '/': R, B and G are gems, W a wild card, and '.' a cell without a gem.
CellColors ColorsOf(std::string_view pattern) {
    const std::vector<std::string> rows = Engine::Split(pattern, '/');
    CellGrid<TileInfo> cells(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < cells.Height(); ++y) {
        for (int x = 0; x < cells.Width(); ++x) {
            switch (rows[y][x]) {
            case 'R': cells.At(x, y).color = CandyColor::Red; break;
            case 'B': cells.At(x, y).color = CandyColor::Blue; break;
            case 'G': cells.At(x, y).color = CandyColor::Green; break;
            case 'W': cells.At(x, y).color = CandyColor::ColorAgnostic; break;
            default: break;
            }
        }
    }
    return CellColors(cells);
}

TEST(CellColors, FindsThreeGemsThatAgreeInARowOrAColumn) {
    const std::pair<std::string_view, bool> cases[] = {
        {"RRR", true},       {"R/R/R", true},        {"BRRR", true},     {"RWR", true},    {"WWW", true},
        {"WRR", true},       {"RWB", false},         {"RR.R", false},    {"RR/RR", false}, {"RBR/BRB/RBR", false},
        {"RB/RB/BR", false}, {".G./.G./.B.", false}, {"GB/GB/GW", true},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(ColorsOf(pattern).HasThreeInLine(), expected) << pattern;
}

TEST(CellColors, FindsThreeGemsThatAgreeAlongTheRowsAndDownTheColumnsApart) {
    const struct {
        std::string_view pattern;
        bool inRow, inColumn;
    } cases[] = {
        {"RRR", true, false},         {"R/R/R", false, true},      {"GB/GB/GW", false, true},
        {"RWB/GGW/BRR", true, false}, {"RRR/R../R..", true, true}, {"WB/RB/GG", false, false},
    };
    for (const auto& [pattern, inRow, inColumn] : cases) {
        const CellColors colors = ColorsOf(pattern);
        EXPECT_EQ(colors.HasThreeInLine(GameBoard::RightDirection), inRow) << pattern;
        EXPECT_EQ(colors.HasThreeInLine(GameBoard::DownDirection), inColumn) << pattern;
    }
}

using UnchangedBoard = BoardTest;

bool Offers(const std::vector<GameBoard::Swap>& swaps, GridPosition first, GridPosition second) {
    GameBoard& board = Playtest::TheBoard();
    return std::ranges::any_of(swaps, [&](const GameBoard::Swap& swap) {
        return swap.Is(board.GetTile(first.x, first.y), board.GetTile(second.x, second.y));
    });
}

// The searches keep their last answer while the board stays as it was; each change must bring a fresh one.
TEST_F(UnchangedBoard, IsSearchedForSwapsAfreshOnceAGemOrItsIceChanged) {
    MeetObstacles();
    const std::pair<std::string_view, std::function<void()>> changes[] = {
        {"a gem of another colour", [] { Board().ChangeTileType(5, 8, CandyColor::Blue); }},
        {"ice on a gem of the swap, which keeps its colour", [this] { Run("set overlay Ice 8 8"); }},
    };
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        Lay("~");
        // The last row is "~~~~~RR~R": its red on the right swaps in to make a line.
        ASSERT_TRUE(Offers(Board().RefreshPossibleSwaps(), {7, 8}, {8, 8}));
        ASSERT_TRUE(Offers(Board().RefreshPossibleSwaps(), {7, 8}, {8, 8}));
        make();
        EXPECT_FALSE(Offers(Board().RefreshPossibleSwaps(), {7, 8}, {8, 8}));
    }
}

TEST_F(UnchangedBoard, GivesTheSwapsOfASearchLeftForLaterAsTheCellsWereWhenItWasMade) {
    Lay("~");
    Board().RefreshPossibleSwapsLater();
    Board().ChangeTileType(5, 8, CandyColor::Blue);
    EXPECT_TRUE(Offers(Board().PossibleSwaps(), {7, 8}, {8, 8}));
    EXPECT_TRUE(Offers(Board().PossibleSwaps(), {7, 8}, {8, 8}));
    EXPECT_FALSE(Offers(Board().RefreshPossibleSwaps(), {7, 8}, {8, 8}));
    EXPECT_FALSE(Offers(Board().PossibleSwaps(), {7, 8}, {8, 8}));
}

TEST_F(UnchangedBoard, WithoutAMatchFindsTheOneThatAChangedGemMakes) {
    Lay("~");
    EXPECT_FALSE(Board().HandleMatches(ZevodSource::Cascade));
    EXPECT_FALSE(Board().HandleMatches(ZevodSource::Cascade));
    Board().ChangeTileType(7, 8, CandyColor::Red);
    EXPECT_TRUE(Board().HandleMatches(ZevodSource::Cascade));
    Run("settle");
    EXPECT_FALSE(Board().HasStandingMatch());
}

TEST_F(UnchangedBoard, OffersTheSwapsThatMoveAGemToTwoThatAgreeOnAnySide) {
    const struct {
        std::string_view pattern;
        GridPosition first, second;
    } cases[] = {
        {"~~~~R/~~~~R/~~~~BR", {4, 2}, {5, 2}}, // two above
        {"~~~~BR/~~~~R/~~~~R", {4, 0}, {5, 0}}, // two below
        {"RRBR", {2, 0}, {3, 0}},               // two on the left
        {"RBRR", {0, 0}, {1, 0}},               // two on the right
        {"RR/RBR", {1, 1}, {2, 1}},             // a square
        {"WRBR", {2, 0}, {3, 0}},               // a wild card
    };
    for (const auto& [pattern, first, second] : cases) {
        Lay(pattern);
        EXPECT_TRUE(Offers(Board().RefreshPossibleSwaps(), first, second)) << pattern;
    }
}

TEST_F(UnchangedBoard, TakesARowThatAWildCardStartsThoughNoThreeGemsAgree) {
    // The wild card takes the colour of each gem that follows it.
    Lay("WRBG");
    EXPECT_TRUE(Board().HandleMatches(ZevodSource::Cascade)) << Letters();
}

TEST_F(UnchangedBoard, FindsAStandingTOrLOfFive) {
    const std::pair<std::string_view, ZevodType> cases[] = {
        {"RRR/~R~/~R~", ZevodType::TShaped},
        {"~R~/~R~/RRR", ZevodType::TShaped},
        {"R~~/R~~/RRR", ZevodType::LShaped},
        {"RRR/~~R/~~R", ZevodType::LShaped},
    };
    for (const auto& [pattern, type] : cases) {
        Lay(pattern);
        Board()._zevodDetectorGameboard->CallReinitializeTileCache();
        const ZevodList matches = Board().DetectFreshMatches();
        ASSERT_EQ(matches.size(), 1u) << pattern;
        EXPECT_EQ(matches.front().type, type) << pattern;
    }
}

// The copy of the cells follows each way a cell's record can change, and keeps its revision while none did.
TEST_F(UnchangedBoard, CopiesEachCellAsItIsNowAtARefresh) {
    const auto& detector = Board()._zevodDetectorGameboard;
    const auto expectCopied = [&](GridPosition cell) {
        const Ref<Tile> tile = Board().GetTile(cell.x, cell.y);
        const TileInfo& info = detector->At(cell);
        EXPECT_TRUE(info.TileObject == tile);
        EXPECT_EQ(info.color, tile && tile->candy ? tile->candy->color : CandyColor::None);
        EXPECT_EQ(bool(info.MarshmallowComponent), tile && tile.As<Marshmallow>());
        EXPECT_EQ(info.hasChocolate, tile && tile.As<Chocolate>());
    };
    const std::pair<std::string_view, std::function<void()>> changes[] = {
        {"a new gem of the same colour", [] { Board().ChangeTileType(0, 0, CandyColor::Red); }},
        {"a gem of another colour", [] { Board().ChangeTileType(0, 0, CandyColor::Blue); }},
        {"the gem's colour written where it lies", [] { Board().GetTile(0, 0)->candy->color = CandyColor::Green; }},
        {"the gem taken off its cell", [] { Board().SetTile(nullptr, 0, 0); }},
        {"a marshmallow", [this] { Lay("M"); }},
        {"a gem where the marshmallow was", [this] { Lay("R"); }},
        {"chocolate", [this] { Lay("C"); }},
        {"a gem where the chocolate was", [this] { Lay("R"); }},
    };
    Lay("R");
    for (const auto& [change, make] : changes) {
        SCOPED_TRACE(change);
        detector->CallReinitializeTileCache();
        const uint64_t before = detector->Revision();
        detector->CallReinitializeTileCache();
        EXPECT_EQ(detector->Revision(), before);
        make();
        detector->CallReinitializeTileCache();
        EXPECT_GT(detector->Revision(), before);
        expectCopied({0, 0});
        expectCopied({1, 0});
    }
}

// The new gems of a column are read from the board as each falls in; the copy is refreshed once, after the last.
TEST_F(UnchangedBoard, HoldsTheNewGemsOfAColumnOnceTheyAreDealt) {
    Lay("~");
    const auto& detector = Board()._zevodDetectorGameboard;
    for (int row = 0; row < 3; ++row)
        Board().SetTile(nullptr, 4, row);
    detector->CallReinitializeTileCache();
    ASSERT_FALSE(detector->At({4, 0}).Valid());
    Board().CreateNewTilesAtTopOfColumn(1, 4);
    for (int row = 0; row < 3; ++row) {
        const Ref<Tile> tile = Board().GetTile(4, row);
        ASSERT_TRUE(tile) << row;
        EXPECT_TRUE(detector->At({4, row}).TileObject == tile) << row;
        EXPECT_EQ(detector->At({4, row}).color, tile->candy->color) << row;
    }
    Run("settle");
}

using MatchAtCell = BoardTest;

// Whether a cell's gem stands in a match: cells without a gem, or without a neighbour that agrees, are told apart
// before the board's colours are looked at as a whole. Filler gems are never red.
TEST_F(MatchAtCell, IsFoundThroughTheCellAndOnlyThere) {
    const struct {
        std::string_view pattern;
        GridPosition cell;
        bool expected;
    } cases[] = {
        {"RRR", {1, 0}, true},   {"RRR", {0, 0}, true},   {"R/R/R", {0, 1}, true}, {"RR/RR", {0, 0}, true},
        {"RWR", {1, 0}, true},   {"RWR", {0, 0}, true},   {"RR", {0, 0}, false},   {"R.R", {1, 0}, false},
        {"R.R", {0, 0}, false},  {"RR~R", {3, 0}, false}, {"R/R/R", {0, 0}, true}, {"R/R/R", {0, 2}, true},
        {"RR/RR", {1, 1}, true}, {"RR/RR", {1, 0}, true}, {"R~RR", {0, 0}, false}, {"R/~/R/R", {0, 0}, false},
    };
    for (const auto& [pattern, cell, expected] : cases) {
        Lay(pattern);
        EXPECT_EQ(Board()._zevodDetectorGameboard->HasZevodOnBoard(cell.x, cell.y), expected)
            << pattern << " at " << cell.x << ", " << cell.y;
        EXPECT_EQ(Board()._zevodDetectorGameboard->HasZevod(cell.x, cell.y), expected)
            << pattern << " at " << cell.x << ", " << cell.y;
    }
    // Read from the board, not from the copy as last refreshed.
    Lay("RR");
    Board()._zevodDetectorGameboard->CallReinitializeTileCache();
    Board().ChangeTileType(2, 0, CandyColor::Red);
    EXPECT_TRUE(Board()._zevodDetectorGameboard->HasZevodOnBoard(0, 0));
    Board().ChangeTileType(1, 0, CandyColor::Blue);
    EXPECT_FALSE(Board()._zevodDetectorGameboard->HasZevodOnBoard(0, 0));
    // At the board's far edge, and just off it where a cell's place in the rows would wrap round onto the run's gems.
    Lay("RRR", {6, 0});
    const auto& detector = Board()._zevodDetectorGameboard;
    EXPECT_TRUE(detector->HasZevod(8, 0));
    EXPECT_FALSE(detector->HasZevod(-1, 1));
    EXPECT_FALSE(detector->HasZevod(9, 0));
    Lay("RRR");
    EXPECT_FALSE(detector->HasZevod(9, -1));
    EXPECT_FALSE(detector->HasZevod(0, 9));
}

} // namespace
