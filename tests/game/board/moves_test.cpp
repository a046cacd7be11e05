/*
 * Plays moves on a 9x9 board and checks what each one costs and what it leaves behind. A test lays
 * red gems among fillers, makes its move with a script command or Swap, then reads the board's
 * letters and the Moves balance. In the letters S is a spinning cell and a dot an empty one, so a
 * settled board must hold neither. Many checks depend on when they run: some look at a swap or
 * cascade midway, others wait for the board to settle.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board_test.h"
#include "game/core/debug_logs.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

using PlayerMove = BoardTest;

TEST_F(PlayerMove, ThatMatchesNothingGoesOutAndBackForFree) {
    Lay("~");
    const std::string before = Letters();
    const Ref<Tile> tile = Board().GetTile(2, 2);
    const Vector3 home = tile->transform->Position();

    Run("swap 2 2 3 2");
    EXPECT_GT(tile->transform->Position().x, home.x);
    Run("wait 0.4");
    EXPECT_EQ(tile->transform->Position(), home);
    EXPECT_TRUE(Holds("played Error == 1"));
    EXPECT_TRUE(!DebugLogs::KeepsLines || Holds("logged \"No valid match detected\""));

    // (3, 3) is diagonal to (2, 2), no direct neighbour, so this drag too must leave the letters
    // and the balance alone.
    Run("swap 2 2 3 3");
    Run("settle");
    EXPECT_EQ(Letters(), before);
    EXPECT_EQ(Moves(), StartingMoves);
}

TEST_F(PlayerMove, ThatIsRefusedMatchesWhatACascadeLinedUpWithItOnceItIsBack) {
    // The three reds already match as laid. Dragging the third one right gives RR~R, which is no
    // match, so it has to come back, and only then is the line at x 2 to 4 whole again.
    Lay("RRR~", {2, 4});
    Run("swap 4 4 5 4");
    ASSERT_TRUE(Board().GetTile(4, 4)->isMoving);
    // A cascade that ends while the gem is on its way passes over it.
    EXPECT_FALSE(Board().HandleMatches(ZevodSource::Cascade));

    Run("settle");
    EXPECT_FALSE(Board().HasStandingMatch());
    EXPECT_EQ(Letters().find_first_of("S."), std::string::npos);
    // The line is cleared by now, but the refused swap that led to it is still not charged.
    EXPECT_EQ(Moves(), StartingMoves);
}

TEST_F(PlayerMove, ThatIsLetGoWithoutASwapMatchesWhatACascadeLinedUpWithTheHeldGem) {
    struct Case {
        std::string_view pattern;
        GridPosition held;
    };
    // The held gem is the middle of the line in the first case and the lower left corner of the
    // 2x2 square in the second, so without it neither shape is complete.
    for (const auto& [pattern, held] : {Case{"RRR", {3, 4}}, Case{"RR/RR", {2, 5}}}) {
        SCOPED_TRACE(pattern);
        Lay(pattern, {2, 4});
        // The finger comes down on a gem, and a cascade that ends while it is held passes over it.
        Board().SetSelectedTile(Board().GetTile(held.x, held.y));
        EXPECT_FALSE(Board().HandleMatches(ZevodSource::Cascade));

        // The drag ends on no neighbour.
        Board().SetSelectedTile(nullptr);
        Run("settle");
        EXPECT_FALSE(Board().HasStandingMatch());
        EXPECT_EQ(Letters().find_first_of("S."), std::string::npos);
        EXPECT_EQ(Moves(), StartingMoves);
    }
}

TEST_F(PlayerMove, CostsTheBetOnceAndItsCellsSpinBeforeTheyFill) {
    Lay("RR~R", {2, 4});
    BoardScene::ScoreKeeper().SetBetMultiplier(5);
    const int lifetimeMoves = VavuzScoreKeeper::GetTotalLifetimeMovesCount();

    // Row 4 reads RR~R from x 2, so the red from x 5 completes RRR at x 2 to 4. The bet is already
    // paid when Swap returns: 1000 - 5 = 995.
    Swap({5, 4}, {4, 4});
    EXPECT_EQ(Moves(), StartingMoves - 5);
    Run("wait 0.3");
    EXPECT_EQ(Playtest::BoardLetters()[4].substr(2, 3), "SSS");

    // The lowest balance is followed through the whole cascade, because a gain of Moves along the
    // way could hide a second charge from a check of the final balance.
    int64_t lowest = Moves();
    Driver().RunUntil(
        [&] {
            lowest = std::min(lowest, Moves());
            return Playtest::BusyWith().empty();
        },
        20);
    Run("settle");
    EXPECT_EQ(lowest, StartingMoves - 5);
    // The lifetime total counts the move itself, so it grows by 1 and not by the bet of 5.
    EXPECT_EQ(VavuzScoreKeeper::GetTotalLifetimeMovesCount(), lifetimeMoves + 1);
    EXPECT_EQ(Letters().find_first_of("S."), std::string::npos);
}

TEST_F(PlayerMove, CannotTakeAnIcedGemAlsoAfterEarlierMatches) {
    MeetObstacles();
    // With the reds that Lay puts in the last row, the row reads RR~R~RR~R. The first swap clears
    // x 0 to 2 and leaves the iced red at x 6 for the second.
    Lay("RR~R", {0, 8});
    Run("set overlay Ice 6 8");
    Swap({3, 8}, {2, 8});
    Run("settle");

    const Ref<Tile> iced = Board().GetTile(6, 8);
    // Read after the first match has been paid for, so that the comparison covers the refused drag
    // alone.
    const int64_t moves = Moves();
    Swap({5, 8}, {6, 8});
    EXPECT_EQ(Board().GetTile(6, 8), iced);
    EXPECT_EQ(Moves(), moves);
    EXPECT_TRUE(!DebugLogs::KeepsLines || Holds("logged \"Hit tile is an Ice block\""));
}

struct Shape {
    const char* name;
    /// Laid at (2, 2). The gem at `from` is dragged to `to`.
    const char* pattern;
    GridPosition from, to;
    /// The letters that the special tile may have.
    const char* leaves;
};

class MatchShape : public BoardTest, public testing::WithParamInterface<std::tuple<Shape, bool>> {};

TEST_P(MatchShape, LeavesItsSpecialWhereTheDraggedGemLanded) {
    const auto [shape, isFormedWithAShow] = GetParam();
    Run(Format("set flag boosts-auto-trigger {0}", Json(isFormedWithAShow).Dump()));
    Lay(shape.pattern, {2, 2});

    Swap(shape.from, shape.to);
    // The letter is polled while the board runs, not read once it has settled, since the special
    // may be used up by then.
    EXPECT_TRUE(Driver().RunUntil([&] { return Contains(std::string_view(shape.leaves), Letter(shape.to)); }, 2))
        << Join("\n", Playtest::BoardLetters());
    Run("settle");
}

// Each drag ends on the gap in its pattern. In Four, the red at (4, 2) drops into RR~R and makes
// RRRR in row 3. L and T both join a row of three to a column of three, so they share a letter.
const Shape Shapes[] = {
    {"Four", "~~R~/RR~R", {4, 2}, {4, 3}, "-|"},  {"Five", "~~R~~/RR~RR", {4, 2}, {4, 3}, "@"},
    {"L", "~R~~/~R~~/R~RR", {2, 4}, {3, 4}, "*"}, {"T", "~R~/R~R/~R~/~R~", {3, 2}, {3, 3}, "*"},
    {"Square", "RR~/R~R", {4, 3}, {3, 3}, "D"},
};

// Each shape runs with the flag off and on, which gives names such as Four and FourShow.
INSTANTIATE_TEST_SUITE_P(, MatchShape, testing::Combine(testing::ValuesIn(Shapes), testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::string(std::get<1>(info.param) ? "Show" : "");
                         });

TEST_F(PlayerMove, FormsNoSpecialDuringFreeSpins) {
    Lay("~~R~/RR~R", {2, 2});
    // The layout is the Four shape, which outside a free sequence leaves a special at (4, 3).
    Board().SetInputLock(InputLockState::InFreeSequence, true);
    Swap({4, 2}, {4, 3});
    Run("wait 2");
    EXPECT_EQ(Letters().find_first_of("-|"), std::string::npos) << Join("\n", Playtest::BoardLetters());
    Board().SetInputLock(InputLockState::InFreeSequence, false);
    Run("settle");
}

using TappedBomb = BoardTest;

TEST_F(TappedBomb, IsFreeOnlyDuringTheScriptedFirstMatches) {
    // With 0 matches made the tap is free; with 1000 the scripted ones are over and it costs 1.
    // The count has to be set before the tap.
    for (const auto& [matchesMade, cost] : {std::pair{0, 0}, {1000, 1}}) {
        Tarv::PlayerAccountData::Instance().SetPlayerInputMatchesCount(matchesMade);
        Lay("*", {4, 4});
        const int64_t moves = Moves();
        Run("tap-cell 4 4");
        EXPECT_EQ(Moves(), moves - cost) << matchesMade;
        EXPECT_TRUE(Driver().RunUntil([] { return Letter({4, 4}) != '*'; }, 3));
        Run("settle");
    }
}

} // namespace
