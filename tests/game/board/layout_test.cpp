/*
 * Exercises what fills the board: dealing, falling and side filling, breaking obstacles,
 * reshuffling when no move is left, and counting empty cells. Each test lays a pattern over the
 * board at a given cell, triggers a swap or calls the board directly, lets game time pass with
 * Run, and then reads letters, tiles or counters. Reshuffle tests end by asking
 * RefreshPossibleSwaps for a move, and those that hold the board back first must release it before
 * the popup is due.
 */
#include "engine/render/sprite_renderer.h"
#include "game/board/board_scene.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board_test.h"
#include "game/hub/game_manager.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

using namespace Velvorn::Game::Common;

namespace {

// Works on its own copy. Two boards whose sorted letters are equal hold the same pieces in
// whatever places.
std::string Sorted(std::string letters) {
    std::ranges::sort(letters);
    return letters;
}

using BoardLayout = BoardTest;

// The deal is random, so it is repeated 20 times. This board is 8 wide, so column 7 is the last
// and mirrors column 0 around x = 0 when centred.
TEST_F(BoardLayout, OfRandomGemsStartsCentredWithAMoveAndNoMatch) {
    for (int deal = 0; deal < 20; ++deal) {
        Run("set board " + Join("/", std::vector<std::string>(7, "????????")));
        EXPECT_FALSE(Board().HasStandingMatch()) << Letters();
        EXPECT_NEAR(Board().CellPosition(0, 0).x, -Board().CellPosition(7, 0).x, 1e-4);
    }
}

TEST_F(BoardLayout, LetsGemsFallThroughHolesAndInTheLevelModeFillsBelowMarshmallowsFromTheSide) {
    MeetObstacles();
    BoardScene::Manager().SetMatchingMechanics(GameManagerVavuzZevod3::MatchingMechanics::TurnBased);
    // Puts the mode back on leaving the test, even when the ASSERT below returns early.
    const Finally slotMode(
        [] { BoardScene::Manager().SetMatchingMechanics(GameManagerVavuzZevod3::MatchingMechanics::RealTime); });
    // Puts a hole at (0, 2), a marshmallow at (2, 2) and reds at (0, 4), (1, 4) and (3, 4). The
    // swap completes a red row at columns 0 to 2, which opens a gap in the columns under both.
    Lay("_~M~/~~~~/RR~R", {0, 2});
    const Ref<Tile> aboveHole = Board().GetTile(0, 1);
    const Ref<Tile> onMarshmallow = Board().GetTile(2, 1);

    Swap({3, 4}, {2, 4});
    // Stops at the first change of y, so the next check shows that the tile goes from row 1
    // straight to row 3 and is never assigned to the hole between them.
    ASSERT_TRUE(Driver().RunUntil([&] { return aboveHole->y != 1; }, 10));
    EXPECT_EQ(aboveHole->Cell(), GridPosition(0, 3));
    EXPECT_EQ(onMarshmallow->Cell(), GridPosition(2, 1));
    Run("settle");
    EXPECT_EQ(Letter({0, 2}), '_');
    EXPECT_EQ(Letters().find('.'), std::string::npos) << Join("\n", Playtest::BoardLetters());
}

TEST_F(BoardLayout, HasATwoPointMarshmallowBreakAtTheSecondMatchBesideIt) {
    MeetObstacles();
    // The N at (0, 8) lies directly under the red that the swap matches at (0, 7). After that one
    // hit it reads as M.
    Lay("RR~R/N", {0, 7});
    const Ref<Tile> marshmallow = Board().GetTile(0, 8);
    const auto look = [&] { return marshmallow->GetComponentInChildren<SpriteRenderer>()->sprite; };
    const Ref<Sprite> whole = look();

    Swap({3, 7}, {2, 7});
    Run("wait 0.5");
    EXPECT_EQ(Letter({0, 8}), 'M');
    EXPECT_NE(look(), whole);

    // The second hit is dealt directly, without laying out another match.
    Board()._explodeTilesGameboardHelper->ExplodeTile(marshmallow, false, false);
    Run("settle");
    EXPECT_NE(Letter({0, 8}), 'M');
}

TEST_F(BoardLayout, WithNoMoveIsReshuffledBehindAPopup) {
    // Covers columns 5 to 8 of the last two rows, which leaves the board without a move, and puts
    // the X at (8, 7).
    Lay("~~~X/~~~~", {5, 7});
    const std::string dead = Letters();
    // As when the board turns idle.
    Board().DetectPossibleSwapsOrRegenerateLevel();
    Run("until popups.length == 1 within 10");

    // These waits add up from the popup's appearance: letters are unchanged at 1.4, changed at
    // 1.6, the board is still regenerating at 3.4 and must be idle by 4.0.
    Run("wait 1.4");
    EXPECT_EQ(Letters(), dead);
    Run("wait 0.2");
    EXPECT_NE(Letters(), dead);
    Run("wait 1.8");
    EXPECT_TRUE(Board().regeneratingLevel);
    Run("until idle within 0.6");

    // The reshuffle only moves pieces around: none is added or lost, and the X keeps its cell.
    EXPECT_EQ(Sorted(Letters()), Sorted(dead));
    EXPECT_EQ(Letter({8, 7}), 'X');
    EXPECT_FALSE(Board().HasStandingMatch());
    EXPECT_FALSE(Board().RefreshPossibleSwaps().empty());
}

TEST_F(BoardLayout, OffersASwapAgainOnlyWhileItsGemsAndCellsAreAsTheyWere) {
    MeetObstacles();
    Lay("");
    // The last row's red swap, asked of the board as a cascade's end and its idling do, one after the other.
    const Ref<Tile> gem = Board().GetTile(8, 8), beside = Board().GetTile(7, 8);
    // Asks the board afresh at each call, so every check below sees the swaps as they stand at
    // that moment.
    const auto isOffered = [&] {
        return std::ranges::any_of(Board().RefreshPossibleSwaps(),
                                   [&](const GameBoard::Swap& swap) { return swap.Is(gem, beside); });
    };
    ASSERT_TRUE(isOffered());
    EXPECT_TRUE(isOffered());

    // The same tile, another colour where it lies.
    gem.As<Candy>()->color = CandyColor::Blue;
    // Tile and cell are the same as before, so comparing those alone would still offer the swap;
    // the colour has to count too.
    EXPECT_FALSE(isOffered());
    gem.As<Candy>()->color = CandyColor::Red;
    EXPECT_TRUE(isOffered());
    // Its cell takes ice, which holds a gem where it is.
    Run("set overlay Ice 8 8");
    EXPECT_FALSE(isOffered());
}

TEST_F(BoardLayout, WithNoMoveWhileAMinigameHoldsItIsReshuffledOnceTheMinigameEnds) {
    Lay("~~~~/~~~~", {5, 7});
    BoardScene::Manager().IncreaseMinigameQueueCount();
    Board().DetectPossibleSwapsOrRegenerateLevel();
    Run("wait 2");
    EXPECT_FALSE(Board().regeneratingLevel);

    // The board is not asked for its swaps again, so the popup must follow from the minigame's
    // end.
    BoardScene::Manager().CallDecrementMinigame(0);
    Run("until popups.length == 1 within 2");
    Run("until idle within 6");
    EXPECT_FALSE(Board().RefreshPossibleSwaps().empty());
}

TEST_F(BoardLayout, WithNoMoveWhenAMoveEndsUnderAnEventCounterIsReshuffledOnceTheCounterStops) {
    Lay("~~~~/~~~~", {5, 7});
    // The move's last cascade ends while an event's counter is still counting its points up: the buttons come back,
    // but the counter holds the board.
    Board().SetInputLock(InputLockState::GameplayAction, true);
    Run("wait 1");
    // The counter's lock is taken before the move's lock is released, so the board is never
    // unlocked in between and cannot start the reshuffle early.
    Board().SetInputLock(InputLockState::ProgressAnimationInProgress, true);
    Board().SetInputLock(InputLockState::GameplayAction, false);
    Run("wait 2");
    EXPECT_FALSE(Board().regeneratingLevel);

    Board().SetInputLock(InputLockState::ProgressAnimationInProgress, false);
    Run("until popups.length == 1 within 2");
    Run("until idle within 6");
    EXPECT_FALSE(Board().RefreshPossibleSwaps().empty());
}

TEST_F(BoardLayout, TakesACrossOfHoneyThatAMatchClears) {
    MeetObstacles();
    Lay("RR~R", {0, 4});
    // Row 4 and column 4 have 9 cells each and share (4, 4), which makes 17.
    Board()._spawnTilesGameBoardHelper->CreateEndlessGameboardTile("Honey", 17, SpawnPattern::Cross);
    Run("wait 3");
    for (int index = 0; index < 81; ++index) {
        const GridPosition cell = Board().CellAt(index);
        EXPECT_EQ(bool(Board().honeys[index]), cell.x == 4 || cell.y == 4) << Format("{0}", cell);
    }

    // The match covers (0, 4), (1, 4) and (2, 4), all on the cross's row, so 3 honeys are
    // collected and 17 - 3 = 14 remain.
    Swap({3, 4}, {2, 4});
    Run("wait 0.3");
    EXPECT_EQ(Board().gameState.collectedElements[ElementType::Honey], 3);
    EXPECT_EQ(Board()._spawnTilesGameBoardHelper->CountExistingGoalObjects("Honey"), 14);
}

TEST_F(BoardLayout, CountsTheEmptyCellsThatAwaitATileAndSaysWhetherThereIsOne) {
    MeetObstacles();
    // A hole at (0, 2) and a marshmallow at (2, 2): no cell below the marshmallow waits for a tile. The board's
    // emptiness counts every empty cell but the hole.
    const struct {
        std::vector<GridPosition> emptied;
        int awaiting;
    } cases[] = {
        {{}, 0},       {{{2, 3}, {2, 4}}, 0}, {{{2, 3}, {8, 8}}, 1}, {{{0, 0}, {2, 3}, {8, 8}}, 2},
        {{{0, 3}}, 1}, {{{2, 0}, {2, 1}}, 2}, {{{0, 2}, {0, 3}}, 1},
    };
    for (const auto& [emptied, awaiting] : cases) {
        // Laid anew for each case, so cells emptied by the case before do not carry over.
        Lay("_~M~", {0, 2});
        for (const GridPosition& cell : emptied)
            Board().SetTile(nullptr, cell.x, cell.y);
        EXPECT_EQ(Board().GetTotalEmptySpaces(), awaiting) << Letters();
        EXPECT_EQ(Board().HasEmptySpaces(), awaiting > 0) << Letters();
        // Leaves out the hole, which one case empties too: (0, 2) with (0, 3) gives 1/81.
        const auto empty = std::ranges::count_if(emptied, [](GridPosition cell) { return cell != GridPosition{0, 2}; });
        EXPECT_FLOAT_EQ(Board().GetBoardEmptiness(), static_cast<float>(empty) / 81) << Letters();
    }
}

} // namespace
