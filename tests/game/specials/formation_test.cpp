#include "game/board/board_scene.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/specials/specials_test.h"
#include "services/local/staging.h"

using namespace Velvorn::Game::Common;

namespace {

struct Formation {
    const char* name;
    /// Laid at (2, 2). The gem at `from` is dragged to `to`.
    const char* pattern;
    GridPosition from, to;
    /// The letters that the special may have, and its name in the analytics.
    const char* leaves;
    const char* boostType;
};

const Formation Formations[] = {
    {"Four", "~~R~/RR~R", {4, 2}, {4, 3}, "-|", "Rocket"}, {"Five", "~~R~~/RR~RR", {4, 2}, {4, 3}, "@", "ColorWheel"},
    {"L", "~R~~/~R~~/R~RR", {2, 4}, {3, 4}, "*", "Bomb"},  {"T", "~R~/R~R/~R~/~R~", {3, 2}, {3, 3}, "*", "Bomb"},
    {"Square", "RR~/R~R", {4, 3}, {3, 3}, "D", "Dice"},
};

/// The boost formation's analytics since `from`, as (event, boost_type).
std::vector<std::pair<std::string, std::string>> FormationEvents(size_t from) {
    std::vector<std::pair<std::string, std::string>> events;
    const auto& activity = Services::Staging::RecentActivity();
    for (size_t i = from; i < activity.size(); ++i) {
        const auto& entry = activity[i];
        if (entry.name.starts_with("boost_") && entry.details.Contains("boost_type"))
            events.emplace_back(entry.name, entry.details["boost_type"].AsString());
    }
    // Each goes to both analytics sinks.
    events.erase(std::ranges::unique(events).begin(), events.end());
    return events;
}

class FormedWithAShow : public SpecialsTest, public testing::WithParamInterface<Formation> {};

TEST_P(FormedWithAShow, MergesThenGoesOffByItselfOnTheSlotBoardOnly) {
    const Formation& shape = GetParam();
    Run("set flag boosts-auto-trigger true");
    for (const bool levelMode : {false, true}) {
        SCOPED_TRACE(levelMode ? "level mode" : "slot mode");
        SetLevelMode(levelMode);
        Lay(shape.pattern, {2, 2});
        const size_t before = Services::Staging::RecentActivity().size();
        Swap(shape.from, shape.to);
        // The gems fly together for half a second, then the special stands in the cell.
        Watch(0.3);
        if (!levelMode)
            EXPECT_TRUE(Scenes::FindObject("BoostFormationGlow"));
        if (!levelMode)
            EXPECT_FALSE(Contains(std::string_view(shape.leaves), Letter(shape.to)));
        // In both modes the special forms on the swapped cell.
        EXPECT_TRUE(Driver().RunUntil([&] { return Contains(std::string_view(shape.leaves), Letter(shape.to)); }, 1))
            << Join("/", Playtest::BoardLetters());
        if (levelMode) {
            // It stays, though it may fall into the cells that its gems left.
            Settle();
            const std::string letters = Letters();
            const size_t index = letters.find_first_of(shape.leaves);
            ASSERT_NE(index, std::string::npos) << letters;
            Run(Format("tap-cell {0} {1}", index % 9, index / 9));
        } else {
            Watch(0.8);
            EXPECT_TRUE(Contains(std::string_view(shape.leaves), Letter(shape.to)));
            EXPECT_TRUE(
                Driver().RunUntil([&] { return !Contains(std::string_view(shape.leaves), Letter(shape.to)); }, 1));
        }
        Settle();
        EXPECT_FALSE(Scenes::FindObject("BoostFormationGlow"));
        const auto events = FormationEvents(before);
        using Event = std::pair<std::string, std::string>;
        const std::vector<Event> expected = {{"boost_merge_start", shape.boostType},
                                             {"boost_form_complete", shape.boostType},
                                             {"boost_explode", shape.boostType}};
        // The refill that follows may form a special of its own; this formation's events come first.
        if (!levelMode)
            EXPECT_EQ(std::vector<Event>(events.begin(), events.begin() + std::min(events.size(), expected.size())),
                      expected);
        EXPECT_EQ(Playtest::BusyWith(), "");
    }
}

// The board's completion asks for matches again at once, while the first pass's gems are still flying together.
TEST_F(SpecialsTest, AMatchThatIsFormingIsNotTakenAgainByTheNextPass) {
    Run("set flag boosts-auto-trigger true");
    SetLevelMode(false);
    Lay("~R~~/~R~~/~RRR", {2, 2});
    const size_t before = Services::Staging::RecentActivity().size();
    EXPECT_TRUE(Board().HandleMatches(ZevodSource::Cascade));
    EXPECT_FALSE(Board().HandleMatches(ZevodSource::Cascade));
    Settle();
    const auto events = FormationEvents(before);
    EXPECT_EQ(std::ranges::count(events, std::pair<std::string, std::string>("boost_merge_start", "Bomb")), 1);
    EXPECT_EQ(std::ranges::count(events, std::pair<std::string, std::string>("boost_explode", "Bomb")), 1);
}

INSTANTIATE_TEST_SUITE_P(, FormedWithAShow, testing::ValuesIn(Formations),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
