/*
 * Checks the registers of overlay cells, which are static and therefore shared by all tests in the
 * process. The first two tests use them without a board: adding, ageing, marking, removing and
 * picking cells, and the events raised on a real change. The last one lays marshmallows, so that
 * picks are also checked against the tiles that stand there. Tests that need a known content clear
 * the register first or empty it as they go.
 */
#include "game/board_test.h"
#include "game/matching/overlay_trackers.h"
#include "game/matching/zevod_detector_game_board.h"
#include "support/frames.h"

using namespace Tarv::BQY;
using Cell = CellTracker::Cell;
using Cells = std::vector<Cell>;

namespace {

struct Counts {
    int added = 0, removed = 0, cleared = 0;
};

TEST(OverlayTracker, RegistersACellOnceAndKeepsItsFirstTime) {
    // Static because the handlers below are added for good and may still be called after this test
    // has returned.
    static Counts counts;
    MarshmallowTracker::OnMarshmallowAdded.Add(Owner::Forever(), [](Cell) { ++counts.added; });
    MarshmallowTracker::OnMarshmallowRemoved.Add(Owner::Forever(), [](Cell) { ++counts.removed; });
    MarshmallowTracker::OnAllMarshmallowsCleared.Add(Owner::Forever(), [] { ++counts.cleared; });

    MarshmallowTracker::AddMarshmallow(3, 4);
    RunSeconds(1);
    MarshmallowTracker::AddMarshmallow(3, 4);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(MarshmallowTracker::ActiveMarshmallowCount(), 1);
    // The second add came a second after the first. Had it renewed the time, the cell would be too
    // young to be listed here.
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowsOlderThan(0.9f), (Cells{{3, 4}}));
    MarshmallowTracker::AddMarshmallow(5, 4);
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowsOlderThan(0.5f), (Cells{{3, 4}}));
    // An age of zero takes in (5, 4) as well, though no time has run since it was added.
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowsOlderThan(0), (Cells{{3, 4}, {5, 4}}));
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowsInRow(4), (Cells{{3, 4}, {5, 4}}));
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowsInColumn(5), (Cells{{5, 4}}));

    // A removed cell's mark goes with it; a mark on a cell that is not registered stays.
    MarshmallowTracker::MarkAsBeingTargeted(3, 4);
    MarshmallowTracker::MarkAsBeingTargeted(7, 7);
    MarshmallowTracker::RemoveMarshmallow(3, 4);
    // Neither this repeated removal nor the one of a cell never registered raises the event, so
    // the count stays at one.
    MarshmallowTracker::RemoveMarshmallow(3, 4);
    MarshmallowTracker::RemoveMarshmallow(7, 7);
    EXPECT_EQ(counts.removed, 1);
    EXPECT_FALSE(MarshmallowTracker::IsBeingTargeted(3, 4));
    EXPECT_TRUE(MarshmallowTracker::IsBeingTargeted(7, 7));
    EXPECT_EQ(MarshmallowTracker::GetMarshmallowTimestamp(3, 4), 0);

    // A new cell takes the place of the one removed last.
    MarshmallowTracker::AddMarshmallow(1, 1);
    // The order is therefore not one of age: (1, 1) is the youngest and stands first.
    EXPECT_EQ(MarshmallowTracker::ActiveMarshmallows(), (Cells{{1, 1}, {5, 4}}));

    MarshmallowTracker::ClearAllMarshmallows();
    // Clearing an empty register raises no second event. The first clear also took the mark on (7,
    // 7), a cell that was never registered.
    MarshmallowTracker::ClearAllMarshmallows();
    EXPECT_EQ(counts.cleared, 1);
    EXPECT_FALSE(MarshmallowTracker::IsBeingTargeted(7, 7));
}

TEST(OverlayTracker, OfSyrupPicksWithoutLookingAtTheBoard) {
    Syrup1Tracker::AddSyrup1(2, 4);
    Syrup1Tracker::AddSyrup1(4, 2);
    Syrup1Tracker::AddSyrup1(0, 0);
    // A peek leaves the cell registered, which is why the next call can still return it.
    EXPECT_EQ(Syrup1Tracker::PeekNextSyrup1(), Cell(2, 4));
    // Equally near: the first registered wins.
    EXPECT_EQ(Syrup1Tracker::GetAndRemoveClosestSyrup1({2, 2}), Cell(2, 4));
    EXPECT_EQ(Syrup1Tracker::GetAndRemoveNextSyrup1(), Cell(4, 2));
    // One cell is left, so even the random pick has a certain result; the pick after it finds
    // nothing and returns NoCell.
    EXPECT_EQ(Syrup1Tracker::GetAndRemoveRandomSyrup1(), Cell(0, 0));
    EXPECT_EQ(Syrup1Tracker::GetAndRemoveRandomSyrup1(), CellTracker::NoCell);

    // Without a board, the random peek finds every cell gone.
    Syrup2Tracker::AddSyrup2(1, 1);
    Syrup2Tracker::AddSyrup2(2, 2);
    EXPECT_EQ(Syrup2Tracker::PeekRandomSyrup2(), CellTracker::NoCell);
    // The failed peek also dropped the cells it found gone.
    EXPECT_EQ(Syrup2Tracker::ActiveSyrup2Count(), 0);
    EXPECT_EQ(MarshmallowTracker::PeekNextMarshmallow(), CellTracker::NoCell);
}

using OverlayTrackerOnBoard = BoardTest;

TEST_F(OverlayTrackerOnBoard, AimsAtStandingUnmarkedMarshmallowsOnly) {
    MeetObstacles();
    Lay("M~M~M", {2, 2});
    // Empties the register after the board is laid, so that it holds just the cells added below.
    MarshmallowTracker::ClearAllMarshmallows();
    for (const int x : {2, 4, 6})
        MarshmallowTracker::AddMarshmallow(x, 2);
    MarshmallowTracker::AddMarshmallow(3, 2); // Not a marshmallow.
    MarshmallowTracker::MarkAsBeingTargeted(6, 2);

    // Repeated because the pick is random. If all four cells were equally likely, twenty peeks
    // would miss both wrong ones only about once in a million runs.
    for (int peek = 0; peek < 20; ++peek) {
        const Cell cell = MarshmallowTracker::PeekRandomMarshmallow();
        EXPECT_TRUE(cell == Cell(2, 2) || cell == Cell(4, 2)) << Format("{0}", cell);
    }
    EXPECT_FALSE(MarshmallowTracker::HasMarshmallowAt(3, 2));
    // Taking the closest does not heed marks: (6, 2) was marked above and is still returned.
    EXPECT_EQ(MarshmallowTracker::GetAndRemoveClosestMarshmallow({6, 3}), Cell(6, 2));

    // Once every one is marked, the marks go, and any can be picked again.
    MarshmallowTracker::MarkAsBeingTargeted(2, 2);
    MarshmallowTracker::MarkAsBeingTargeted(4, 2);
    // The peek that finds every cell marked returns NoCell itself and only lifts the marks; it
    // takes another peek to get a cell.
    EXPECT_EQ(MarshmallowTracker::PeekRandomMarshmallow(), CellTracker::NoCell);
    EXPECT_FALSE(MarshmallowTracker::IsBeingTargeted(2, 2));
    EXPECT_NE(MarshmallowTracker::PeekRandomMarshmallow(), CellTracker::NoCell);
}

} // namespace
