/*
 * Lays boards from text patterns, sets saved flags, and steps the game through the driver until a
 * result shows. The hint tests start the suggestion and watch for tiles drawn away from their
 * cells. The auto match test runs the highlight routine and looks for the letter it leaves on the
 * board. The cascade test calls the strategy directly with sizes of a wave. Account flags decide
 * several of the outcomes, so each is set before the call that depends on it.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board_test.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_strategy.h"
#include "game/matching/hints/highlight_helper.h"
#include "game/matching/hints/hint_animations.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

using Hint = BoardTest;

// Compares the drawn position with the cell's own in the plane only, depth dropped. A tile without
// a lerper counts as not nudged, and offsets up to 0.05 are taken as rest.
bool IsNudged(const Ref<Tile>& tile) {
    const Ref<TileLerper> lerper = tile->GetComponentInChildren<TileLerper>();
    return lerper && glm::distance(Vector2(lerper->transform->Position()),
                                   Vector2(Playtest::TheBoard().CellPosition(tile->x, tile->y))) > 0.05f;
}

TEST_F(Hint, PrefersRedForANewPlayerAndTheBetterMatchAfterwards) {
    for (const bool isFirstHint : {true, false}) {
        Tarv::PlayerAccountData::Instance().SetBool("hasCompletedFirstSuggestedZevod", !isFirstHint);
        // Two swaps are on offer. Exchanging (7, 4) and (8, 4) lines up three reds in columns 5 to
        // 7; exchanging (2, 0) and (2, 1) drops a blue into row 1 and lines up four.
        Run("set board XXBX~~~~~/BBGB~~~~~/XXXX~~~~~/~~~~~~~~~/~~~~~RR~R");
        BoardScene::Manager().StartSuggestHighlight(true);

        const TileList expected = isFirstHint ? TileList{Board().GetTile(7, 4), Board().GetTile(8, 4)}
                                              : TileList{Board().GetTile(2, 0), Board().GetTile(2, 1)};
        const auto isShown = [&] { return std::ranges::any_of(expected, IsNudged); };
        ASSERT_TRUE(Driver().RunUntil(isShown, 6)) << isFirstHint;
        Run("wait 1");
        EXPECT_FALSE(isShown());
    }
}

TEST_F(Hint, NudgesTwiceAndSnapsBackWhenTheAutoMatchIsPressed) {
    Tarv::PlayerAccountData::Instance().SetBool("hasCompletedFirstSuggestedZevod", false);
    Run("set board XXBX~~~~~/BBGB~~~~~/XXXX~~~~~/~~~~~~~~~/~~~~~RR~R");
    BoardScene::Manager().StartSuggestHighlight(true);
    const Ref<Tile> red = Board().GetTile(8, 4);
    ASSERT_TRUE(Driver().RunUntil([&] { return IsNudged(red); }, 6));

    // Starts at one because the wait above ended on a tile already nudged. From there only a
    // change from rest to nudged is counted, so wasNudged must be updated after the sum.
    int nudges = 1;
    bool wasNudged = true;
    for (double start = Time::Now(); Time::Now() - start < 0.9;) {
        Driver().Step();
        nudges += IsNudged(red) && !wasNudged;
        wasNudged = IsNudged(red);
    }
    EXPECT_EQ(nudges, 2);

    // Waits for the tile to be off its cell again; tapped at rest, the button would leave nothing
    // to snap back and the check below would prove nothing.
    ASSERT_TRUE(Driver().RunUntil([&] { return IsNudged(red); }, 6));
    Run("tap MatchButton");
    EXPECT_FALSE(IsNudged(red));
}

TEST_F(Hint, InTheLevelModeShowsTheBetterMatchAlsoToANewPlayer) {
    Tarv::PlayerAccountData::Instance().SetBool("hasCompletedFirstSuggestedZevod", false);
    BoardScene::Manager().SetMatchingMechanics(GameManagerVavuzZevod3::MatchingMechanics::TurnBased);
    // Puts the real-time mechanics back however the test ends, so that the turn-based setting does
    // not reach the tests that follow.
    const Finally slotMode(
        [] { BoardScene::Manager().SetMatchingMechanics(GameManagerVavuzZevod3::MatchingMechanics::RealTime); });
    Run("set board XXBX~~~~~/BBGB~~~~~/XXXX~~~~~/~~~~~~~~~/~~~~~RR~R");
    BoardScene::Manager().StartSuggestHighlight(true);
    const TileList blue{Board().GetTile(2, 0), Board().GetTile(2, 1)};
    EXPECT_TRUE(Driver().RunUntil([&] { return std::ranges::any_of(blue, IsNudged); }, 6));
}

using AutoMatch = BoardTest;

TEST_F(AutoMatch, TakesTheMostValuableSwap) {
    // Each cell is where the red must land. In the first pattern a red from (2, 0) completes row 1
    // from column 0 to 4. In the second, rows 0 and 4 offer the same line of three, and only the
    // '*' beside the lower one tells them apart.
    const std::pair<const char*, GridPosition> cases[] = {
        {"~~R~~~R~~/RR~RR~R~~/~~~~~R~RR", {2, 1}}, // A line of five over an L.
        {"RR~R~~~~~/~~~~~~~~~/~~~~~~~~~/~~*~~~~~~/RR~R~~~~~", {2, 4}},
    };
    for (const auto& [pattern, cell] : cases) {
        Lay(pattern);
        const int autoMoves = VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount();

        Board().StartRoutine(HighlightHelper::Instance()->QuickHighlightSwap(&Board()));
        EXPECT_TRUE(Driver().RunUntil([&] { return Contains(Letters(), 'S'); }, 3));
        // The cell to the left of the landing cell belongs to the expected line too: (1, 1) in the
        // first case, (1, 4) in the second.
        EXPECT_EQ(Letter({cell.x - 1, cell.y}), 'S') << pattern;
        EXPECT_EQ(VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount(), autoMoves + 1);
        Run("settle");
    }
}

using Cascades = BoardTest;

TEST_F(Cascades, AreBudgetedByTheSizeOfTheWaveOnceTheFirstCasinoIsDone) {
    // Asks the factory for a strategy at each call, so a flag changed between two calls is taken
    // into account by the second.
    const auto budget = [](int destroyed) {
        return Tarv::BQY::CascadeStrategyFactory::GetCascadeStrategy()->CalculateCascadeChance({destroyed, 63});
    };
    EXPECT_EQ(budget(10).GuaranteedCascades, 0);
    EXPECT_NEAR(budget(10).RemainingChances, 0.476, 0.001);
    EXPECT_TRUE(!DebugLogs::KeepsLines || Holds(R"(logged "ComputeCascadeChance: (10 * 3) / 63 = 0.4762")"));
    // 45 * 3 / 63 is about 2.14, and the whole part becomes the guaranteed cascades. With 10
    // destroyed the quotient stays below one, so all of it is left as chance.
    EXPECT_EQ(budget(45).GuaranteedCascades, 2);

    Tarv::PlayerAccountData::Instance().SetBool("ftue-first-casino-completed", false);
    EXPECT_EQ(budget(45).GuaranteedCascades, 0);
    EXPECT_EQ(budget(45).RemainingChances, 0);
    EXPECT_TRUE(!DebugLogs::KeepsLines || Holds(R"(logged "No cascades during FTUE")"));
}

} // namespace
