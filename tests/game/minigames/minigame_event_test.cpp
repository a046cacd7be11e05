/*
 * Covers the minigame event from its pure rules up to the running controller, its rewards popup
 * and the milestone bar. Spent tokens become progress, progress passes running sums of tier
 * thresholds, and reached milestones are queued as pending rewards that are later credited to the
 * wallet. The save definition holds progress, claims and pending rewards, while the controller
 * joins it to the wallet and the schedule. Rewards stay pending until they are credited, and a
 * once-only key for each milestone keeps it from being paid twice. Fixture tests run on the
 * shipped event; the rule tests build small ladders of their own.
 */
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/events/event_manager.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/challenge_event_progress_bar.h"
#include "game/events/panels/minigame_panel.h"
#include "game/game_test.h"
#include "game/menus/button_script.h"
#include "game/minigames/minigames_controller.h"
#include "game/minigames/minigames_prefab_database.h"
#include "support/debug_build.h"
#include "support/frames.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using State = AdaptorCollectableAwardItem::State;

// Builds a Plinko event whose tiers each pay 100 coins per token of their own threshold, so
// Ladder({10, 20}) pays 1,000 and 2,000. Thresholds are the distance from the tier before, not
// totals: the second tier is reached at 30.
MinigameEventDefinition Ladder(std::vector<int> thresholds, float rate = 0.5f) {
    MinigameEventDefinition definition;
    definition.InternalName = "test-minigame";
    definition.MinigameType = MinigameType::Plinko;
    definition.EventCurrency = "PlinkoTokens";
    definition.CurrencyToMovesMultiplier = rate;
    for (const int threshold : thresholds) {
        auto tier = std::make_shared<TieredAward>();
        tier->Threshold = threshold;
        tier->Award.AddAward(Award::OfCurrency("Coins", threshold * 100));
        definition.MilestoneRewards.Awards.push_back(tier);
    }
    return definition;
}

constexpr const char* TogglesOn =
    R"(set remote FeatureToggles {"toggleList":[{"Name":"Minigame1 Toggle","IsEnabled":true},)"
    R"({"Name":"Minigame2 Toggle","IsEnabled":true}]})";

/// A veteran at the board, with the shipped minigame event running: tiers of 10, 15, 25, 35 and 50, reached at 10,
/// 25, 50, 85 and 135.
class MinigameEvent : public GameTest {
protected:
    // The toggles are set before the start. The controller and the schedule are fetched only once
    // the event reports itself active, since the tests use the running event's schedule.
    void SetUp() override {
        Run(TogglesOn);
        Run("stage veteran");
        Run("start");
        Run("until minigameEvent.active == true within 10");
        controller = MinigamesController::Instance();
        schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->MinigameEvent.Current().Shared();
    }

    static int64_t Balance(const char* currency) { return PlayerAccountData::Instance().wallet.Get(currency); }
    static void SetBalance(const char* currency, int64_t amount) {
        PlayerAccountData::Instance().wallet.Replace(currency, amount);
    }
    // Adds up all pending awards of one currency, so a test need not know whether they were merged
    // into one entry. No pending set at all counts as 0.
    int64_t Pending(const std::string& currency) const {
        const auto pending = controller->GetPendingRewards();
        int64_t sum = 0;
        for (const auto& award : pending ? pending->Awards : AwardSet::List())
            sum += award->Currency == currency ? award->Amount : 0;
        return sum;
    }

    Ref<MinigamesController> controller;
    std::shared_ptr<MinigameEventSchedule> schedule;
};

} // namespace

TEST(MinigameEventRules, LeftoverTokensBecomeMovesInSinglePrecisionRoundedHalfToEven) {
    struct Case {
        int leftover;
        float rate;
        int moves;
    };
    // Ties decide these rows: 5 tokens at 0.5 are 2.5 and go down to 2, while 7 are 3.5 and go up
    // to 4 and 3 are 1.5 and go up to 2. Ordinary rounding up of halves would turn the first into
    // 3.
    for (const Case& it :
         std::vector<Case>{{5, 0.5f, 2}, {7, 0.5f, 4}, {3, 0.5f, 2}, {4, 0.5f, 2}, {5, 0, 0}, {9, 1, 9}}) {
        EXPECT_EQ(MinigameSaveDefinition::CalculateMovesForUnusedCurrency(it.leftover, Ladder({10}, it.rate)), it.moves)
            << it.leftover << " at " << it.rate;
    }
}

TEST(MinigameEventRules, TheBarSumsItsThresholdsAndGivesEachMilestoneAnEqualSection) {
    EXPECT_EQ(ChallengeEventProgressBar::CalculateCumulativeThresholds({10, 20, 30, 40, 50}),
              (std::vector<int>{10, 30, 60, 100, 150}));
    // Progress 35, claimed 10: the first collected, the second ready, the rest waiting.
    const std::vector<int> reachedAt = ChallengeEventProgressBar::CalculateCumulativeThresholds({10, 20, 30, 40, 50});
    // The sums are 10, 30, 60, 100 and 150. A sum within the claimed 10 is collected, one within
    // the progress of 35 is collectable, and anything above is idle.
    std::vector<State> states;
    for (int index = 0; index < 5; ++index)
        states.push_back(ChallengeEventProgressBar::CalculateStateForProgress(
            35, 10, ChallengeEventProgressBar::GetThresholdForIndex(index, reachedAt)));
    EXPECT_EQ(states,
              (std::vector<State>{State::Collected, State::Collectable, State::Idle, State::Idle, State::Idle}));
    // Without thresholds every item counts as collected.
    EXPECT_EQ(ChallengeEventProgressBar::CalculateStateForProgress(
                  0, 0, ChallengeEventProgressBar::GetThresholdForIndex(2, {})),
              State::Collected);

    struct Fill {
        std::vector<int> thresholds;
        int progress;
        float fill;
    };
    // Each milestone fills an equal share whatever its threshold. Progress 45 passes the sums 10
    // and 30 and half of the way to 60, so it fills 2.5 of 5 sections, or 0.5; with two tiers of
    // 10, progress 5 is half of one section in two, or 0.25. Progress beyond the last sum stays at
    // 1, and an empty ladder gives 0.
    for (const Fill& it : std::vector<Fill>{{{10, 20, 30, 40, 50}, 45, 0.5f},
                                            {{10, 20, 30, 40, 50}, 150, 1},
                                            {{10, 20, 30, 40, 50}, 400, 1},
                                            {{10, 20, 30, 40, 50}, 0, 0},
                                            {{10, 10}, 5, 0.25f},
                                            {{}, 10, 0}}) {
        EXPECT_FLOAT_EQ(AdaptorMinigamePanel::CalculateFill(Ladder(it.thresholds).MilestoneRewards, it.progress),
                        it.fill)
            << it.progress;
    }
}

// An unknown minigame makes the definition invalid. A ladder of one tier does not: its length is a
// matter for a warning, and Validate still returns true.
TEST(MinigameEventRules, ADefinitionValidatesItsMinigameAndWarnsOfALadderThatIsNotFive) {
    MinigameEventDefinition unknown = Ladder({10, 10, 10, 10, 10});
    unknown.MinigameType = MinigameType::Unknown;
    EXPECT_FALSE(unknown.Validate());
    EXPECT_TRUE(Ladder({10, 10, 10, 10, 10}).Validate());
    EXPECT_TRUE(Ladder({10}).Validate());
    EXPECT_TRUE(Ladder({10}).HasValidMinigame());
    // A result built without rewards carries an empty set, which can be counted without a check.
    EXPECT_EQ(MinigameResultData(MinigameType::Plinko, 3).Rewards.Count(), 0);
}

TEST_F(MinigameEvent, MilestonesAreReachedAtTheSumsOfTheirThresholds) {
    SKIP_UNLESS_DEBUG_BUILD();
    // Tiers 10, 20 and 40 are reached at 10, 30 and 70.
    MinigameSaveDefinition save;
    // The name ties the save to its stored record; the load further down finds the record by using
    // the same one.
    save.Initialize("TestMinigame");
    const MinigameEventDefinition definition = Ladder({10, 20, 40});
    // 25 passes the sum of 10 but not 30. The highest milestone is a count from one, here 1, while
    // unclaimed milestones are listed by index from zero, here 0.
    save.AddCurrency(*schedule, 25);
    save.CheckMilestones(*schedule, &definition);
    EXPECT_EQ(save.GetHighestMilestoneReached(), 1);
    EXPECT_EQ(save.GetUnclaimedMilestones(&definition), (std::vector<int>{0}));
    // Exactly 30 is enough: a milestone is reached when progress equals its sum.
    save.AddCurrency(*schedule, 5);
    save.CheckMilestones(*schedule, &definition);
    EXPECT_EQ(save.GetHighestMilestoneReached(), 2);
    EXPECT_EQ(save.GetUnclaimedMilestones(&definition), (std::vector<int>{0, 1}));
    // 69 is one short of 70, so the count stays at 2 and the single token added below decides the
    // third milestone.
    save.AddCurrency(*schedule, 39);
    save.CheckMilestones(*schedule, &definition);
    EXPECT_EQ(save.GetHighestMilestoneReached(), 2);
    EXPECT_TRUE(Holds("logged \"Milestone: 2, Progress: 30\""));

    // Every milestone reached and one left unclaimed asks for a final collection; none without tiers.
    save.AddCurrency(*schedule, 1);
    save.CheckMilestones(*schedule, &definition);
    // Claims go by index, so 0 and 1 leave the last milestone, index 2, as the one that still
    // needs collecting.
    save.MarkMilestoneClaimed(0);
    save.MarkMilestoneClaimed(1);
    save.MarkAsPlayed(*schedule, 4);
    // An out-parameter that each call below must set afresh; it goes from true to false once the
    // last milestone is claimed, while the event itself stays completed.
    bool needsFinal = false;
    EXPECT_TRUE(save.IsEventCompleted(&definition, needsFinal));
    EXPECT_TRUE(needsFinal);
    save.MarkMilestoneClaimed(2);
    // Claiming the same milestone twice keeps one entry in the claimed list.
    save.MarkMilestoneClaimed(2);
    EXPECT_EQ(save.GetClaimedMilestones(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(save.IsEventCompleted(&definition, needsFinal));
    EXPECT_FALSE(needsFinal);
    // A ladder without tiers has nothing to collect, so the event counts as completed and asks for
    // no final collection.
    const MinigameEventDefinition bare = Ladder({});
    EXPECT_TRUE(save.IsEventCompleted(&bare, needsFinal));
    EXPECT_FALSE(needsFinal);
    // With every milestone claimed there is nothing to collect automatically. The awards still
    // come back as an empty set and not as null.
    EXPECT_FALSE(save.NeedsAutoCollect(&definition));
    EXPECT_EQ(save.GetPendingAutoAwards(&definition)->Awards.Count(), 0);

    // It all survives a load; a reset keeps only the pending rewards.
    AwardSet earned;
    // Added last, so the record holds progress, claims and pending rewards together when it is
    // loaded.
    earned.AddAward(Award::OfCurrency("Coins", 100));
    save.AddPendingRewards(&earned);
    MinigameSaveDefinition loaded;
    loaded.Initialize("TestMinigame");
    // The test never saves explicitly, so the second object sees only what the calls above stored
    // on their own.
    ASSERT_TRUE(loaded.LoadData());
    EXPECT_EQ(loaded.GetTotalCurrencyCollected(), 70);
    EXPECT_EQ(loaded.GetClaimedMilestones(), (std::vector<int>{0, 1, 2}));
    // A reset also works without a schedule. Progress, claims and completion go, but the 100 coins
    // were earned and not yet paid, so they must outlive the event.
    loaded.Reset(nullptr);
    EXPECT_EQ(loaded.GetTotalCurrencyCollected(), 0);
    EXPECT_FALSE(loaded.HasPlayerCompleted());
    EXPECT_TRUE(loaded.GetClaimedMilestones().empty());
    ASSERT_TRUE(loaded.HasPendingRewards());
    EXPECT_EQ(loaded.GetPendingRewards()->Awards.at(0)->Amount, 100);
}

// Awards merge only when type, currency and item all match, and entries keep the order in which
// they first appeared. Coins go from 1,000 to 1,005 and card.red from 1 to 3, while card.blue gets
// an entry of its own.
TEST_F(MinigameEvent, PendingRewardsMergeByTypeCurrencyAndItemWithoutTouchingTheDefinition) {
    MinigameSaveDefinition save;
    save.Initialize("TestMinigame");
    const MinigameEventDefinition definition = Ladder({10});
    AwardSet first;
    first.AddAwards(definition.MilestoneRewards.Awards.at(0)->Award);
    first.AddAward(std::make_shared<Award>("Item", "card.red", 1));
    AwardSet second;
    second.AddAward(Award::OfCurrency("Coins", 5));
    second.AddAward(std::make_shared<Award>("Item", "card.blue", 1));
    second.AddAward(std::make_shared<Award>("Item", "card.red", 2));
    save.AddPendingRewards(&first);
    save.AddPendingRewards(&second);
    // A null set is accepted and changes nothing.
    save.AddPendingRewards(nullptr);
    const AwardSet& pending = *save.GetPendingRewards();
    ASSERT_EQ(pending.Count(), 3);
    EXPECT_EQ(pending[0]->Amount, 1005);
    EXPECT_EQ(pending[1]->ItemKey, "card.red");
    EXPECT_EQ(pending[1]->Amount, 3);
    EXPECT_EQ(pending[2]->ItemKey, "card.blue");
    // The tier's award must still read 1,000. If the merge added the 5 coins to the shared award
    // object, the event's definition would change for every later payout.
    EXPECT_EQ(definition.MilestoneRewards.Awards.at(0)->Award[0]->Amount, 1000);
    save.ClearPendingRewards();
    EXPECT_FALSE(save.GetPendingRewards());
}

// Spending is all or nothing: a bet of 5 against 4 tokens is refused and leaves both balance and
// progress as they were. A bet of 4 takes the last token and adds 4 to the progress.
TEST_F(MinigameEvent, APlaySpendsItsBetOnlyWhenTheTokensCoverIt) {
    SetBalance("PlinkoTokens", 4);
    EXPECT_FALSE(controller->SpendEventCurrency(5));
    EXPECT_EQ(controller->GetCurrentProgress(), 0);
    EXPECT_EQ(Balance("PlinkoTokens"), 4);
    EXPECT_TRUE(controller->SpendEventCurrency(4));
    EXPECT_EQ(controller->GetCurrentProgress(), 4);
    EXPECT_EQ(Balance("PlinkoTokens"), 0);

    // A game that brings back nothing earns the play rewards; one that brings back its own earns only those.
    // The shipped play rewards are one a slot: four of 100 coins and three of 5 moves.
    controller->RecordMinigameCompletion(4, AwardSet());
    EXPECT_EQ(Pending("Coins"), 400);
    EXPECT_EQ(Pending("Moves"), 15);
    AwardSet own;
    own.AddAward(Award::OfCurrency("Coins", 7));
    // This result arrives through the game event and not by a direct call. Only its own 7 coins
    // are added, giving 407; moves staying at 15 shows that the play rewards were not given on
    // top.
    GameEvents::Instance().onMinigameEnded.Invoke(MinigameResultData(MinigameType::Plinko, 2, own));
    EXPECT_EQ(Pending("Coins"), 407);
    EXPECT_EQ(Pending("Moves"), 15);
    // Completed after a play although only 4 tokens were spent, short of the first milestone at
    // 10: completion here does not depend on reaching the ladder's end.
    EXPECT_TRUE(controller->IsMinigameEventCompleted());
}

// Queueing moves every reached milestone's reward into the pending set and marks it claimed in the
// same call. A milestone can then neither be queued again nor offered again.
TEST_F(MinigameEvent, ReachedMilestonesAreQueuedTogetherAndClaimedOnce) {
    SKIP_UNLESS_DEBUG_BUILD();
    SetBalance("PlinkoTokens", 30);
    // 25 tokens land exactly on the second sum, 10 + 15, so two milestones are reached, indices 0
    // and 1.
    ASSERT_TRUE(controller->SpendEventCurrency(25));
    EXPECT_EQ(controller->GetHighestMilestoneReached(), 2);
    EXPECT_EQ(controller->GetUnclaimedMilestones(), (std::vector<int>{0, 1}));
    // Index 1 is reached and unclaimed. Index 2 is not reached yet and index 7 lies outside the
    // ladder; both are refused.
    EXPECT_TRUE(controller->CanClaimMilestone(1));
    EXPECT_FALSE(controller->CanClaimMilestone(2));
    EXPECT_FALSE(controller->CanClaimMilestone(7));
    // This is the tier's own threshold of 15 and not the sum of 25 at which it is reached. An
    // index outside the ladder gives 0 here, and a null reward below.
    EXPECT_EQ(controller->GetRequiredProgressForMilestone(1), 15);
    EXPECT_EQ(controller->GetRequiredProgressForMilestone(-1), 0);
    EXPECT_FALSE(controller->GetMilestoneReward(5));
    ASSERT_TRUE(controller->ClaimMilestoneReward(1));
    EXPECT_FALSE(controller->IsMilestoneClaimed(1)); // The panel claims it.

    controller->QueueUnclaimedMilestoneRewards();
    // The second call finds both milestones claimed and adds nothing, so the totals below are
    // those of one queueing.
    controller->QueueUnclaimedMilestoneRewards();
    EXPECT_EQ(controller->GetClaimedMilestones(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Pending("Coins"), 50000);
    EXPECT_EQ(Pending("Moves"), 5);
    EXPECT_FALSE(controller->HasUnclaimedMilestones());
    // Notes the progress so far as consumed: the whole 25, since nothing was consumed before.
    controller->ConsumeCurrentProgress();
    EXPECT_EQ(controller->GetConsumedProgress(), 25);
    EXPECT_TRUE(Holds("logged \"Amount: 25, Total: 25\""));
}

// With the popup the credit waits until the player has collected and the popup has gone. Without
// it the grant credits the wallet before it returns.
TEST_F(MinigameEvent, PendingRewardsArePaidOnceAsTheirPopupDepartsOrAtOnceWithoutIt) {
    SetBalance("Coins", 0);
    AwardSet earned;
    earned.AddAward(Award::OfCurrency("Coins", 300));
    controller->SaveMinigameRewards(earned);
    controller->GrantPendingRewards();
    // A second grant while the first is under way must not pay again: the balance ends at 300 and
    // not 600.
    controller->GrantPendingRewards();
    Run("until menus.current == \"PurchaseConfirm\" within 2");
    EXPECT_TRUE(Holds("text PurchaseConfirm/Body/Heading == \"Minigame Rewards\""));
    // The popup is up but nothing is paid yet. The reward stays in the pending set meanwhile, so
    // it is never missing from both places.
    EXPECT_EQ(Balance("Coins"), 0);
    EXPECT_EQ(Pending("Coins"), 300); // Until they are credited.
    Run("wait 1");
    Run("tap Collect");
    Run("until menus.current == \"PopupMainEmpty\" within 3");
    Run("wait 1");
    EXPECT_EQ(Balance("Coins"), 300);
    EXPECT_EQ(Pending("Coins"), 0);

    controller->ShowRewardsPopupAtEnd = false;
    controller->SaveMinigameRewards(earned);
    // No frame runs between this call and the checks, so the payment is immediate: 300 more on top
    // of the 300 from the popup.
    controller->GrantPendingRewards();
    EXPECT_EQ(Balance("Coins"), 600);
    EXPECT_EQ(Pending("Coins"), 0);
}

// Another place that plays the account may claim the same milestone; the merge of the two records brings its once-only
// key here, and then the milestone pays nothing more here, whether the merge comes before its credit or while its popup
// shows it.
TEST_F(MinigameEvent, AMilestoneThatAnotherPlacePaidPaysNothingHere) {
    SKIP_UNLESS_DEBUG_BUILD();
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Builds the key under which a tier's payment is noted, from the event's type, its run and the
    // tier's index. The same tier in another run therefore gets a different key.
    const auto key = [&](int tier) {
        return EventScheduleExtensions::TierOnceKey(schedule->GetMetricsEventTypeID(), schedule->GetRunKey(), tier);
    };
    // Reads a tier's currencies from the event itself, so the expectations hold whatever the
    // shipped amounts are.
    const auto paid = [&](int tier) { return controller->GetMilestoneReward(tier)->CurrenciesPaid(); };
    // 50 tokens cover two spends of 25: one brings the progress to 25, the other to 50, where
    // milestone 2 is reached.
    SetBalance("PlinkoTokens", 50);
    ASSERT_TRUE(controller->SpendEventCurrency(25)); // Milestones 0 and 1.
    controller->QueueUnclaimedMilestoneRewards();
    // The key arrives after milestone 0 has been queued, so the grant has to look for it at the
    // moment of payment; a check at queueing time would miss it.
    ASSERT_TRUE(account.NotePaidOnce(key(0), paid(0))); // The other place's payment, as the merge brings it.

    controller->ShowRewardsPopupAtEnd = false;
    // The staged account already holds coins and moves, so the payment is measured as a
    // difference.
    const int64_t coins = Balance("Coins"), moves = Balance("Moves");
    controller->GrantPendingRewards();
    // Both milestones were pending, but only milestone 1 is credited.
    EXPECT_EQ(Balance("Coins"), coins + paid(1).Get("Coins"));
    EXPECT_EQ(Balance("Moves"), moves + paid(1).Get("Moves"));
    // Paying here notes the key with its amounts as well, which is what lets another record of the
    // account recognise the payment.
    EXPECT_EQ(account.PaidOnce(key(1)), paid(1));
    // Milestone 0 leaves the pending set although it paid nothing; otherwise it would come up
    // again with every later grant.
    EXPECT_EQ(Pending("Coins"), 0);

    // Milestone 2, merged in while its popup is up.
    ASSERT_TRUE(controller->SpendEventCurrency(25));
    controller->QueueUnclaimedMilestoneRewards();
    controller->ShowRewardsPopupAtEnd = true;
    controller->GrantPendingRewards();
    Run("until menus.current == \"PurchaseConfirm\" within 2");
    // The popup already shows the reward, so the key must be checked again when the credit is made
    // and not only when the popup opens.
    ASSERT_TRUE(account.NotePaidOnce(key(2), paid(2)));
    const int64_t before = Balance("Coins");
    Run("wait 1");
    Run("tap Collect");
    Run("until menus.current == \"PopupMainEmpty\" within 3");
    Run("wait 1");
    // Collecting still closes the popup and clears the pending reward, but the balance does not
    // move.
    EXPECT_EQ(Balance("Coins"), before);
    EXPECT_EQ(Pending("Coins"), 0);
    EXPECT_FALSE(controller->HasUnclaimedMilestones());
}

// The controller hears the scheduled events of all kinds and must act only on its own kind, and
// there only on a start or an end. A reset on anything else would wipe progress in the middle of
// an event.
TEST_F(MinigameEvent, OnlyTheStartOrEndOfThisKindResetsTheSave) {
    SetBalance("PlinkoTokens", 7);
    ASSERT_TRUE(controller->SpendEventCurrency(3));
    GlobalEvents& events = GlobalEvents::Instance();
    using Action = GlobalEvents::TimedEventAction;
    // A start of another kind, then a mere progress notice of its own kind: after both, the 3
    // tokens of progress and the 4 tokens left are still there.
    events.onScheduledEventAction.Invoke({"ShieldRushEventDefinition", "2026-03-01", "StartNextEvent", Action::Start});
    events.onScheduledEventAction.Invoke({"MinigameEventDefinition", "2026-03-01", "Test", Action::Progress});
    EXPECT_EQ(controller->GetCurrentProgress(), 3);
    EXPECT_EQ(Balance("PlinkoTokens"), 4);

    // Its own start converts the 4 tokens left (2 moves at 0.5) and clears the progress.
    const int64_t moves = Balance("Moves");
    events.onScheduledEventAction.Invoke({"MinigameEventDefinition", "2026-03-01", "StartNextEvent", Action::Start});
    EXPECT_EQ(controller->GetCurrentProgress(), 0);
    EXPECT_EQ(Balance("PlinkoTokens"), 0);
    EXPECT_EQ(Balance("Moves"), moves + 2);
    EXPECT_TRUE(Holds("logged \"Converting 4 unused minigame currency to 2 moves\""));
}

// A template can be handed out only once it has been loaded. After that it comes from the cache
// until everything is released.
TEST(MinigameTemplates, TemplatesLoadOnceAndUnknownOnesAreSkipped) {
    const Ref<MinigamesPrefabDatabase> database = Assets::Create<MinigamesPrefabDatabase>();
    // Two entries share one kind, and the second names a template that does not exist. The good
    // entry must still be the one that is found after the preload.
    database->_entries = {{MinigameType::Plinko, "MinigameAwardItem"},
                          {MinigameType::Plinko, "NoSuchTemplate"},
                          {MinigameType::Unknown, "NoSuchTemplate"}};
    // Nothing is loaded yet, so there is no template to return, while the reference check looks
    // only at the entries and already succeeds.
    EXPECT_FALSE(database->GetPrefab(MinigameType::Plinko));
    EXPECT_TRUE(database->HasValidPrefabReference(MinigameType::Plinko));
    EXPECT_FALSE(database->HasValidPrefabReference(MinigameType::Unknown));

    Task<> preload = MinigamesPrefabDatabase::PreloadAllPrefabsAsync(database);
    // Loading advances with the frames; five are enough for the preload to finish, bad entries
    // included.
    RunFrames(5);
    ASSERT_TRUE(preload.IsDone());
    const Ref<Template> loaded = database->GetPrefab(MinigameType::Plinko);
    ASSERT_TRUE(loaded);
    Task<Ref<Template>> again = database->LoadPrefabAsync(MinigameType::Plinko);
    ASSERT_TRUE(again.IsDone()); // From the cache, without a frame's wait.
    EXPECT_EQ(again.Result(), loaded);
    Task<Ref<Template>> unknown = database->LoadPrefabAsync(MinigameType::Unknown);
    RunFrames(2);
    // A load that cannot succeed still finishes, with an empty result, so a caller waiting for it
    // is not left hanging.
    ASSERT_TRUE(unknown.IsDone());
    EXPECT_FALSE(unknown.Result());
    // Empties the cache: the same lookup that succeeded above now finds nothing.
    database->ReleaseAllPrefabs();
    EXPECT_FALSE(database->GetPrefab(MinigameType::Plinko));
}

TEST(MinigameTemplates, TheInvokerRaisesExactlyOneSpecialEventOfItsKind) {
    using Special = GameEvents::PlayMinigameSpecialEvent;
    std::vector<Special> raised;
    const Ref<SceneObject> host = SceneObject::Create("Invoker");
    // The handler is bound to the host object, which is held by the test for as long as events are
    // raised.
    GameEvents::Instance().onSpecialMinigameEvent.Add(host.Get(), [&](Special kind) { raised.push_back(kind); });
    const Ref<MinigameEventInvoker> invoker = host->AddComponent<MinigameEventInvoker>();
    invoker->selectedEvent = MinigameEventInvoker::MinigameEventType::Wilds;
    invoker->TriggerSelectedEvent();
    EXPECT_EQ(raised, (std::vector<Special>{Special::Wilds}));
    invoker->selectedEvent = MinigameEventInvoker::MinigameEventType::Random;
    // Random must settle on one concrete event for each trigger. The list is cleared every time,
    // so a draw that raised none or two would fail at once.
    for (int draw = 0; draw < 20; ++draw) {
        raised.clear();
        invoker->TriggerSelectedEvent();
        ASSERT_EQ(raised.size(), 1u);
    }
}

// The bar builds its items from the states it is given and passes on a press only if the item is
// collectable at that moment. Its containers and templates are wired by hand here, and that has to
// be done before Setup.
TEST_F(MinigameEvent, TheMilestoneBarForwardsPressesOfCollectableItemsOnly) {
    const Ref<SceneObject> root = SceneObject::CreateRect("Bar", nullptr);
    const Ref<ChallengeEventProgressBar> bar = root->AddComponent<ChallengeEventProgressBar>();
    bar->_sectionsContainer =
        SceneObject::CreateRect("Sections", root->transform.As<RectTransform>())->transform.As<RectTransform>();
    bar->_bottomRewardsContainer =
        SceneObject::CreateRect("Bottom", root->transform.As<RectTransform>())->transform.As<RectTransform>();
    bar->_finalRewardContainer =
        SceneObject::CreateRect("Final", root->transform.As<RectTransform>())->transform.As<RectTransform>();
    bar->_sectionPrefab = Assets::Load<Template>("DailyObjectiveBarDivider");
    bar->awardItemPrefab = Assets::Load<Template>("MinigameAwardItem");
    std::vector<int> pressed;
    bar->OnCollectRequested.Add(root.Get(), [&](int index) { pressed.push_back(index); });

    const auto coins = Award::OfCurrency("Coins", 10);
    bar->Setup({{coins, State::Collected}, {coins, State::Collectable}, {coins, State::Idle}});
    ASSERT_TRUE(bar->IsValidForUpdate());
    ASSERT_EQ(bar->AwardItemComponents().size(), 3u);
    // The last of the three items goes into the container for the final reward, while all three
    // still count among the bar's items.
    EXPECT_EQ(bar->_finalRewardContainer->Children().size(), 1u);
    // Raises each button's success event directly, so the presses reach the bar whatever the
    // buttons look like. Only index 1, the collectable item, may come through.
    for (const auto& item : bar->AwardItemComponents())
        item->CollectButton->OnSuccess.Invoke();
    EXPECT_EQ(pressed, (std::vector<int>{1}));

    // Progress 30 of 10, 20, 30 with 10 claimed: the last two are ready now.
    pressed.clear();
    // The three tens are separate thresholds that the bar sums to 10, 20 and 30. The claimed 10
    // covers the first, and the progress of 30 reaches the other two.
    bar->UpdateAwardItemStatesWithCumulativeThresholds(30, 10, {10, 10, 10});
    for (const auto& item : bar->AwardItemComponents())
        item->CollectButton->OnSuccess.Invoke();
    EXPECT_EQ(pressed, (std::vector<int>{1, 2}));
    EXPECT_EQ(bar->AwardItems().at(0).State, State::Collected);

    // Once cleared, the bar has no items to update and reports itself as not valid for it.
    bar->ClearRewardContainers();
    EXPECT_FALSE(bar->IsValidForUpdate());
    bar->UpdateAwardItemStates(30, 0, {10}); // Skipped, not a crash.
}
