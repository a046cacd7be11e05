/*
 * Runs gameplay tutorial steps against a real board, wallet and account and checks what they
 * change. Steps are made directly or read from JSON by their $type, and those that need the game's
 * runner are wrapped in events of a test category. SetUp appends that category to the live
 * database, AddEvent fills it by taking the last category, and TearDown removes it by name. Wallet
 * values are set through Run commands, with a short wait wherever a result takes time to arrive.
 */
#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "game/account/player_account_data.h"
#include "game/board_test.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/hub/registries.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/board_tutorial_helper.h"
#include "game/tutorials/game_actions.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "game/tutorials/pause_waits.h"
#include "game/tutorials/scene_waits.h"
#include "game/tutorials/state_actions.h"

using namespace Game::Tutorials;

namespace Tarv {

/// Counts its runs.
class CountingTestStep : public ITutorialAction {
public:
    // Counts here and not in Execute, since this is the call the gameplay runner makes when it
    // reaches the step.
    void ExecuteImmediate() override { ++runs; }
    std::optional<TutorialStepWaitingFor> Execute() override { return std::nullopt; }
    int runs = 0;
};

} // namespace Tarv

namespace {

using Tarv::PlayerAccountData;

// The wait steps' JSON spells this name out again, so the two must be changed together.
constexpr const char* Category = "StepsUnderTest";

/// The game's own tutorials, with a category of the test's events that goes again afterwards.
class TutorialSteps : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        manager = GameManagerVavuzZevod3::Instance();
        database = manager->gameplayTutorialsDatabase;
        ASSERT_TRUE(database);
        database->GetTutorialEvent("Control", "none");
        database->GetDatabase()->tutorialCategories.push_back({.categoryName = Category});
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at its assertion, so the database may be null
        // here. The category has to go because the database belongs to the game manager and not to
        // this fixture.
        if (database)
            std::erase_if(database->GetDatabase()->tutorialCategories,
                          [](const TutorialCategory& category) { return category.categoryName == Category; });
        BoardTest::TearDown();
    }

    /// An event of the wait, then a step that tells when the wait is over.
    std::shared_ptr<Tarv::CountingTestStep> AddEvent(const std::string& name, const std::string& waitJson) {
        auto after = std::make_shared<Tarv::CountingTestStep>();
        TutorialEvent tutorialEvent;
        tutorialEvent.eventName = name;
        tutorialEvent.tutorialActions.push_back(
            {.tutorialAction = FromJsonText<std::shared_ptr<Tarv::ITutorialAction>>(waitJson)});
        tutorialEvent.tutorialActions.push_back({.tutorialAction = after});
        database->GetDatabase()->tutorialCategories.back().events.push_back(std::move(tutorialEvent));
        return after;
    }

    Ref<GameManagerVavuzZevod3> manager;
    Ref<GameplayTutorialsDatabase> database;
};

TEST_F(TutorialSteps, AWaitMetAsItStartsEndsItsStepAboutATenthOfASecondLater) {
    // A multiplier above 1 makes the bet wait already met when it starts. It is put back to 1 at
    // the end.
    manager->vavuzScoreKeeper->betMultiplier = 2;
    const std::vector<std::pair<std::string, std::string>> waits = {
        {"bet",
         R"({"$type": "Tarv.WaitForBetButtonPressed", "_pauseCategory": "StepsUnderTest", "_pauseStep": "bet"})"},
        {"popups", R"({"$type": "Tarv.WaitForNoPopupsActive", "_category": "StepsUnderTest", "_step": "popups"})"},
        {"idle-keeper", R"({"$type": "Tarv.WaitForVavuzScoreKeeperProcessCompleted", "_pauseCategory": "StepsUnderTest",
                            "_pauseStep": "idle-keeper"})"},
        {"moves", R"({"$type": "Tarv.WaitForMovesGreaterThanZero", "_category": "StepsUnderTest", "_step": "moves"})"},
    };
    for (const auto& [name, json] : waits) {
        SCOPED_TRACE(name);
        const auto after = AddEvent(name, json);
        manager->StartGameplayTutorialHelperMethod(Category, name, true, 0);
        // The two looks fall 0.04 and about 0.24 seconds after the start, on either side of the
        // expected tenth of a second. Even a wait that is met at once must not let the next step
        // run straight away.
        Run("wait 0.04");
        EXPECT_EQ(after->runs, 0) << "the gate that the runner raised holds until the second release";
        Run("wait 0.2");
        EXPECT_EQ(after->runs, 1);
    }
    manager->vavuzScoreKeeper->betMultiplier = 1;
}

TEST_F(TutorialSteps, ACountedMatchWaitCountsEachMatchAndLeavesTheOtherListenersAlone) {
    // The game has listeners of its own on this event, so the test compares against their number
    // instead of zero.
    const int others = manager->onZevodMade.ListenerCount();
    auto counter = FromJsonText<std::shared_ptr<Tarv::ITutorialAction>>(
        R"({"$type": "Tarv.WaitForZevodWithCounter", "requiredZevodCount": 3})");
    auto& wait = dynamic_cast<Tarv::WaitForZevodWithCounter&>(*counter);
    wait.ExecuteImmediate();
    wait.ExecuteImmediate(); // Started again: still one listener of its own.
    EXPECT_EQ(manager->onZevodMade.ListenerCount(), others + 1);
    for (int made = 1; made <= 3; ++made) {
        EXPECT_FALSE(wait.HasZevodBeenMade());
        manager->onZevodMade.Invoke();
        EXPECT_TRUE(Holds(Format("logged \"ZevodMade event received. Current match count: {0}/3\"", made)));
    }
    EXPECT_TRUE(wait.HasZevodBeenMade());
    // With the third match the wait takes away its own listener and no other. Matches one and two
    // leave it unfinished, as the check at the top of the loop shows.
    EXPECT_EQ(manager->onZevodMade.ListenerCount(), others);
}

TEST_F(TutorialSteps, PlayerInputTakesTheFirstEntryByPriority) {
    const auto modify = [](std::vector<Tarv::ModifyPlayerInput::InputType> types) {
        Tarv::ModifyPlayerInput action;
        action.InputTypesToModify = std::move(types);
        action.ExecuteImmediate();
    };
    using enum Tarv::ModifyPlayerInput::InputType;
    const auto locked = [] { return Board().IsInputLockedForState(Tarv::BQY::InputLockState::TutorialFromDatabase); };
    modify({DisableUISpace, DisableWorldSpace});
    EXPECT_TRUE(locked());
    const Ref<SceneObject> blocker = manager->gameObjectManagerHelper->RaycastBlocker;
    const Ref<Image> image = blocker ? blocker->GetComponent<Image>() : nullptr;
    // Read after the first change and compared after the second, so the comparison shows what
    // EnableAll did by itself. A board without a blocker or image skips it.
    const bool blocking = image && image->raycastTarget;
    modify({EnableAll, DisableUISpace});
    EXPECT_FALSE(locked());
    if (image)
        EXPECT_EQ(image->raycastTarget, blocking) << "EnableAll leaves the interface blocker as it is";
}

TEST_F(TutorialSteps, TheBetRewardBringsMovesUpTo28AndNeverTakesAny) {
    // The reward fills up to 28 instead of adding a fixed number: 20 gains 8, 28 gains nothing,
    // and 35 is not cut back.
    for (const auto& [before, after] : std::vector<std::pair<int, int>>{{20, 28}, {35, 35}, {28, 28}}) {
        Run(Format("set wallet Moves {0}", before));
        Tarv::GivePlayerMovesCurrency().ExecuteImmediate();
        Run("wait 0.1");
        EXPECT_EQ(Moves(), after) << before;
    }
}

TEST_F(TutorialSteps, ARuleOfAnotherTypeThanExpectedChoosesTheDefaultStep) {
    auto next = FromJsonText<std::shared_ptr<Tarv::ITutorialAction>>(
        R"({"$type": "Tarv.GoToNextStepAction", "checkGameplayRule": true, "gameplayRuleKey": "ftue-payouts-1-6",
            "expectedValueType": "Integer"})");
    const auto& action = dynamic_cast<Tarv::GoToNextStepAction&>(*next);
    // The rule's value cannot be read as an integer. The failed cast is logged and answered with
    // false, not thrown, which sends the tutorial to its default step.
    EXPECT_FALSE(action.DoesGameplayRuleZevod());
    EXPECT_TRUE(Holds(R"(logged "Error casting GameplayRule 'ftue-payouts-1-6' to Integer")"));
    // The same rule without an expected type passes, so the refusal above came from the type and
    // not from the rule.
    auto matching = FromJsonText<std::shared_ptr<Tarv::ITutorialAction>>(
        R"({"$type": "Tarv.GoToNextStepAction", "checkGameplayRule": true, "gameplayRuleKey": "ftue-payouts-1-6"})");
    EXPECT_TRUE(dynamic_cast<Tarv::GoToNextStepAction&>(*matching).DoesGameplayRuleZevod());
}

TEST_F(TutorialSteps, TheFirstCasinosLevelUpNeverTakesExperienceAway) {
    struct Case {
        int level, xp, cumulativeXp;
        int expectedCumulativeXp;
    };
    // Brought up to 15 experience; a player who earned more before finishing the first casino keeps every point.
    for (const Case& each : {Case{1, 3, 3, 15}, Case{1, 47, 47, 47}, Case{15, 2, 47, 47}}) {
        Run(Format("set wallet PlayerLevel {0}", each.level));
        Run(Format("set wallet PlayerXP {0}", each.xp));
        Run(Format("set wallet PlayerCommulativeXP {0}", each.cumulativeXp));
        // Cleared for each case, because the action leaves the flag set and the next case has to
        // start as a player who has not finished.
        PlayerAccountData::Instance().SetBool("ftue-first-casino-completed2", false);
        Tarv::CheckPlayerLevelUpAction().ExecuteImmediate();
        Run("wait 0.1");
        EXPECT_TRUE(PlayerAccountData::Instance().GetBool("ftue-first-casino-completed2")) << each.level;
        EXPECT_EQ(PlayerAccountData::Instance().GetPlayerCommulativeXP(), each.expectedCumulativeXp) << each.level;
        EXPECT_GE(PlayerAccountData::Instance().GetPlayerLevel(), each.level);
    }
}

TEST_F(TutorialSteps, TheTutorialMovesTopUpToNineAndNoFurther) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetBool("ftue-first-casino-completed", false);
    account.SetPlayerInputMatchesCount(0);
    const Ref<FTUE_TutorialManagerGameBoardHelper> helper = Board()._ftue_TutorialManagerGameBoardHelper;
    ASSERT_TRUE(helper);
    std::vector<int64_t> announced;
    // Serves as the key under which the callback is added and later removed. The callback refers
    // to the local list of amounts, so it must be taken off before the test returns, and no fatal
    // assertion may come in between.
    Object listener;
    GlobalEvents::Instance().onCurrencyEvent.Add(&listener, [&](const GlobalEvents::CurrencyEvent& change) {
        if (change.CurrencyType == "Moves")
            announced.push_back(change.Amount);
    });
    // One move short of nine, so the top-up and the announced credit are both 1. The second start
    // finds nine and announces nothing, which is why the list still holds a single entry at the
    // end.
    Run("set wallet Moves 8");
    helper->OnGameboardStarted();
    EXPECT_EQ(Moves(), 9);
    EXPECT_TRUE(Holds(R"(logged "Added 1 moves to player's wallet. New total: 9")"));
    EXPECT_EQ(announced, std::vector<int64_t>{1}) << "the top-up is announced as a credit of the moves it gave";
    helper->OnGameboardStarted();
    EXPECT_EQ(Moves(), 9);
    EXPECT_TRUE(Holds(R"(logged "Player already has maximum tutorial moves")"));
    // Without the first board tutorial behind it, nothing is topped up.
    account.SetBool("first-gameboard-started", false);
    Run("set wallet Moves 3");
    helper->OnGameboardStarted();
    EXPECT_EQ(Moves(), 3);
    EXPECT_EQ(announced, std::vector<int64_t>{1}) << "nothing more was credited";
    GlobalEvents::Instance().onCurrencyEvent.RemoveAll(&listener);
}

TEST_F(TutorialSteps, EveryShippedWaitNamesTheEventThatHoldsIt) {
    // Takes its texts by value because it lowers them in place; names that differ only in case
    // count as equal.
    const auto same = [](std::string a, std::string b) {
        std::ranges::transform(a, a.begin(), ::tolower);
        std::ranges::transform(b, b.begin(), ::tolower);
        return a == b;
    };
    const Ref<GameplayTutorialsDatabase> shipped = Assets::Load<GameplayTutorialsDatabase>("GameplayTutorialsDatabase");
    int waits = 0;
    for (const TutorialCategory& category : shipped->tutorialCategories) {
        for (const TutorialEvent& tutorialEvent : category.events) {
            for (const TutorialAction& step : tutorialEvent.tutorialActions) {
                // A step counts as a wait if one of the registered wait kinds recognises it, so a
                // newly registered kind is covered here without a change.
                if (!step.tutorialAction || !std::ranges::any_of(TutorialWaitKind::All(), [&](const auto& kind) {
                        return kind.isKind(*step.tutorialAction);
                    }))
                    continue;
                ++waits;
                // The names are read from the step's JSON, which spares a cast to each wait class.
                // Some waits write _category and _step, others _pauseCategory and _pauseStep; the
                // first form present is used, and a wait with neither yields an empty text.
                const Json fields = Json::Parse(ToJsonText(step.tutorialAction));
                const auto text = [&](const char* a, const char* b) {
                    return fields.Contains(a) ? fields[a].AsString() : fields.Contains(b) ? fields[b].AsString() : "";
                };
                const std::string place = tutorialEvent.eventName + " / " + step.GetActionNameWithIndex();
                EXPECT_TRUE(same(text("_category", "_pauseCategory"), category.categoryName)) << place;
                // An _event field takes precedence over the step name where a wait has one.
                const std::string named =
                    fields.Contains("_event") ? fields["_event"].AsString() : text("_step", "_pauseStep");
                EXPECT_TRUE(same(named, tutorialEvent.eventName)) << place;
            }
        }
    }
    // Guards against passing on nothing: with no waits recognised, the loops above would check no
    // names at all.
    EXPECT_GT(waits, 0);
}

} // namespace
