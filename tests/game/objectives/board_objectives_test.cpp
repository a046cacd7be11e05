/*
 * Tests the board's objectives against small databases built as JSON, so that each test knows
 * exactly which goals exist. The fixture swaps such a database into the running ObjectiveManager.
 * Tests then report progress by name, click the collect button of a card and run frames while the
 * card leaves and a refill arrives. Completing an objective moves it to the front of the active
 * list, so an index taken before a report may mean another objective after it. The remaining tests
 * cover what is written to the account and the board save, the goal tiles that report progress,
 * and the shipped categories.
 */
#include "engine/data/serialise.h"
#include "engine/scene/scene_object.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/hub/icons_database.h"
#include "game/hub/object_pools.h"
#include "game/objectives/objective_cards.h"
#include "game/objectives/objective_manager.h"
#include "game/objectives/objectives_databases.h"
#include "services/device/storage.h"
#include "support/frames.h"

using namespace Sorbel3Kit::Scripts::Game::Objectives;

namespace {

/// A category as JSON: each objective is a list of (name, amount) goals paying `coins`.
std::string CategoryJson(const std::string& name, int active,
                         const std::vector<std::vector<std::pair<std::string, int>>>& objectives, int coins = 10) {
    // Builds the text from the inside out: goals, then objectives, then the category. The goal
    // ("Red", 5) becomes {"goalName": "Red", "amount": 5} and, with the default coins, is followed
    // by a reward quantity of 10. Names go in unescaped, so they must not contain quotes. No
    // objectives give an empty list, which is still valid JSON.
    std::vector<std::string> entries;
    for (const auto& goals : objectives) {
        std::vector<std::string> goalTexts;
        for (const auto& [goalName, amount] : goals)
            goalTexts.push_back(R"({"goalName": ")" + goalName + R"(", "amount": )" + ToString(amount) + "}");
        entries.push_back(R"({"goals": [)" + Join(", ", goalTexts) + R"(], "reward": {"quantity": )" + ToString(coins) +
                          "}}");
    }
    return R"({"categoryName": ")" + name + R"(", "numberOfActiveObjectives": )" + ToString(active) +
           R"(, "objectives": [)" + Join(", ", entries) + "]}";
}

class BoardObjectives : public GameTest {
protected:
    // Needs a started game, because the manager is found through its instance. If it is missing,
    // the fatal assertion keeps the test body from running on a null reference.
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        manager = ObjectiveManager::Instance();
        ASSERT_TRUE(manager);
        // So that no introduction of a goal tile's obstacle pauses the game.
        for (const char* kind : {"chocolate", "marshmallow", "ice"})
            Tarv::PlayerAccountData::Instance().SetBool(Format("{0}TileEncountered", kind), true);
    }

    /// Starts over on a database of these categories.
    void StartWith(const std::vector<std::string>& categories) {
        auto database = std::make_unique<ZevodObjectivesDatabase>();
        ReadInto(*database, Json::Parse(R"({"objectiveCategories": [)" + Join(", ", categories) + "]}"),
                 JsonForm::Content);
        // The old objectives are cleared before the database is replaced, and the new start comes
        // last so that it draws from the new categories. Assets takes over ownership of the
        // database; the manager keeps a plain pointer to it. The two frames let the cards settle
        // before a test looks at them.
        manager->ClearInitializedData();
        manager->objectivesDatabase = static_cast<ZevodObjectivesDatabase*>(Assets::Adopt(std::move(database)));
        manager->StartObjectives();
        RunFrames(2);
    }

    // Keeps the manager's order, so comparing the result checks which objectives are active and
    // also their places.
    std::vector<std::string> ActiveGoals() const {
        std::vector<std::string> names;
        for (const auto& objective : manager->ActiveObjectives())
            names.push_back(ObjectiveManager::GetObjectiveName(*objective));
        return names;
    }

    // Finds the card through its objective, not through its place in the column. The index is that
    // of the active list at the moment of the call, so it has to be chosen after any report that
    // reorders the list.
    Ref<ObjectiveUI> Card(int index) const {
        return manager->CardOf(manager->ActiveObjectives().at(index))->GetComponent<ObjectiveUI>();
    }

    // Used as the message of failed child counts, to show which cards were left over.
    std::string CardNames() const {
        std::vector<std::string> names;
        for (int index = 0; index < manager->scrollViewContent->ChildCount(); ++index)
            names.push_back(manager->scrollViewContent->GetChild(index)->sceneObject->name);
        return Join(", ", names);
    }

    /// How many objects of the game scene's pool are handed out now.
    static int Busy(const std::string& tag) {
        // A tag without a usage entry counts as 0, so a pool that was not used yet can still serve
        // as a baseline.
        for (const auto& usage : UniversalObjectPoolingSpawner::Instance()->Usages()) {
            if (usage.tag == tag)
                return usage.busy;
        }
        return 0;
    }

    static std::string CounterText(const Ref<ObjectiveUI>& card) {
        // Reads the first goal's counter, which shows what is left to do: 2 of 5 reads x3 and a
        // finished goal x0.
        return card->goalsContainer->GetChild(0)->sceneObject->GetComponent<GoalUI>()->goalProgressText->PlainText();
    }

    Ref<ObjectiveManager> manager;
};

TEST_F(BoardObjectives, RefillsFollowTheCategoryPathAndAdmitOneIceOrMarshmallowAtATime) {
    // With two places, ice takes the first, marshmallow is passed over because ice is active, and
    // red takes the second.
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 2, {{{"Ice", 3}}, {{"Marshmallow", 3}}, {{"Red", 5}}}),
               CategoryJson(ObjectiveManager::SecondFtueCategoryName, 2, {{{"Blue", 5}}}),
               CategoryJson(ObjectiveManager::NormalCategoryName, 2, {{{"Green", 5}}, {{"Yellow", 5}}})});
    // The marshmallow objective waits while the ice one is active.
    EXPECT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Ice", "Objective: Red"}));
    EXPECT_EQ(manager->CurrentCategoryIndex(), 0);

    // Both done and collected: the first category has only the marshmallow left, then the normal pool follows,
    // never the second tutorial category that stands between them.
    manager->UpdateObjectiveProgress("Candy Types", "Red", 5);
    // The order of the reports decides the order of the cards. Red completes first and moves ahead
    // of ice, then ice completes and moves ahead of red, so the list reads ice, red again and
    // Card(0) is the ice one.
    manager->IncrementGoalByName("ice", 3);
    ASSERT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Ice", "Objective: Red"}));
    Card(0)->OnCollectButtonClicked();
    // Enough frames for the collected card to shrink away and for the refill to follow.
    RunFrames(30);
    EXPECT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Red", "Objective: Marshmallow"}));
    Card(0)->OnCollectButtonClicked();
    RunFrames(30);
    EXPECT_EQ(manager->CurrentCategory()->categoryName, ObjectiveManager::NormalCategoryName);
    EXPECT_EQ(manager->CurrentCategoryIndex(), ObjectiveManager::NormalCategoryIndex);
    // The unfinished marshmallow stays active when the category changes, and the normal category
    // adds its two objectives behind it, so three are active although each category asks for two.
    EXPECT_EQ(ActiveGoals(),
              (std::vector<std::string>{"Objective: Marshmallow", "Objective: Green", "Objective: Yellow"}));
    // Counts the cards in the column as well, which would show a collected card that had not left
    // it.
    EXPECT_EQ(manager->scrollViewContent->ChildCount(), 3) << CardNames();
}

TEST_F(BoardObjectives, ACategoryThatCannotFillItsPlacesSettlesWithWhatItAdmits) {
    // The normal category asks for two places but has two ice objectives, of which one at a time
    // is admitted. The empty category between them has nothing to offer. A refill that insisted on
    // two would never finish.
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 1, {{{"Red", 3}}}),
               CategoryJson(ObjectiveManager::SecondFtueCategoryName, 1, {}),
               CategoryJson(ObjectiveManager::NormalCategoryName, 2, {{{"Ice", 4}}, {{"Ice", 6}}})});
    manager->IncrementGoalByName("Red", 3);
    Card(0)->OnCollectButtonClicked();
    RunFrames(30);
    ASSERT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Ice"}));
    // The last category: collecting recycles, and a refill that still falls short keeps its one card.
    manager->IncrementGoalByName("Ice", 4);
    Card(0)->OnCollectButtonClicked();
    RunFrames(30);
    // Both ice objectives have the same name, so this shows that one of them is active, not which.
    EXPECT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Ice"}));
    EXPECT_TRUE(Holds("logged \"the objectives cannot fill 2 places\""));
    EXPECT_EQ(manager->scrollViewContent->ChildCount(), 1) << CardNames();
}

TEST_F(BoardObjectives, ProgressIsCappedReportsMatchNamesAndLaterCompletionsComeFirst) {
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 3, {{{"Red", 4}}, {{"Blue", 4}}, {{"Red", 2}}})});
    // The objectives are held by reference before any report, because the completions below change
    // their indices.
    const auto first = manager->ActiveObjectives().at(0);
    const auto third = manager->ActiveObjectives().at(2);
    manager->UpdateObjectiveProgress("Candy Types", "red", 9); // names match exactly here
    EXPECT_EQ(first->goals[0]->currentProgress, 0);
    // This report ignores case and reaches each objective with a red goal. The 9 is capped at each
    // goal's own amount: 4 for the first and 2 for the third.
    manager->IncrementGoalByName("RED", 9);
    EXPECT_EQ(first->goals[0]->currentProgress, 4);
    EXPECT_EQ(third->goals[0]->currentProgress, 2);
    // Both red objectives were completed by one report: the later one ends up first, each with one button.
    EXPECT_EQ(manager->ActiveObjectives().at(0), third);
    EXPECT_EQ(manager->ActiveObjectives().at(1), first);
    EXPECT_EQ(manager->CardOf(first)->transform->SiblingIndex(), 1);
    EXPECT_EQ(CounterText(Card(1)), "x0");
    // A report on a finished objective handles it again; its card keeps a single button.
    manager->IncrementGoalByName("red", 1);
    RunFrames(2);
    EXPECT_TRUE(manager->CardOf(first)->GetComponent<ObjectiveUI>()->CollectButton());
    // Counts children by name, because CollectButton() returns a single button and would not
    // reveal a second one.
    int buttons = 0;
    for (int index = 0; index < manager->CardOf(first)->transform->ChildCount(); ++index)
        buttons += manager->CardOf(first)->transform->GetChild(index)->sceneObject->name == "CollectButton";
    EXPECT_EQ(buttons, 1);
}

// AllObjective_ keys are numbered by place in the pool, ActiveObjective_ keys by place in the
// active list, each holding the index of its objective in the pool. Green is at pool place 1 and
// moves to the front when done, so active place 0 holds 1 and active place 1 holds 0.
TEST_F(BoardObjectives, TheAccountHoldsEachPlaceOfThePoolAndFollowsProgressAndOrder) {
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 2, {{{"Red", 4}, {"Blue", 4}}, {{"Green", 2}}})});
    const Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    const auto holds = [&](const std::vector<std::pair<std::string, int>>& values) {
        // The default of -7 is a value that none of the expectations use, so a key that was not
        // written fails instead of passing as 0.
        for (const auto& [name, value] : values)
            EXPECT_EQ(account.TryGetInt(name, -7), value) << name;
    };
    // A completion writes them all; the objective done comes first among the active ones.
    manager->IncrementGoalByName("Green", 2);
    holds({{"AllObjectivesCount", 2},
           {"AllObjective_0_GoalCount", 2},
           {"AllObjective_0_Goal_0_Progress", 0},
           {"AllObjective_0_Goal_1_Progress", 0},
           {"AllObjective_1_GoalCount", 1},
           {"AllObjective_1_Goal_0_Amount", 2},
           {"AllObjective_1_Goal_0_Progress", 2},
           {"ActiveObjectivesCount", 2},
           {"ActiveObjective_0_Index", 1},
           {"ActiveObjective_1_Index", 0}});
    EXPECT_EQ(account.TryGetString("AllObjective_1_Goal_0_Name", ""), "Green");
    EXPECT_EQ(account.TryGetString("AllObjective_0_Goal_1_Name", ""), "Blue");
    EXPECT_EQ(account.TryGetString("AllObjective_0_Goal_1_Category", ""), "Candy Types");
    // Progress elsewhere shows with the next report on the finished objective.
    manager->IncrementGoalByName("Blue", 1);
    // Green is already at 2 of 2, so this report adds no progress to it; it is here to make the
    // account take up the blue goal's 1.
    manager->IncrementGoalByName("Green", 1);
    holds({{"AllObjective_0_Goal_1_Progress", 1}, {"AllObjective_0_Goal_0_Progress", 0}});
}

TEST_F(BoardObjectives, ACollectPaysOnceCountsAndReportsEachGoalAndBringsTheNextCardIn) {
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 1, {{{"Red", 12}, {"Blue", 2}}, {{"Green", 3}}}, 25)});
    // The counters are set after the first start, so the objectives are cleared and started again
    // to count from them. The new card raises created from 36 to 37, and the collect raises
    // completed from 19 to 20.
    Services::Prefs().SetInt("TotalLifetimeObjectivesCreatedCount", 36);
    Services::Prefs().SetInt("TotalLifetimeObjectivesCompletedCount", 19);
    manager->ClearInitializedData();
    manager->StartObjectives();
    RunFrames(30);
    std::vector<std::string> sources;
    // The subscription is registered under this object. It is declared after the vector that the
    // callback captures by reference, so it is destroyed before that vector.
    Object listener;
    GlobalEvents::Instance().onUIEvent.Add(&listener, [&](const GlobalEvents::UIEvent& event) {
        if (event.Menu == "Objective" && event.Action == "Collect")
            sources.push_back(event.Source);
    });
    manager->IncrementGoalByName("Red", 12);
    manager->IncrementGoalByName("Blue", 2);
    const Ref<ObjectiveUI> card = Card(0);
    // Kept so that the end of the card can be seen: the reference tests false once the object is
    // destroyed.
    const Ref<SceneObject> cardObject = card->sceneObject;
    EXPECT_EQ(cardObject->transform->LocalScale().x, 1.0f);
    Run("set wallet Coins 1000");
    // Objects of these pools may already be handed out, so the test compares with the count before
    // the click.
    const int missiles = Busy("CoinDooberCollectibleMissile");
    const int coinTexts = Busy("ObjectiveRewardCoinTextDisplay");
    card->OnCollectButtonClicked();
    // The second click comes before any frame has run, while the card still exists. It must pay
    // nothing: 1000 + 25 stays 1025, and the completed counter goes up by one.
    card->OnCollectButtonClicked();
    EXPECT_TRUE(Holds("wallet.Coins == 1025"));
    // One coin text and at most ten coin missiles fly from the button; they credit nothing.
    RunFrames(1);
    EXPECT_EQ(Busy("CoinDooberCollectibleMissile") - missiles, 10);
    EXPECT_EQ(Busy("ObjectiveRewardCoinTextDisplay") - coinTexts, 1);
    // One event per goal, with its name and amount followed by the created and completed counts.
    // Both goals carry the same two counts because they belong to one objective.
    EXPECT_EQ(sources, (std::vector<std::string>{"Red_12_37_20", "Blue_2_37_20"}));
    EXPECT_EQ(Services::Prefs().GetInt("TotalLifetimeObjectivesCompletedCount"), 20);
    // The card shrinks away by itself; the next objective's card then grows in.
    RunFrames(12);
    EXPECT_TRUE(cardObject);
    // Thirteen frames after the click the card is still there but already smaller; thirty more and
    // it is gone.
    EXPECT_LT(cardObject->transform->LocalScale().x, 1.0f);
    RunFrames(30);
    EXPECT_FALSE(cardObject);
    EXPECT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Green"}));
    EXPECT_TRUE(manager->CardOf(manager->ActiveObjectives().at(0)));
    // Read again after the missiles have had time to fly, since a credit on landing would pay the
    // reward twice.
    EXPECT_TRUE(Holds("wallet.Coins == 1025"));
}

// The payment is made at the click, but the next card depends on the exit coming to its end. An
// exit that stopped for good with its hidden column would leave a dead card and an objective place
// that is not refilled.
TEST_F(BoardObjectives, ACardHiddenDuringItsExitStillGoesAndBringsTheNextCardIn) {
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 1, {{{"Red", 3}}, {{"Green", 3}}}, 25)});
    manager->IncrementGoalByName("Red", 3);
    const Ref<SceneObject> cardObject = Card(0)->sceneObject;
    Run("set wallet Coins 1000");
    Card(0)->OnCollectButtonClicked();
    // Three frames are enough to start the shrink and too few to finish it, so the column is
    // hidden with the exit under way.
    RunFrames(3);
    // The column is hidden in the middle of the shrink, and shown again later.
    manager->scrollViewContent->sceneObject->SetActive(false);
    RunFrames(30);
    manager->scrollViewContent->sceneObject->SetActive(true);
    RunFrames(30);
    EXPECT_FALSE(cardObject);
    EXPECT_EQ(ActiveGoals(), (std::vector<std::string>{"Objective: Green"}));
    ASSERT_TRUE(manager->CardOf(manager->ActiveObjectives().at(0)));
    // One card means that the old one was removed and that the refill did not happen twice.
    EXPECT_EQ(manager->scrollViewContent->ChildCount(), 1) << CardNames();
    EXPECT_TRUE(Holds("wallet.Coins == 1025"));
}

TEST_F(BoardObjectives, TheBoardSaveKeepsOneRecordForAnActiveObjectiveAndAnUnknownCategoryFallsBack) {
    // The unused category fills position 1, so that the normal one sits at the index the manager
    // expects for it.
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 1, {{{"Red", 5}}, {{"Blue", 5}}}),
               CategoryJson("unused", 1, {}), CategoryJson(ObjectiveManager::NormalCategoryName, 1, {{{"Green", 5}}})});
    // This property switches the saving of objectives; with it off, the save state is null, as the
    // end of the test checks.
    Run("set property objectives true");
    manager->IncrementGoalByName("Red", 2);
    Json saved = manager->GetSaveStateJson();
    ASSERT_FALSE(saved.IsNull());
    manager->ApplySaveState(saved);
    RunFrames(2);
    ASSERT_EQ(manager->ActiveObjectives().size(), 1u);
    // The restored active objective must be the pool's own record and not a second copy, or
    // progress would go to one and be read from the other.
    EXPECT_EQ(manager->ActiveObjectives()[0], manager->AllObjectives()[0]);
    EXPECT_EQ(manager->ActiveObjectives()[0]->goals[0]->currentProgress, 2);
    EXPECT_EQ(CounterText(Card(0)), "x3");

    // The save is read back into its struct so that one field can be altered. With a category name
    // that no database entry has, the manager logs it and goes on with the normal category.
    auto state = FromJson<ObjectiveManagerSaveState>(saved, JsonForm::Tagged);
    state.CurrentCategoryName = "gone";
    Run("allow \"is unknown\"");
    manager->ApplySaveState(state);
    EXPECT_EQ(manager->CurrentCategory()->categoryName, ObjectiveManager::NormalCategoryName);
    EXPECT_EQ(manager->CurrentCategoryIndex(), ObjectiveManager::NormalCategoryIndex);

    Run("set property objectives false");
    EXPECT_TRUE(manager->GetSaveStateJson().IsNull());
}

// A report on a board with an objective complete saves the board only when it completes something new: what the file
// must hold by the end of the frame is each completion and each collect.
TEST_F(BoardObjectives, TheBoardSaveHoldsEveryCompletionAndCollectByTheEndOfItsFrame) {
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 2, {{{"Red", 2}}, {{"Blue", 5}}, {{"Green", 3}}})});
    Run("set property objectives true");
    // Reads the file anew at each call and dumps only the manager's section, so it compares as
    // text with the state in memory. A missing file is read as an empty object.
    const auto saved = [] {
        const Json file = Json::Parse(Services::Files().Read("game_save.json").value_or("{}"));
        return file["ObjectiveManagerSaveState"].Dump();
    };
    const auto red = manager->ActiveObjectives().at(0);
    const auto blue = manager->ActiveObjectives().at(1);

    manager->IncrementGoalByName("Red", 2);
    RunFrames(1);
    EXPECT_EQ(saved(), manager->GetSaveStateJson().Dump());
    // Blue rises to 3 of 5 while red, already complete, is reported again. None of these reports
    // completes anything new, so the file is not compared here; it may lag behind.
    for (int report = 0; report < 3; ++report) {
        manager->IncrementGoalByName("Blue", 1);
        manager->IncrementGoalByName("Red", 1);
        RunFrames(1);
    }
    // Brings blue from 3 to 5. This completion has to reach the file even though another objective
    // was complete before it.
    manager->IncrementGoalByName("Blue", 2);
    RunFrames(1);
    ASSERT_TRUE(ObjectiveManager::IsObjectiveCompleted(*blue));
    EXPECT_EQ(saved(), manager->GetSaveStateJson().Dump());

    // Blue finished last and is in front, so index 1 is red. The collect takes it off the active
    // list at once, before its card has left, and the save at the end of the frame must already
    // agree.
    Card(1)->OnCollectButtonClicked();
    ASSERT_FALSE(Contains(manager->ActiveObjectives(), red));
    RunFrames(1);
    EXPECT_EQ(saved(), manager->GetSaveStateJson().Dump());
}

// The amount is drawn at random, hence the many draws. A fifth of 10 is 2, which gives 8 to 12. A
// fifth around 30 would give at least 24, above the cap of 15 for ice, so each of those draws ends
// at exactly 15.
TEST_F(BoardObjectives, ResetGoalsDrawWithinAFifthAndCapBlocks) {
    for (int draw = 0; draw < 50; ++draw) {
        Goal goal;
        goal.amount = 10;
        goal.currentProgress = 4;
        ObjectiveManager::ResetGoal(goal);
        EXPECT_GE(goal.activeAmount, 8);
        EXPECT_LE(goal.activeAmount, 12);
        EXPECT_EQ(goal.currentProgress, 0);
        Goal ice;
        ice.goalName = "Ice";
        ice.amount = 30;
        ObjectiveManager::ResetGoal(ice);
        EXPECT_EQ(ice.activeAmount, 15);
    }
}

// A tile set to All or AllColors reports on the slot board too, which here is the board with level
// id 9999. Single types are held back there and reported on other levels. With useEnumArray on,
// the array replaces goalType, so marshmallow is missing from the last list.
TEST_F(BoardObjectives, GoalTilesReportAllTypesAlwaysAndSingleTypesOffTheSlotBoard) {
    using Type = OnDisableGoalCompletion::GoalType;
    const Ref<SceneObject> tile = SceneObject::Create("GoalTile");
    const Ref<OnDisableGoalCompletion> reporter = tile->AddComponent<OnDisableGoalCompletion>();
    reporter->goalType = Type::All;
    EXPECT_EQ(reporter->TypesToReport().size(), 14u);
    reporter->goalType = Type::AllColors;
    EXPECT_EQ(reporter->TypesToReport(),
              (std::vector<Type>{Type::Red, Type::Blue, Type::Green, Type::Orange, Type::Purple, Type::Yellow}));
    reporter->goalType = Type::Marshmallow;
    reporter->useEnumArray = true;
    reporter->goalTypeArray = {Type::Cherry, Type::Ice};
    // Taken by reference, because the test changes the level id of the live board.
    Velvorn::Game::Common::GameBoard& board = *Velvorn::Game::Common::BoardScene::Board();
    ASSERT_EQ(board.levelID, 9999);
    EXPECT_TRUE(reporter->TypesToReport().empty());
    board.levelID = 7;
    EXPECT_EQ(reporter->TypesToReport(), (std::vector<Type>{Type::Cherry, Type::Ice}));

    // Off the slot board a cherry tile counts for a cherry goal when it leaves.
    StartWith({CategoryJson(ObjectiveManager::FirstCategoryName, 1, {{{"Cherry", 3}}})});
    // Deactivating the tile is what sends its report. It reports cherry and ice, and the one
    // active goal is cherry, which goes from 0 to 1 of 3.
    tile->SetActive(false);
    EXPECT_EQ(manager->ActiveObjectives().at(0)->goals[0]->currentProgress, 1);
    // Puts back the level id that the test found.
    board.levelID = 9999;
}

// Needs no running game and therefore no fixture: the assets are loaded directly. A goal missing
// from the list below could not be completed on the slot board, and its card would hold its place
// for good.
TEST(BoardObjectivesContent, TheShippedCategoriesAskOnlyForWhatTheSlotBoardReports) {
    // What the slot board's tiles send to a card when they leave it.
    const std::vector<std::string> reported = {"Red",    "Blue",       "Green",       "Purple", "Yellow",
                                               "Cherry", "Watermelon", "Marshmallow", "Ice",    "Chocolate"};
    const Ref<ZevodObjectivesDatabase> database = Assets::Load<ZevodObjectivesDatabase>("ZevodObjectivesDatabase");
    const Ref<IconsDatabase> icons = Assets::Load<IconsDatabase>("IconsDatabase");
    const auto& categories = database->objectiveCategories;
    // Fatal, because the three lines after it index the categories.
    ASSERT_GE(categories.size(), 3u);
    EXPECT_EQ(categories[0]->categoryName, ObjectiveManager::FirstCategoryName);
    EXPECT_EQ(categories[1]->categoryName, ObjectiveManager::SecondFtueCategoryName);
    EXPECT_EQ(categories[2]->categoryName, ObjectiveManager::NormalCategoryName);
    int mostActive = 0;
    for (const auto& category : categories) {
        SCOPED_TRACE(category->categoryName);
        mostActive = std::max(mostActive, category->numberOfActiveObjectives);
        // A category needs at least as many objectives as places, or its first fill would already
        // fall short.
        EXPECT_GE(Count(category->objectives), category->numberOfActiveObjectives);
        // Counts objectives, not goals: one that asks for both ice and marshmallow adds 1. Since
        // one such objective is admitted at a time, a second in the same category could leave a
        // place empty.
        int blockers = 0;
        for (const auto& objective : category->objectives) {
            EXPECT_GT(objective->reward.quantity, 0);
            bool blocker = false;
            for (const auto& goal : objective->goals) {
                EXPECT_TRUE(Contains(reported, goal->goalName)) << goal->goalName;
                EXPECT_TRUE(icons->GetIconByName(IconsDatabase::Cartoon, goal->goalName)) << goal->goalName;
                blocker = blocker || goal->goalName == "Ice" || goal->goalName == "Marshmallow";
            }
            blockers += blocker;
        }
        EXPECT_LE(blockers, 1);
    }
    // Every card shown at once has a character of its own.
    const Ref<Tarv::ObjectiveCharacterImageDatabase> characters =
        Assets::Load<Tarv::ObjectiveCharacterImageDatabase>("ObjectiveCharacterImageDatabase");
    // One more than the most places, because an unfinished objective can be carried into the next
    // category: two places then show three cards, as in the refill test above.
    EXPECT_GE(Count(characters->Elements), mostActive + 1);
}

} // namespace
