/*
 * Drives the level mode through its game manager and checks what the goals display, area progress,
 * area-complete popup and area cards make of it. The fixture boots the game to the first level.
 * Tests then raise the manager's events or write account flags, and read the result back from
 * labels, the item queue or the account. Commands given to Run pass game time, so a check placed
 * before one sees the state right after the event. The two plain tests need no running game and
 * call static helpers directly.
 */
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_level_wrapper.h"
#include "game/levels/adaptor_gameboard_levels_area_progress.h"
#include "game/levels/adaptor_gameboard_levels_goals.h"
#include "game/levels/adaptor_list_gameboard_level_source.h"
#include "game/menus/prefab_state_machine.h"
#include "support/debug_build.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;
using Velvorn::Game::UI::AdaptorGameboardLevelWrapper;

namespace {

// The goal type decides which field receives kind. The branches are compile-time, so those for
// other goal types are discarded and an enum never has to fit a foreign field. A type without a
// branch would ignore kind and take just the amount.
template <class T, class... Fields>
std::shared_ptr<Goal> MakeGoal(auto kind, int amount) {
    auto goal = std::make_shared<T>();
    if constexpr (std::is_same_v<T, CollectSpecialBlockGoal>)
        goal->specialBlockType = kind;
    else if constexpr (std::is_same_v<T, CollectElementGoal>)
        goal->elementType = kind;
    else if constexpr (std::is_same_v<T, CollectCandyGoal>)
        goal->candyType = kind;
    goal->amount = amount;
    return goal;
}

/// A new player of the level mode, on the first level, with the goals display of the level's heads-up display.
class LevelMenuTest : public GameTest {
protected:
    void SetUp() override {
        // The flag has to be set before the wait, because the wait is what lets the game run up to
        // the level. The goals display is looked up last, once the level's display is on screen.
        Run("set flag ftue-zevod3 true");
        Run("until shown GameboardLevelsMovesCounter within 20");
        goals = Manager().GetRegisteredComponent<AdaptorGameboardLevelsGoals>("GoalsCounter");
        ASSERT_TRUE(goals);
    }

    // Dereferences the instance directly, so it is for use after SetUp has brought the game up.
    static GameManagerVavuzZevod3& Manager() { return *GameManagerVavuzZevod3::Instance(); }
    static PlayerAccountData& Account() { return PlayerAccountData::Instance(); }

    // Raises the manager's event instead of calling the goals display, so the tests also cover the
    // display's subscription to it.
    void Load(const GoalList& list) { Manager().onLevelGoalsLoaded.Invoke(list, 1); }
    int QueuedVictories() const {
        return static_cast<int>(std::ranges::count(Manager().GameboardLevelsQueueItem, "Victory"));
    }

    Ref<AdaptorGameboardLevelsGoals> goals;
};

TEST(GoalKinds, EachKindHasItsKeyIconTargetAndCounter) {
    using Goals = AdaptorGameboardLevelsGoals;
    // Built by hand because this goal keeps its number in score, a field MakeGoal does not fill.
    auto score = std::make_shared<ReachScoreGoal>();
    score->score = 1234567;
    const struct {
        std::shared_ptr<Goal> goal;
        std::string key, icon;
        int target;
    } cases[] = {
        {MakeGoal<CollectSpecialBlockGoal>(SpecialBlockType::Marshmallow, 6), "specialblock_marshmallow", "marshmallow",
         6},
        {MakeGoal<CollectElementGoal>(ElementType::Syrup1, 7), "element_syrup1", "syrup1", 7},
        {MakeGoal<CollectCandyGoal>(CandyColor::Red, 9), "candy_red", "red", 9},
        {score, "score", "score", 1234567},
        {std::make_shared<DestroyAllChocolateGoal>(), "chocolate_all", "chocolate", 1},
    };
    // The helpers take raw pointers; the shared pointers in the table keep the goals alive for the
    // whole test.
    for (const auto& each : cases) {
        EXPECT_EQ(Goals::GetGoalKey(each.goal.get()), each.key);
        EXPECT_EQ(Goals::GetGoalIconName(each.goal.get()), each.icon);
        EXPECT_EQ(Goals::GetGoalTarget(each.goal.get()), each.target);
    }
    EXPECT_EQ(Goals::GetGoalKey(nullptr), "");

    // Only marshmallows, Syrup1 and chocolate take progress; MarshmallowHP counts as a marshmallow.
    EXPECT_TRUE(Goals::IsGoalTypeZevod(cases[0].goal.get(), "Marshmallow"));
    // The temporary goal lives until the end of the full expression, so the raw pointer from get()
    // stays valid during the call. The type name is accepted here in lower case and above with a
    // capital.
    EXPECT_TRUE(Goals::IsGoalTypeZevod(MakeGoal<CollectSpecialBlockGoal>(SpecialBlockType::MarshmallowHP, 1).get(),
                                       "marshmallow"));
    EXPECT_TRUE(Goals::IsGoalTypeZevod(cases[1].goal.get(), "syrup1"));
    EXPECT_FALSE(Goals::IsGoalTypeZevod(MakeGoal<CollectElementGoal>(ElementType::Syrup2, 1).get(), "syrup1"));
    EXPECT_FALSE(Goals::IsGoalTypeZevod(cases[2].goal.get(), "red"));

    // Below 1000 the number is written whole; from there it gets one decimal and a K or M. 1234567
    // / 1000000 = 1.234567 gives 1.2M, whereas GetGoalTarget above returns the same score in full.
    for (const auto& [score, text] : std::vector<std::pair<int, std::string>>{
             {999, "999"}, {1000, "1.0K"}, {1500, "1.5K"}, {1234567, "1.2M"}, {2500000, "2.5M"}})
        EXPECT_EQ(Goals::FormatScore(score), text);
    EXPECT_TRUE(Goals::IsGoalIconName("Image-Goals"));
    EXPECT_FALSE(Goals::IsGoalIconName("GoalsCounterText"));
}

TEST_F(LevelMenuTest, GoalsCountTheirOwnProgressAndOfferTheVictoryOnce) {
    // Three goals fill three slots, so the third root is on and the fourth off. The first counter
    // shows the amount still to collect, which is the full 3 before any progress.
    Load({MakeGoal<CollectSpecialBlockGoal>(SpecialBlockType::Marshmallow, 3),
          MakeGoal<CollectElementGoal>(ElementType::Syrup1, 2), MakeGoal<CollectCandyGoal>(CandyColor::Red, 4)});
    EXPECT_EQ(goals->goalsCounterText->Text(), "3");
    EXPECT_TRUE(goals->tertiaryGoalRoot->IsActiveSelf());
    EXPECT_FALSE(goals->quaternaryGoalRoot->IsActiveSelf());

    // An empty list keeps the level's goals and their progress.
    Manager().TriggerGoalProgressEvent("marshmallow", 5);
    Load({});
    // Progress is stored uncapped at 5 for a target of 3, while the counter text stops at 0 and
    // does not show -2.
    EXPECT_EQ(goals->GetProgress("specialblock_marshmallow"), 5);
    EXPECT_EQ(goals->goalsCounterText->Text(), "0");

    // A colour goal never takes progress, so the level is not done.
    Manager().TriggerGoalProgressEvent("syrup1", 2);
    EXPECT_FALSE(goals->AreAllGoalsCompleted());
    EXPECT_EQ(QueuedVictories(), 0);

    // Unlike the empty list, a list with goals starts the counts over. Had the earlier 5 been
    // carried along, 5 + 3 - 1 = 7 would still meet the target of 3 and the check for a reopened
    // goal would fail.
    Load({MakeGoal<CollectSpecialBlockGoal>(SpecialBlockType::Marshmallow, 3),
          MakeGoal<CollectElementGoal>(ElementType::Syrup1, 2)});
    Manager().TriggerGoalProgressEvent("marshmallow", 3);
    // Takes marshmallows from 3 back to 2 before the syrup goal is met, so at no moment are both
    // goals done and no victory is queued yet.
    Manager().TriggerGoalProgressEvent("marshmallow", -1);
    Manager().TriggerGoalProgressEvent("syrup1", 2);
    EXPECT_FALSE(goals->AreAllGoalsCompleted()) << "a negative amount reopens a done goal";
    // 2 + 1 = 3 closes the last open goal, and this is the step that queues the victory.
    Manager().TriggerGoalProgressEvent("marshmallow", 1);
    EXPECT_TRUE(goals->AreAllGoalsCompleted());
    // Progress past the target, 4 of 3, arrives while everything is already done. The count below
    // proves that it queues no second victory.
    Manager().TriggerGoalProgressEvent("marshmallow", 1);
    EXPECT_EQ(QueuedVictories(), 1);
    EXPECT_TRUE(Manager().GameboardLevelsVictoryPending);
    Run("until shown CanvasGameboardLevelsBQYVictoryAnim within 10");
}

TEST_F(LevelMenuTest, NoGoalsOrOnlyUnkeyedGoalsNeverWin) {
    // Its own IsComplete says true, so a victory that relied on the goal's word would show up in
    // the queue.
    struct OtherGoal : Goal {
        bool IsComplete(const GameState&) const override { return true; }
        std::string ToString() const override { return "other"; }
    };
    goals->OnGameboardLevelsNewLevelLoadedEventTriggered();
    Load({std::make_shared<OtherGoal>()});
    EXPECT_EQ(goals->goalsCounterText->Text(), "?");
    goals->CompleteAllGoalsForTesting();
    EXPECT_TRUE(goals->AreAllGoalsCompleted()) << "nothing keyed is open";
    EXPECT_EQ(QueuedVictories(), 0) << "but there is no completed goal to win with";
}

TEST_F(LevelMenuTest, AClaimAfterTheWalkThroughBeganLeavesItsSaveFlag) {
    Account().SetBool("FTUE_TutorialSave2", true);
    Account().SetBool("first-gameboard-started", true);
    Manager().onPurchaseConfirmationPopupDepartureFTUE.Invoke();
    EXPECT_TRUE(Account().GetBool("FTUE_TutorialSave2"));
    // The same event with this one flag turned off does clear the save flag. That shows the first
    // half passed because of the flag and not because the event does nothing.
    Account().SetBool("first-gameboard-started", false);
    Manager().onPurchaseConfirmationPopupDepartureFTUE.Invoke();
    EXPECT_FALSE(Account().GetBool("FTUE_TutorialSave2"));
}

TEST_F(LevelMenuTest, AnAreaIsGrantedByOneRoutineAtATime) {
    SKIP_UNLESS_DEBUG_BUILD();
    // Winning all three levels makes the area complete, which is what lets the display update
    // start a grant.
    for (const char* won : {"VoreDadoziLevel1", "VoreDadoziLevel2", "VoreDadoziLevel3", "Casino_1_Unlocked"})
        Account().SetBool(won, true);
    const Ref<AdaptorGameboardLevelsAreaProgress> progress =
        Manager().GetRegisteredComponent<AdaptorGameboardLevelsAreaProgress>("GameboardLevelsAreaProgress");
    ASSERT_TRUE(progress);
    Manager().SetRegisteredObjectActive("CanvasGameboardLevelsMainMenu", true);
    // Two updates follow each other with no time passing between them, so the second meets the
    // grant that the first began. The single logged menu change below shows that no second routine
    // started.
    progress->UpdateDisplayGeneric();
    progress->UpdateDisplayGeneric();
    EXPECT_TRUE(AdaptorGameboardLevelsAreaProgress::IsGrantInFlight("VoreDadozi"));
    EXPECT_EQ(progress->progressText->Text(), "3/3");
    Run("wait 1");
    Run("expect logged \"Menu Change [GameboardLevelsAreaComplete]\" == 1");
    EXPECT_FALSE(Account().GetBool("VoreDadoziAreaRewardGranted")) << "nothing is marked before the credit";
}

TEST_F(LevelMenuTest, TheFirstAreaListingNamesItsLevelsAndTheirCompletion) {
    Account().SetBool("VoreDadoziLevel1", true);
    const Ref<AdaptorGameboardLevelsAreaProgress> progress =
        Manager().GetRegisteredComponent<AdaptorGameboardLevelsAreaProgress>("GameboardLevelsAreaProgress");
    ASSERT_TRUE(progress);
    // The lines are searched for as substrings, so their order is not checked. A failure prints
    // the missing line and the whole listing.
    const std::string listing = progress->DescribeFirstArea();
    for (const char* line : {"Key: VoreDadozi", "Name: Vore Dadozi", "Levels: 3, completed: 1",
                             "VoreDadoziLevel1: complete", "VoreDadoziLevel2: open", "VoreDadoziLevel3: open"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    EXPECT_NE(progress->DescribeState().find("Levels: 3"), std::string::npos);
}

TEST_F(LevelMenuTest, TheAreaCompleteClaimWaitsOutTheOpeningInsteadOfDroppingATap) {
    // The opening panel is tapped through and the board left to settle first, so that nothing of
    // the start is still running when the popup is requested.
    for (const char* step :
         {"until shown NewTilePanel within 10", "tap 270 480", "wait 1", "tap 270 480", "until idle within 30"})
        Run(step);
    PrefabStateMachineManager::Instance().SendMenuEvent("GameboardLevelsAreaComplete", "", "", true);
    Run("until shown GameboardLevelsAreaCompleteConfirmationPopup within 5");
    const Ref<SceneObject> popup = Manager().GetRegisteredGameObject("GameboardLevelsAreaCompleteConfirmationPopup");
    ASSERT_TRUE(popup);
    const Ref<Button> claim = popup->transform->Find("Body/Claim")->sceneObject->GetComponent<Button>();
    ASSERT_TRUE(claim);
    // Has to be checked directly after the popup is shown. A wait placed before it would let the
    // opening finish and the button become active.
    EXPECT_FALSE(claim->interactable) << "a tap now would be lost while the popup opens";
    Run("wait 1");
    EXPECT_TRUE(claim->interactable);
    Run("tap Claim");
    Run("until not shown GameboardLevelsAreaCompleteConfirmationPopup within 5");
}

TEST(AreaCards, HeadersAndProgressTextsAreRead) {
    using Card = AdaptorGameboardLevelWrapper;
    // The number in the header wins over the level passed in: "Area 7" with level 2 stays "Area
    // 7". Without a number, as in "Area x", the label is built from the level. Text before a colon
    // is the label and text after it the name; when nothing follows the colon, the whole header
    // serves as the name.
    const struct {
        std::string header;
        int level;
        std::string label, name;
    } headers[] = {
        {"Area 2: Dragon Palace", 2, "Area 2", "Dragon Palace"},
        {"Area 7", 2, "Area 7", "Area 7"},
        {"Area x", 2, "Area 2", "Area x"},
        {"Dragon Palace:", 1, "Dragon Palace", "Dragon Palace:"},
    };
    for (const auto& each : headers) {
        EXPECT_EQ(Card::ExtractAreaLabel(each.header, each.level), each.label) << each.header;
        EXPECT_EQ(Card::ExtractPlainAreaName(each.header), each.name) << each.header;
    }
    // Spaces and apostrophes drop out of the area name before the suffix for the active or
    // inactive tower is added.
    EXPECT_EQ(Card::TowerIconName("Duvuvo Zezevi", true), "DuvuvoZezevi-SagaTowerActive");
    EXPECT_EQ(Card::TowerIconName("Rada'Dudo", false), "RadaDudo-SagaTowerDeactive");

    int completed = 0, total = 0;
    EXPECT_TRUE(AdaptorListGameboardLevelSource::TryParseProgress("3/5", completed, total));
    EXPECT_EQ(std::pair(completed, total), std::pair(3, 5));
    // Needs exactly two numbers around one slash: "7 of 9" has no slash, "1/2/3" has one too many
    // and "a/3" has no number in front.
    for (const char* bad : {"", "7 of 9", "1/2/3", "a/3"})
        EXPECT_FALSE(AdaptorListGameboardLevelSource::TryParseProgress(bad, completed, total)) << bad;
}

} // namespace
