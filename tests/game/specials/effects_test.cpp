/*
 * Plays one scripted action per table row on a freshly laid board, and checks that the pooled
 * effects named in the row show up within five seconds and are gone after the board has settled. A
 * new effect is covered by adding a row, with no new test code.
 */
#include "game/specials/specials_test.h"

using namespace Velvorn::Game::Common;

namespace {

struct Show {
    const char* name;
    /// Laid at (3, 4), then `action` with the cells of `set board`.
    const char* pattern;
    const char* action;
    /// The templates of the pooled effects that must appear, and be gone once the board has settled.
    std::vector<const char*> effects;
    // Rows that leave this out are played in slot mode.
    bool levelMode = false;
};

class Effects : public SpecialsTest, public testing::WithParamInterface<Show> {};

TEST_P(Effects, AppearAndHideThemselves) {
    const Show& show = GetParam();
    SetLevelMode(show.levelMode);
    Lay(show.pattern, {3, 4});
    std::set<std::string> appeared;
    Run(show.action);
    Driver().RunUntil(
        [&] {
            // Names are gathered over all polls, because the effects of a row need not be in the
            // scene at the same moment.
            Note();
            for (const char* effect : show.effects) {
                if (Scenes::FindObject(effect))
                    appeared.insert(effect);
            }
            // A set is compared with a list, so a name written twice in one row would keep the
            // wait running to its full five seconds.
            return appeared.size() == show.effects.size();
        },
        5);
    Settle();
    // Effects that outlast the settling get three more seconds to hide.
    Run("wait 3");
    for (const char* effect : show.effects) {
        EXPECT_TRUE(appeared.contains(effect)) << effect << " never appeared";
        EXPECT_FALSE(Scenes::FindObject(effect)) << effect << " stayed";
    }
}

const Show Shows[] = {
    {"TappedBomb", "*", "tap-cell 3 4", {"BombBlast", "ShockRing"}},
    {"TwoBombs", "**", "swap 3 4 4 4", {"DoubleBombBuildUp", "DoubleBombBlast", "ShockRing"}},
    {"LineBombAndBomb", "-*", "swap 3 4 4 4", {"RocketBombBuildUp", "Rocket"}},
    {"UprightLineBombAndBomb", "|*", "swap 3 4 4 4", {"UprightRocketBombBuildUp", "Rocket"}},
    {"Eliminator", "@", "tap-cell 3 4", {"EliminatorCharge", "EliminatorBeam"}},
    {"Dice", "D", "tap-cell 3 4", {"ThrownDice", "DiceImpact"}},
    {"DiceAndBomb", "D*", "swap 3 4 4 4", {"ThrownBombDice", "DiceFollower"}},
    {"Marshmallow", "*M", "tap-cell 3 4", {"MarshmallowPuff"}, true},
    {"LevelMatch", "RR~R", "swap 6 4 5 4", {"GemExit"}, true},
};

INSTANTIATE_TEST_SUITE_P(, Effects, testing::ValuesIn(Shows), [](const auto& info) { return info.param.name; });

} // namespace
