#include "game/board/board_scene.h"
#include "game/board_test.h"

using namespace Velvorn::Game::Common;

namespace {

using SpawnColors = BoardTest;

// A new gem's candidates hold each of the level's colours once, those that would make the strongest shape at its cell
// first, and colours of equal strength in the level's order.
TEST_F(SpawnColors, CandidatesGoStrongestFirstAndTiesKeepTheLevelsOrder) {
    // Laid on filler gems, which are never red; the new gem's cell is the pattern's empty one.
    const struct {
        std::string_view pattern;
        GridPosition cell;
        CandyColor strongest;
    } cases[] = {
        {"RR.RR", {2, 0}, CandyColor::Red},
        {"R./RR", {1, 0}, CandyColor::Red},
        {"R/R/./R", {0, 2}, CandyColor::Red},
    };
    for (const auto& [pattern, cell, strongest] : cases) {
        Lay(pattern, {2, 3});
        const int x = cell.x + 2, y = cell.y + 3;
        const GameBoard& board = Board();
        const std::vector<CandyColor> candidates = board.GetPotentialMatchingColors(x, y);
        std::vector<CandyColor> levelOrder;
        for (const CandyColor color : board.level->availableColors) {
            if (!Contains(levelOrder, color))
                levelOrder.push_back(color);
        }
        ASSERT_TRUE(std::ranges::is_permutation(candidates, levelOrder)) << pattern;
        EXPECT_EQ(candidates.front(), strongest) << pattern;
        for (size_t i = 1; i < candidates.size(); ++i) {
            const int before = board.GetBestZevodTypeForColor(x, y, candidates[i - 1]);
            const int after = board.GetBestZevodTypeForColor(x, y, candidates[i]);
            EXPECT_GE(before, after) << pattern << " at " << i;
            if (before == after)
                EXPECT_LT(std::ranges::find(levelOrder, candidates[i - 1]),
                          std::ranges::find(levelOrder, candidates[i]))
                    << pattern << " at " << i;
        }
    }
}

} // namespace
