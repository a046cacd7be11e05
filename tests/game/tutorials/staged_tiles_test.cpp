/*
 * Stages the lesson's gems on boards laid for the purpose and compares the letters before and
 * after, to see which neighbouring gems give way. SetUp finds the spawning step in the game's
 * tutorial database and records its cells in board coordinates. The tests then build rows from
 * Background, place a few gems of their own, lay the board and run the step. Cells and letters
 * meet through one row-by-row string, where cell (x, y) of the nine-wide board is at y * 9 + x.
 */
#include "game/board_test.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/game_actions.h"
#include "game/tutorials/gameplay_tutorials_database.h"

using namespace Game::Tutorials;

namespace {

using Engine::Vector2Int;

/// The five-in-a-row lesson as shipped: its staged gems, on a board laid around them.
class StagedTiles : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        const Ref<GameplayTutorialsDatabase> database = GameManagerVavuzZevod3::Instance()->gameplayTutorialsDatabase;
        ASSERT_TRUE(database);
        database->GetTutorialEvent("Control", "none");
        for (const auto& category : database->GetDatabase()->tutorialCategories) {
            for (const auto& event : category.events) {
                for (const auto& step : event.tutorialActions) {
                    // The cast gives null for steps of other classes. The search does not stop at
                    // a hit, so with several spawning steps the last one would be kept.
                    if (auto staging =
                            std::dynamic_pointer_cast<Tarv::SpawnTilesAtCoordinatesAction>(step.tutorialAction))
                        lesson = staging;
                }
            }
        }
        ASSERT_TRUE(lesson) << "the lesson stages its gems";
        for (const auto& entry : lesson->TilesToSpawn)
            staged.push_back(Tarv::AdjustedCell(entry.Coordinates));
    }

    /// Rows 0 to 7 in four colours, none red or blue, that make no line and no square; the last row is the fixture's.
    static std::vector<std::string> Background() {
        std::vector<std::string> rows;
        for (int y = 0; y < 8; ++y) {
            std::string row;
            // One step right moves one colour on, one row down moves two: row 0 reads GYOPGYOPG
            // and row 1 OPGYOPGYO. Direct neighbours therefore differ, and a two by two square
            // holds all four colours.
            for (int x = 0; x < 9; ++x)
                row += "GYOP"[(x + 2 * y) % 4];
            rows.push_back(row);
        }
        return rows;
    }

    bool IsStaged(Vector2Int cell) const { return Contains(staged, cell); }
    bool IsBesideStaged(Vector2Int cell) const {
        return std::ranges::any_of(
            staged, [&](Vector2Int at) { return std::abs(at.x - cell.x) + std::abs(at.y - cell.y) == 1; });
    }

    // Shares the step object with the database instead of copying it, so a change made to it here
    // would reach the database's lesson too.
    std::shared_ptr<Tarv::SpawnTilesAtCoordinatesAction> lesson;
    std::vector<Vector2Int> staged;
};

TEST_F(StagedTiles, AGemBesideThemThatWouldCompleteAMatchTakesAnotherColour) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vector2Int, char>> board;
    };
    // The lesson stages R R B R R on row 6, from column 2, and an R under its B.
    const std::vector<Case> cases = {
        {"over and under a staged red: four in a column", {{{6, 5}, 'R'}, {{6, 7}, 'R'}}},
        {"beside each end of the staged row", {{{1, 6}, 'R'}, {{7, 6}, 'R'}, {{8, 6}, 'R'}}},
        {"a square over the staged pair", {{{2, 5}, 'R'}, {{3, 5}, 'R'}}},
        {"a blue line through the staged blue", {{{4, 4}, 'B'}, {{4, 5}, 'B'}}},
        {"beside the red under the blue", {{{3, 7}, 'R'}, {{5, 7}, 'R'}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> rows = Background();
        // at() throws for row 8, which Background does not build, so a case can place gems in rows
        // 0 to 7.
        for (const auto& [cell, letter] : test.board)
            rows.at(cell.y).at(cell.x) = letter;
        Lay(Join("/", rows));
        // The placed gems must not match on their own, or a match found later would prove nothing
        // about the staging.
        ASSERT_FALSE(Board().HasStandingMatch());
        const std::string before = Letters();

        lesson->ExecuteImmediate();

        EXPECT_FALSE(Board().HasStandingMatch()) << Join("/", Playtest::BoardLetters());
        EXPECT_EQ(Join("", Playtest::BoardLetters()[6]).substr(2, 5), "RRBRR");
        EXPECT_EQ(Letter({4, 7}), 'R');
        int recoloured = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const Vector2Int cell(x, y);
                if (IsStaged(cell) || Letter(cell) == before[y * 9 + x])
                    continue;
                ++recoloured;
                EXPECT_TRUE(IsBesideStaged(cell)) << "only gems beside the staged ones change: " << x << ", " << y;
            }
        }
        // At least one neighbour has to give way, or the case did not provoke a match at all.
        EXPECT_GE(recoloured, 1);
        // The lesson's swap of the red under the blue still makes a line of exactly five.
        EXPECT_NE(Letter({1, 6}), 'R');
        EXPECT_NE(Letter({7, 6}), 'R');
    }
}

TEST_F(StagedTiles, NothingBesideThemChangesWhereNoMatchIsCompleted) {
    std::vector<std::string> rows = Background();
    rows[5][6] = 'R'; // A pair with a staged red is no match.
    Lay(Join("/", rows));
    // Taken after laying, so it includes the last row, which the rows above do not supply.
    std::string expected = Letters();
    for (const auto& entry : lesson->TilesToSpawn) {
        const Vector2Int cell = Tarv::AdjustedCell(entry.Coordinates);
        // A colour other than red is written as B, which holds while the lesson stages just reds
        // and blues. The red under the blue, at (4, 7), lands at index 7 * 9 + 4 = 67.
        expected[cell.y * 9 + cell.x] = entry.TileColor == Velvorn::Game::Common::CandyColor::Red ? 'R' : 'B';
    }

    lesson->ExecuteImmediate();

    EXPECT_EQ(Letters(), expected);
    EXPECT_FALSE(Board().HasStandingMatch());
}

} // namespace
