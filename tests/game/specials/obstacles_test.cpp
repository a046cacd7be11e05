/*
 * Plays specials against marshmallows, syrup and fruit, and reads the outcome from counters fed by
 * the board manager's signals and from the board letters. The counters are not reset within a
 * test, so later expectations are running totals. The last tests check that tiles, columns and
 * cascades are free again after fruit is hit, after an animation is cut short and after fruit is
 * collected by direct calls.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/game_state.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/overlay_trackers.h"
#include "game/specials/explode_tiles_gameboard_helper.h"
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

class Obstacles : public SpecialsTest {
protected:
    void SetUp() override {
        SpecialsTest::SetUp();
        BoardScene::Manager().onMarshmallowCollected.Add(
            &counter, [this](int amount, Vector3) { marshmallowsCollected += amount; });
        BoardScene::Manager().onGoalProgress.Add(&counter, [this](const std::string& goal, int amount) {
            if (goal == "syrup1")
                syrupCleared += amount;
        });
    }

    void Tap(GridPosition cell) {
        Run(Format("tap-cell {0} {1}", cell.x, cell.y));
        Settle();
    }

    Engine::Object counter;
    int marshmallowsCollected = 0;
    int syrupCleared = 0;
};

// Two bombs on the bottom row, each of whose blasts reaches the cell between them but not the other bomb.
TEST_F(Obstacles, TwoPointMarshmallowAndShieldedSyrupEachNeedTwoHits) {
    SetLevelMode(true);
    Lay("*~N~*", {0, 8});
    Tap({0, 8});
    // The first hit only turns N into M; the collected signal comes with the second.
    EXPECT_EQ(Letter({2, 8}), 'M');
    EXPECT_EQ(marshmallowsCollected, 0);
    Tap({4, 8});
    EXPECT_NE(Letter({2, 8}), 'M');
    EXPECT_EQ(marshmallowsCollected, 1);

    Lay("*~~~*", {0, 8});
    // Only progress on the goal syrup1 is counted, so the first blast on Syrup2 must leave the
    // counter at 0 and the second must bring it to 1.
    Run("set overlay Syrup2 2 8");
    Tap({0, 8});
    EXPECT_EQ(syrupCleared, 0);
    Tap({4, 8});
    EXPECT_EQ(syrupCleared, 1);
}

TEST_F(Obstacles, AnOverlayUnderAMarshmallowIsSpared) {
    SetLevelMode(true);
    Lay("*M", {0, 8});
    Run("set overlay Syrup1 1 8");
    // One blast reaches the marshmallow and the syrup in the same cell, and the marshmallow must
    // take the hit alone.
    Tap({0, 8});
    EXPECT_EQ(marshmallowsCollected, 1);
    EXPECT_EQ(syrupCleared, 0);
}

TEST_F(Obstacles, ADiceInTheLevelModeAimsAtTheMarshmallow) {
    SetLevelMode(true);
    // The marshmallow at (8, 0) and the dice at (0, 8) stand in opposite corners, so a hit cannot
    // come from mere nearness.
    Lay("~~~~~~~~M/~/~/~/~/~/~/~/D");
    // As a level's start would.
    Tarv::BQY::MarshmallowTracker::ClearAllMarshmallows();
    // This cell must match the M in the pattern above; move one and the other has to follow.
    Tarv::BQY::MarshmallowTracker::AddMarshmallow(8, 0);
    Tap({0, 8});
    EXPECT_EQ(marshmallowsCollected, 1);
}

} // namespace

namespace {

TEST_F(Obstacles, AMarshmallowReusedFromItsPoolCanBeHitAgain) {
    SetLevelMode(true);
    for (int round = 1; round <= 3; ++round) {
        Lay("*M", {0, 8});
        Tap({0, 8});
        // One tap per round must be enough, so the total equals the round number.
        EXPECT_EQ(marshmallowsCollected, round);
    }
}

TEST_F(Obstacles, SurvivorsOfALineOrADiceAreFreeToMoveAgain) {
    for (const char* pattern : {"-~~c", "Dc"}) {
        SCOPED_TRACE(pattern);
        Lay(pattern, {2, 4});
        // The column follows from the pattern: c is at index 3 in the first, giving x = 5, and at
        // index 1 in the second, giving x = 3. The tile itself is kept, since the fruit may have
        // fallen to another cell by the time it is checked.
        const Ref<Tile> fruit = Board().GetTile(2 + static_cast<int>(std::string_view(pattern).find('c')), 4);
        ASSERT_TRUE(fruit && fruit->HasCollectable());
        Run("tap-cell 2 4");
        Settle();
        EXPECT_FALSE(fruit->isMoving);
        EXPECT_EQ(fruit->State, Tile::TileState::Normal);
        ExpectIdleAndFull();
    }
}

TEST_F(Obstacles, AGemExitCutShortStillFreesItsCellAndTheCascades) {
    SetLevelMode(true);
    Lay("RR~R", {2, 4});
    Swap({5, 4}, {4, 4});
    ASSERT_TRUE(Driver().RunUntil([] { return bool(Scenes::FindObject("GemExit")); }, 1));
    // The loop ends because an exit that is switched off is no longer found.
    while (const Ref<SceneObject> exit = Scenes::FindObject("GemExit"))
        exit->SetActive(false);
    // Read before the driver steps again, so switching the exits off must by itself bring the
    // count to zero.
    EXPECT_EQ(Board()._cascadeManager->TraditionalZevod3DestructionAnimationCount(), 0);
    Settle();
    ExpectIdleAndFull();
}

// The gold-win popup's close collects what reached the foot of the board; the cells it empties must fall and refill.
TEST_F(Obstacles, CollectablesTakenAtTheFootOfTheBoardLetTheirColumnsRefill) {
    Lay("c~c~c", {2, 8});
    ASSERT_EQ(CountOf('c'), 3);
    GameBoard& board = Board();
    // Collecting comes before gravity, since it empties the cells in columns 2, 4 and 6 that the
    // fall then has to fill.
    ASSERT_TRUE(board._explodeTilesGameboardHelper->CheckCollectables());
    board.ApplyGravity();
    Settle();
    EXPECT_EQ(CountOf('c'), 0);
    ExpectIdleAndFull();
}

} // namespace
