#include "game/board/board_scene.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/combos/color_eliminator_combos.h"
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

struct Place {
    const char* name;
    /// The left one of the two cells.
    GridPosition cell;
    bool levelMode = false;
};

class EveryPair : public SpecialsTest, public testing::WithParamInterface<Place> {};

/// Each special swapped with each, and with a gem and with fruit, dragged either way: the board comes back idle and
/// full, and every machine that stood on it was paid.
TEST_P(EveryPair, EndsWithAFullIdleBoardAndEveryMachinePaid) {
    const Place& place = GetParam();
    SetLevelMode(place.levelMode);
    const GridPosition left = place.cell;
    const GridPosition right = left + GridPosition(1, 0);
    const std::string specials = "*-|@D";
    const std::string partners = specials + "Rc";
    for (size_t first = 0; first < specials.size(); ++first) {
        for (size_t second = first; second < partners.size(); ++second) {
            for (const bool dragLeft : {false, true}) {
                if (first == second && dragLeft)
                    continue;
                const std::string pair{specials[first], partners[second]};
                SCOPED_TRACE(pair + (dragLeft ? " dragged left" : " dragged right"));
                Lay(pair, left);
                Forget();
                Swap(dragLeft ? right : left, dragLeft ? left : right);
                Settle();
                ExpectIdleAndFull();
                if (!place.levelMode && partners[second] != 'c')
                    EXPECT_GT(MachinesSeen(), 0);
                if (place.levelMode)
                    EXPECT_EQ(MachinesSeen(), 0);
                EXPECT_EQ(Log::ExceptionCount(), 0);
            }
        }
    }
}

// No tile of this game is a colour bomb, so no swap picks this pair; the combo is run as the detector would run it.
TEST_F(SpecialsTest, TwoColourBombsTakeEveryGemButSpareBlocksAndFruitAndEnd) {
    Lay("Xc", {0, 8});
    const auto combo = std::make_shared<TwoColorBombCombo>();
    combo->tileA = Board().GetTile(4, 4);
    combo->tileB = Board().GetTile(5, 4);
    combo->TakeQueuePlace();
    combo->Resolve(Board(), ZevodSource(ZevodSourceType::Player), false);
    Driver().Step();
    const std::string letters = Letters();
    EXPECT_EQ(std::ranges::count(letters, '.'), 79) << Join("/", Playtest::BoardLetters());
    EXPECT_EQ(Letter({0, 8}), 'X');
    EXPECT_EQ(Letter({1, 8}), 'c');
    Settle();
    EXPECT_EQ(BoardScene::ScoreKeeper().activeQueueCount, 0);
    EXPECT_EQ(Playtest::BusyWith(), "");
    EXPECT_EQ(Log::ExceptionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(, EveryPair,
                         testing::Values(Place{"Centre", {4, 4}}, Place{"Edge", {4, 0}}, Place{"Corner", {0, 0}},
                                         Place{"LevelCentre", {4, 4}, true}, Place{"LevelCorner", {0, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
