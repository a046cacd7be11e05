/*
 * Drives tile swaps through queued pointer events, with a helper that presses, drags and lifts a
 * finger one frame at a time, and in the last test through the drop handler itself. Results are
 * read from the tiles, the moves left and the count of Error sounds played.
 */
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/board/board_scene.h"
#include "game/board_test.h"
#include "game/matching/tile_input_handler.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

/// A finger that stays on the glass until it is lifted.
class Finger {
public:
    // Holds the driver by reference, so the driver must outlive the finger. Nothing lifts the
    // finger on destruction; a test has to call Lift.
    Finger(Playtest::Driver& driver, GridPosition cell) : driver(driver), at(PointOf(cell)) {
        Input::QueuePointerDown(0, at);
        driver.Step();
    }

    // Spreads the way over eight frames, so the game sees the finger in between: frame 4 is
    // halfway, and frame 8 lands on the new point.
    void MoveTo(GridPosition cell) {
        const Vector2 from = at;
        at = PointOf(cell);
        for (int frame = 1; frame <= 8; ++frame) {
            Input::QueuePointerMove(0, Lerp(from, at, static_cast<float>(frame) / 8));
            driver.Step();
        }
    }

    void Lift() {
        Input::QueuePointerUp(0, at);
        driver.Step();
    }

private:
    // Goes through the board's own camera, since the pointer queue takes screen points while cells
    // have world positions.
    static Vector2 PointOf(GridPosition cell) {
        const GameBoard& board = Playtest::TheBoard();
        return Vector2(board.GameSceneCamera->WorldToScreenPoint(board.CellPosition(cell.x, cell.y)));
    }

    Playtest::Driver& driver;
    Vector2 at;
};

using TileInput = BoardTest;

TEST_F(TileInput, SwapsAsTheFingerReachesANeighbourAndSpendsTheBetOnce) {
    Lay("RR~R", {2, 4});
    BoardScene::ScoreKeeper().SetBetMultiplier(5);
    const int lifetimeMoves = VavuzScoreKeeper::GetTotalLifetimeMovesCount();
    const Ref<Tile> dragged = Board().GetTile(5, 4);

    Finger finger(Driver(), {5, 4});
    finger.MoveTo({4, 4});
    // The finger is still down here: the swap comes from reaching the neighbour, not from lifting.
    EXPECT_EQ(Board().GetTile(4, 4), dragged);
    Run("wait 0.3");
    EXPECT_EQ(Moves(), StartingMoves - 5);
    finger.Lift();
    Run("settle");
    // The bet of 5 was already spent before the lift, and neither the lift nor the settling takes
    // it again. The lifetime count rises by one whatever the bet.
    EXPECT_EQ(Moves(), StartingMoves - 5);
    EXPECT_EQ(VavuzScoreKeeper::GetTotalLifetimeMovesCount(), lifetimeMoves + 1);
}

TEST_F(TileInput, PassesOverADiagonalNeighbourAndRevertsANonMatchForFree) {
    Lay("~");
    const std::string before = Letters();
    const Ref<Tile> dragged = Board().GetTile(2, 2);

    Finger finger(Driver(), {2, 2});
    finger.MoveTo({3, 3});
    Run("wait 0.5");
    EXPECT_EQ(Letters(), before);
    EXPECT_FALSE(Holds("played Error"));
    // Still the same touch: (3, 2) is beside the starting cell, so now the swap is tried and
    // refused.
    finger.MoveTo({3, 2});
    EXPECT_TRUE(Holds("played Error == 1"));
    finger.Lift();
    Run("settle");
    EXPECT_EQ(Board().GetTile(2, 2), dragged);
    EXPECT_EQ(Letters(), before);
    EXPECT_EQ(Moves(), StartingMoves);

    // Also a second gesture on the same tiles is taken.
    Finger again(Driver(), {3, 2});
    again.MoveTo({2, 2});
    again.Lift();
    // The sound count runs on through the test, so two means one refusal for each gesture.
    EXPECT_TRUE(Holds("played Error == 2"));
    Run("settle");
}

TEST_F(TileInput, TakesEveryDropOfANeighbour) {
    Lay("~");
    const Ref<Tile> dragged = Board().GetTile(2, 2);
    const Ref<Tarv::BQY::TileInputHandler> target = Board().GetTile(3, 2)->GetComponent<Tarv::BQY::TileInputHandler>();
    for (const int drops : {1, 2}) {
        // The handler is called without a press before it, so the selection is set by hand, anew
        // for each drop.
        Board().SetSelectedTile(dragged);
        PointerEvent event{.pointerDrag = dragged->sceneObject};
        target->OnDrop(event);
        EXPECT_TRUE(Holds(Format("played Error == {0}", drops)));
        Run("settle");
    }
}

} // namespace
