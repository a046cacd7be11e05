/*
 * Checks which gems the eliminator takes and at what pace, what a swap with a bomb makes of its
 * targets, and that a pair ends even with no gem on the board. The paces come from polling the
 * board letters through the driver and noting the time at which a count passes a new mark, so they
 * are as fine as the driver's steps.
 */
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

using Eliminator = SpecialsTest;

/// 10 blue gems, the first at the top left, 10 red and 3 green, and the eliminator at (3, 3); holes elsewhere.
constexpr const char* Fixture =
    "BRBRBR___/RBRBRB___/BRBRBR___/GBG@RG___/_________/_________/_________/_________/_________";

/// When the count of the letter first fell to each value below `from`, in seconds since now.
std::vector<double> TimesOfFalls(SpecialsTest& test, Playtest::Driver& driver, char letter, int from, double seconds) {
    std::vector<double> falls;
    const double start = Time::Now();
    driver.RunUntil(
        [&] {
            test.Note();
            const int count = static_cast<int>(std::ranges::count(Engine::Join("", Playtest::BoardLetters()), letter));
            // A loop, so that gems lost within one step get an entry each: with from at 10, no
            // entries yet and a count of 8, two equal times are added. A refill that raises the
            // count adds nothing.
            while (from - static_cast<int>(falls.size()) > count)
                falls.push_back(Time::Now() - start);
            // The condition is never met, so the whole time is watched and late falls are recorded
            // too.
            return false;
        },
        seconds);
    return falls;
}

TEST_F(Eliminator, ATapSendsABeamToEachGemOfTheFirstOfTheCommonestColours) {
    // Blue first, then red first: the tie goes to the colour met first on the board, whatever its name.
    for (const auto& [first, second] : {std::pair{'B', 'R'}, std::pair{'R', 'B'}}) {
        SCOPED_TRACE(first);
        std::string board = Fixture;
        // Both colours become # first and are then read back from Fixture by index, so no cell is
        // swapped twice: in the second round the top row BRBRBR becomes RBRBRB.
        std::ranges::replace_if(board, [](char letter) { return letter == 'B' || letter == 'R'; }, '#');
        for (size_t i = 0; i < board.size(); ++i) {
            if (board[i] == '#')
                board[i] = Fixture[i] == 'B' ? first : second;
        }
        Run("set board " + board);
        Forget();
        Run("tap-cell 3 3");
        const std::vector<double> falls = TimesOfFalls(*this, Driver(), first, 10, 3);
        ASSERT_EQ(falls.size(), 10u);
        // With these paces the tenth gem falls about 0.7 + 9 * 0.1 = 1.6 seconds after the start,
        // well inside the three seconds watched.
        EXPECT_NEAR(falls.front(), 0.7, 0.05);
        for (size_t i = 1; i < falls.size(); ++i)
            EXPECT_NEAR(falls[i] - falls[i - 1], 0.1, 0.02) << i;
        // The counts are read before Settle, during which a refill could add gems of these
        // colours.
        EXPECT_EQ(CountOf(second), 10);
        EXPECT_EQ(CountOf('G'), 3);
        Settle();
        ExpectIdleAndFull();
    }
}

TEST_F(Eliminator, WithABombTurnsEachTargetIntoABombThatGoesOff) {
    std::string board = Fixture;
    // A row takes ten characters with its slash, so column 2 of row 3 is index 32. That cell held
    // a green gem, which leaves ten blue and ten red as targets.
    board.at(3 * 10 + 2) = '*';
    Run("set board " + board);
    Swap({2, 3}, {3, 3});
    std::vector<double> made;
    const double start = Time::Now();
    Driver().RunUntil(
        [&] {
            Note();
            // An entry is added when the number of bombs standing reaches a new high, so ten
            // entries need ten bombs standing together.
            while (Count(made) < CountOf('*'))
                made.push_back(Time::Now() - start);
            return Count(made) >= 10;
        },
        4);
    ASSERT_EQ(made.size(), 10u);
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_NEAR(made[i] - made[i - 1], 0.2, 0.03) << i;
    Settle();
    ExpectIdleAndFull();
}

TEST_F(Eliminator, PairedOnABoardWithoutGemsStillEnds) {
    for (const char partner : {'*', 'D', '-', '@'}) {
        SCOPED_TRACE(partner);
        Run(Format(
            "set board @{0}_______/_________/_________/_________/_________/_________/_________/_________/_________",
            partner));
        Forget();
        Swap({1, 0}, {0, 0});
        Settle();
        ExpectIdleAndFull();
    }
}

} // namespace
