/*
 * Sets off bombs, line bombs and dice on a running board and checks which cells turn into
 * machines, and when. A test lays a few letters at a cell, taps or swaps them, and follows the
 * count of the letter S with Track, which also notes the board in each frame for the peak counts
 * read later. It then lets the board settle and checks that nothing is left running. Positions are
 * column first, then row, on a board of nine by nine.
 */
#include "game/board/board_scene.h"
#include "game/core/debug_logs.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

using Activation = SpecialsTest;

/// How many cells bore the letter, frame by frame, from now for that long; each entry is (seconds since, count).
std::vector<std::pair<double, int>> Track(SpecialsTest& test, Playtest::Driver& driver, char letter, double seconds) {
    std::vector<std::pair<double, int>> changes;
    const double start = Time::Now();
    driver.RunUntil(
        [&] {
            test.Note();
            const int count = static_cast<int>(std::ranges::count(Engine::Join("", Playtest::BoardLetters()), letter));
            // An entry is added when the count changes, and for the first look even if it is 0. So
            // front() is the count at the first look and back() the one at the end.
            if (changes.empty() || changes.back().second != count)
                changes.emplace_back(Time::Now() - start, count);
            // Never satisfied, so the driver runs for the whole time asked for.
            return false;
        },
        seconds);
    return changes;
}

/// When the count first reached at least `count`; -1 if never.
double WhenReached(const std::vector<std::pair<double, int>>& changes, int count) {
    // With entries (0, 9) and (0.1, 25), a count of 10 gives 0.1, the first time there were at
    // least ten.
    for (const auto& [when, reached] : changes) {
        if (reached >= count)
            return when;
    }
    // A negative time also fails the comparisons made with the result, since they expect times
    // above zero.
    return -1;
}

TEST_F(Activation, ATappedBombTurnsItsAreaIntoMachinesRingByRingForOneRound) {
    struct Case {
        GridPosition cell;
        int machines;
    };
    // The area reaches two cells each way: 5 x 5 = 25 in the middle, while in the corner the edges
    // leave 3 x 3 = 9.
    for (const Case& bomb : {Case{{4, 4}, 25}, Case{{0, 0}, 9}}) {
        SCOPED_TRACE(bomb.machines);
        // What was noted for the bomb before must not count, as the first spin is read below.
        Forget();
        Lay("*", bomb.cell);
        Run(Format("tap-cell {0} {1}", bomb.cell.x, bomb.cell.y));
        const auto machines = Track(*this, Driver(), 'S', 0.5);
        ASSERT_FALSE(machines.empty());
        EXPECT_EQ(machines.back().second, bomb.machines);
        if (bomb.machines == 25) {
            // The first ring with the bomb's own cell, the second ring 0.1 s later.
            EXPECT_EQ(machines.front().second, 9);
            EXPECT_NEAR(WhenReached(machines, 25) - WhenReached(machines, 9), 0.1, 0.02);
        }
        Settle();
        ASSERT_FALSE(spins.empty());
        EXPECT_EQ(spins.front().SlotMachineCount, bomb.machines);
        ExpectIdleAndFull();
    }
}

TEST_F(Activation, InTheLevelModeABombMakesNoMachines) {
    SetLevelMode(true);
    Lay("*", {0, 8});
    Run("tap-cell 0 8");
    Watch(1);
    EXPECT_EQ(MachinesSeen(), 0);
    // The bomb is used up all the same, so the lack of machines doesn't come from a tap that did
    // nothing.
    EXPECT_NE(Letter({0, 8}), '*');
    Settle();
    EXPECT_EQ(Playtest::BusyWith(), "");
}

TEST_F(Activation, ABombInTheBlastOfAnotherGoesOffOnce) {
    Lay("**", {4, 4});
    Run("tap-cell 4 4");
    Settle();
    // One for each bomb: the second blast covers the first bomb's cell too, but must not set it
    // off again.
    EXPECT_EQ(boostsActivated.size(), 2u);
    EXPECT_TRUE(!DebugLogs::KeepsLines || Holds("logged \"Script name: VavuzBombOnTap\" == 2"));
    // The second blast reaches one column further.
    EXPECT_EQ(PeakStanding(), 30);
    ExpectIdleAndFull();
}

TEST_F(Activation, ALineBombAndABombWaitThenClearThreeRowsAndThreeColumns) {
    // Off the middle, so that a block around the other tile's cell would show.
    Lay("-*", {1, 4});
    Swap({1, 4}, {2, 4});
    const auto machines = Track(*this, Driver(), 'S', 1.45);
    ASSERT_FALSE(machines.empty());
    // Until the wait is over, only the two swapped tiles count as machines.
    EXPECT_EQ(machines.back().second, 2);
    Driver().RunUntil(
        [this] {
            Note();
            // Three rows and three columns of nine, less the nine cells they share: 27 + 27 - 9 =
            // 45. The board is read as soon as they all stand, before the round clears them.
            return CountOf('S') >= 45;
        },
        3);
    const std::string letters = Join("/", Playtest::BoardLetters());
    // Columns 1 to 3 and rows 3 to 5, around the cell that the line bomb was dragged into.
    for (int i = 0; i < 9; ++i) {
        for (const int line : {1, 2, 3})
            EXPECT_EQ(Letter({line, i}), 'S') << "column " << line << ": " << letters;
        for (const int line : {3, 4, 5})
            EXPECT_EQ(Letter({i, line}), 'S') << "row " << line << ": " << letters;
    }
    EXPECT_NE(Letter({0, 0}), 'S') << letters;
    Settle();
    EXPECT_EQ(PeakStanding(), 45) << letters;
    ExpectIdleAndFull();
}

TEST_F(Activation, TwoLineBombsClearTheRowAndTheColumnOfTheDraggedOne) {
    for (const char* pair : {"-|", "--", "||"}) {
        SCOPED_TRACE(pair);
        Lay(pair, {3, 4});
        Forget();
        Swap({3, 4}, {4, 4});
        Settle();
        // A row and a column of nine share one cell, so 9 + 9 - 1 = 17, whichever way the two
        // bombs point.
        EXPECT_EQ(PeakStanding(), 17);
        ExpectIdleAndFull();
    }
}

TEST_F(Activation, ATappedDiceTakesItsCrossAtOnceAndThrowsOneMore) {
    Lay("D", {4, 4});
    Run("tap-cell 4 4");
    const auto machines = Track(*this, Driver(), 'S', 1.2);
    ASSERT_FALSE(machines.empty());
    // The dice's own cell and its four neighbours. The sixth machine is the thrown one, which
    // lands a second later.
    EXPECT_EQ(machines.front().second, 5);
    EXPECT_EQ(machines.back().second, 6);
    EXPECT_NEAR(WhenReached(machines, 6), 1.0, 0.05);
    Settle();
    ExpectIdleAndFull();
}

TEST_F(Activation, TwoDiceThrowThree) {
    Lay("DD", {3, 4});
    Swap({3, 4}, {4, 4});
    const auto machines = Track(*this, Driver(), 'S', 1.5);
    ASSERT_FALSE(machines.empty());
    // Both dice, and the cross of the dragged one but for its partner.
    EXPECT_EQ(machines.front().second, 5);
    // The five from the start and one for each of the three throws.
    EXPECT_EQ(machines.back().second, 8);
    Settle();
    ExpectIdleAndFull();
}

TEST_F(Activation, ADiceCarriesABombToTheMiddleOfTheBoard) {
    Lay("D*", {0, 0});
    Swap({0, 0}, {1, 0});
    const auto machines = Track(*this, Driver(), 'S', 2.5);
    ASSERT_FALSE(machines.empty());
    EXPECT_EQ(machines.front().second, 2);
    EXPECT_NEAR(WhenReached(machines, 3), 2.0, 0.05);
    // The two swapped cells stay machines, and the bomb adds its 25 around the middle: columns and
    // rows 2 to 6, clear of the corner.
    EXPECT_EQ(machines.back().second, 27);
    for (int x = 2; x <= 6; ++x) {
        for (int y = 2; y <= 6; ++y)
            EXPECT_EQ(Letter({x, y}), 'S') << x << ", " << y;
    }
    Settle();
    ExpectIdleAndFull();
}

TEST_F(Activation, AHorizontalLineBombSwappedWithAGemClearsItsRow) {
    Lay("R/-", {4, 3});
    // The line bomb is dragged up from row 4 to row 3, so row 3 is the one cleared.
    Swap({4, 4}, {4, 3});
    Watch(2);
    // The gem took the line bomb's place, below the row.
    EXPECT_EQ(Letter({4, 4}), 'R');
    Settle();
    EXPECT_EQ(PeakStanding(), 9);
    ExpectIdleAndFull();
}

TEST_F(Activation, ALineBombSwappedWithFruitThatMakesNoMatchGoesAlone) {
    Lay("c/-", {4, 3});
    Swap({4, 4}, {4, 3});
    Watch(2);
    // The fruit is still there and the line bomb is gone, so the swap counted although it made no
    // match.
    EXPECT_EQ(CountOf('c'), 1);
    EXPECT_EQ(CountOf('-'), 0);
    Settle();
    EXPECT_EQ(Playtest::BusyWith(), "");
}

} // namespace

namespace {

TEST_F(Activation, TwoBombsBuildUpForASecondAndAHalfAtGameSpeedOneAndFasterAboveIt) {
    // 1.5 is the most that a player without VIP may choose.
    for (const float speed : {1.0f, 1.5f}) {
        SCOPED_TRACE(speed);
        SetGameSpeed(speed);
        Lay("**", {3, 4});
        Swap({3, 4}, {4, 4});
        const auto machines = Track(*this, Driver(), 'S', 2);
        ASSERT_FALSE(machines.empty());
        EXPECT_EQ(machines.front().second, 2);
        // The third machine is the first beyond the swapped pair, so it marks the end of the
        // build-up: 1.5 s at speed 1 and 1.0 s at speed 1.5.
        EXPECT_NEAR(WhenReached(machines, 3), 1.5 / speed, 0.05);
        Settle();
        ExpectIdleAndFull();
    }
}

} // namespace
