/*
 * Checks the tournament event and the bounties from their arithmetic up to what is paid out. The
 * plain tests work on configuration objects alone, while the fixtures drive a running game with
 * text commands and then look at its objects directly. In the tournament, a payout becomes points,
 * points become progress, and progress is consumed by a claim that credits the tiers' awards.
 * Payment and counter animations take time, so those tests check some state right after a call and
 * the rest after a wait.
 */
#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/config/zevod_game_config.h"
#include "game/events/adaptor_bounty_rewards_counter.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/competitive_panel.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "support/debug_build.h"

#include <gtest/gtest.h>

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

std::shared_ptr<Award> CoinsAward(int64_t amount, const std::string& currency = "Coins") {
    auto award = std::make_shared<Award>();
    award->Currency = currency;
    award->Amount = amount;
    return award;
}

// The bounties made here share one id, so a test that looks them up or tells them apart must set
// its own. Each number in the list becomes a separate coin award.
BountyReward Bounty(int target, BountyDifficulty difficulty, std::vector<int64_t> rewards = {}) {
    BountyReward bounty;
    bounty.BountyId = "b";
    bounty.BountyName = "Red Gems";
    bounty.TargetValue = target;
    bounty.BountyDifficulty = difficulty;
    for (const int64_t amount : rewards)
        bounty.Rewards.AddAward(CoinsAward(amount));
    return bounty;
}

/// The shipped tournament, running, with the tiers and mappings of its current definition at hand.
class Tournament : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        Run("set property UNLOCK_competitive-event true");
        // The schedule is asked for its definition only after the event has become valid, since
        // the tests need the definition of the running event.
        Run(R"(until events.Competitive.status == "Valid" within 40)");
        Run("settle");
        schedule = ZevodGameConfig::Instance()->CompetitiveEvent.Current().Shared();
        definition = std::dynamic_pointer_cast<CompetitiveEventDefinition>(schedule->GetCurrentDefinition());
        progress = EventScheduleExtensions::GetProgressionData(schedule.get());
    }

    // An empty result means that the payout earns no points at all, which is different from a
    // mapping that gives 0.
    std::optional<int> Points(PayoutNames payout, int bet, int machines) const {
        return schedule->GetCustomLogic()->TryCalculatePoints(payout, bet, machines);
    }

    // Replaces the tiers in the running event's own definition, so the change takes effect at
    // once. A threshold is what its tier needs on top of the ones before: 10, 20, 30 are reached
    // at 10, 30 and 60. Each tier pays 1000 coins.
    void SetTiers(std::vector<int> thresholds) {
        definition->progressTierAwards.Awards.clear();
        for (const int threshold : thresholds) {
            auto tier = std::make_shared<TieredAward>();
            tier->Threshold = threshold;
            tier->Award.AddAward(CoinsAward(1000));
            definition->progressTierAwards.Awards.push_back(tier);
        }
    }

    // Null when no panel has turned up after the wait, so callers assert on the result before
    // using it.
    Ref<AdaptorCompetitiveEventPanel> Open() {
        Run("menu CompetitivePopup");
        Run("wait 1");
        const auto panels = Scenes::FindComponents<AdaptorCompetitiveEventPanel>();
        return panels.empty() ? nullptr : panels.front();
    }

    static int64_t Coins() { return PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins); }

    std::shared_ptr<CompetitiveEventSchedule> schedule;
    std::shared_ptr<CompetitiveEventDefinition> definition;
    std::shared_ptr<IProgressionEvent> progress;
};

} // namespace

TEST(BountyConfig, DifficultyScalesTargetsAndRewardsInSinglePrecisionHalvesToEven) {
    // Easy takes half, Medium three quarters and Difficult the whole. Halves go to the even
    // neighbour: 5 at Easy is 2.5 and becomes 2, 3 at Easy is 1.5 and becomes 2, and 6 at Medium
    // is 4.5 and becomes 4. A target of 1 at Easy ends up as 0.
    const BountyConfigData config;
    const struct {
        int target;
        BountyDifficulty difficulty;
        int adjusted;
    } targets[] = {{10, BountyDifficulty::Easy, 5},       {10, BountyDifficulty::Medium, 8},
                   {10, BountyDifficulty::Difficult, 10}, {5, BountyDifficulty::Easy, 2},
                   {5, BountyDifficulty::Medium, 4},      {6, BountyDifficulty::Medium, 4},
                   {3, BountyDifficulty::Easy, 2},        {1, BountyDifficulty::Easy, 0}};
    for (const auto& row : targets)
        EXPECT_EQ(config.GetAdjustedTargetValue(Bounty(row.target, row.difficulty)), row.adjusted)
            << row.target << " at " << EnumName(row.difficulty);

    // Awards follow the same factors and rounding: 150 at Medium is 112.5 and becomes 112, and 125
    // at Easy is 62.5 and becomes 62.
    const struct {
        int64_t amount;
        BountyDifficulty difficulty;
        int64_t adjusted;
    } rewards[] = {
        {100, BountyDifficulty::Easy, 50}, {150, BountyDifficulty::Medium, 112}, {125, BountyDifficulty::Easy, 62}};
    for (const auto& row : rewards) {
        const AwardSet scaled = config.GetAdjustedRewards(Bounty(10, row.difficulty, {row.amount}));
        ASSERT_EQ(scaled.Count(), 1);
        EXPECT_EQ(scaled[0]->Amount, row.adjusted) << row.amount;
    }
}

TEST(BountyConfig, OnlyActiveBountiesRotateAndTheWeightedChoiceNeverRepeats) {
    BountyConfigData config;
    for (const char* id : {"a", "b", "c", "d"}) {
        BountyReward bounty = Bounty(10, BountyDifficulty::Medium);
        bounty.BountyId = id;
        bounty.IsActive = std::string(id) != "b";
        config.AvailableBounties.push_back(bounty);
    }
    const auto active = config.GetActiveBounties();
    ASSERT_EQ(active.size(), 3u);
    // The active bounties keep their configured order, so c moves up into the place of the
    // inactive b.
    EXPECT_EQ(active[1].BountyId, "c");
    // The lookup by id also finds inactive bounties. It respects case and returns null for an
    // unknown id.
    EXPECT_EQ(config.GetBountyById("b")->BountyId, "b");
    EXPECT_EQ(config.GetBountyById("B"), nullptr);
    EXPECT_TRUE(config.GetRandomBounties(0).empty());
    // Asking for more than there are gives the three active ones, not repeats to fill up the
    // number.
    EXPECT_EQ(config.GetRandomBounties(5).size(), 3u);
    const auto two = config.GetRandomBounties(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].BountyId, two[1].BountyId);
}

TEST_F(Tournament, PointsAreBetTimesMachinesTimesTheFirstMappingOfThePayout) {
    // Coins map to 2 points here, so 3 * 4 * 2 = 24; Pigs map to 3. Shields have no mapping yet
    // and give no result.
    EXPECT_EQ(Points(PayoutNames::Coins, 3, 4), 24);
    EXPECT_EQ(Points(PayoutNames::Pigs, 1, 1), 3);
    EXPECT_EQ(Points(PayoutNames::Shields, 3, 4), std::nullopt);
    // One mapping goes to the front and one to the back. If the last one counted, the result would
    // be 3 * 4 * 9 = 108.
    definition->PayoutMappings.insert(definition->PayoutMappings.begin(), {PayoutNames::Shields, 0});
    definition->PayoutMappings.push_back({PayoutNames::Shields, 9});
    EXPECT_EQ(Points(PayoutNames::Shields, 3, 4), 0) << "the first mapping counts, also at 0 points";

    // A zero still flies its trophy, with nothing on it, to the button.
    const auto trophies = PayoutEventProcessor::ProcessPayout(PayoutNames::Shields, 3, 4);
    ASSERT_EQ(trophies.size(), 1u);
    EXPECT_EQ(trophies[0].Points, 0);
    EXPECT_TRUE(trophies[0].Target);
    EXPECT_TRUE(trophies[0].Icon);

    // Outside a running event nothing flies.
    schedule->CheatClearEvent();
    EXPECT_TRUE(PayoutEventProcessor::ProcessPayout(PayoutNames::Coins, 3, 4).empty());
    EXPECT_EQ(Points(PayoutNames::Coins, 3, 4), std::nullopt);
}

TEST_F(Tournament, CompletionNeedsEveryTierAndPointsStillCountOnceCompleted) {
    SetTiers({10, 20, 30});
    // 10 + 20 + 30 = 60 is just enough for the last tier.
    progress->AddProgress(*schedule, 60);
    bool needsFinalCollection = false;
    const auto save = std::dynamic_pointer_cast<CompetitiveEventSaveDefinition>(schedule->GetSaveData());
    EXPECT_TRUE(save->IsEventCompleted(definition.get(), needsFinalCollection));
    // The flag tells whether a finished event still has something to collect. Consuming the
    // progress clears it, while the event itself stays completed.
    EXPECT_TRUE(needsFinalCollection);
    save->ConsumeCurrentProgress();
    EXPECT_TRUE(save->IsEventCompleted(definition.get(), needsFinalCollection));
    EXPECT_FALSE(needsFinalCollection);
    // Completion does not stop the payouts: a trophy still flies for further points.
    EXPECT_EQ(PayoutEventProcessor::ProcessPayout(PayoutNames::Coins, 1, 1).size(), 1u);
}

TEST_F(Tournament, ThePanelsBarHasOneEqualSectionPerTierAndAClaimPaysOnce) {
    SetTiers({10, 20, 30});
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = true;
    const Ref<AdaptorCompetitiveEventPanel> panel = Open();
    ASSERT_TRUE(panel);
    progress->AddProgress(*schedule, 20);
    panel->RefreshProgressUI();
    // The bar gives each of the three tiers a third, whatever its threshold. With 20 points the
    // first third is full and the second has 10 of its 20, so the value is 1/3 + 1/6 = 0.5, not 20
    // of 60.
    EXPECT_FLOAT_EQ(panel->CalculateProgressBarValue(), 0.5f);
    const auto& items = panel->challengeEventProgressBar->AwardItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].State, ChallengeEventProgressBar::State::Collectable);
    EXPECT_EQ(items[1].State, ChallengeEventProgressBar::State::Idle);

    const int64_t before = Coins();
    panel->ClaimRewards();
    panel->ClaimRewards(); // A second press while the first pays does nothing.
    // Checked before a frame has run: the claim marks the progress as consumed first and pays
    // afterwards, which keeps the second press from finding anything to claim. All 20 points are
    // marked, though only the tier at 10 pays.
    EXPECT_EQ(progress->GetConsumedProgress(), 20) << "consumed before the first credit";
    Run("wait 2");
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_EQ(panel->GetAwardState(10), ChallengeEventProgressBar::State::Collected);
}

TEST_F(Tournament, AClaimOfSeveralTiersCreditsEachTiersAwardInTurn) {
    // Since thresholds add up, 20 points reach two of the three tiers and leave the third, at 30,
    // unpaid.
    SetTiers({10, 10, 10});
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = true;
    const Ref<AdaptorCompetitiveEventPanel> panel = Open();
    ASSERT_TRUE(panel);
    progress->AddProgress(*schedule, 20);
    panel->RefreshProgressUI();

    std::vector<int64_t> credits;
    Object listener;
    // Only coin credits made by a claim are noted, so other currency events do not disturb the
    // count.
    GlobalEvents::Instance().onCurrencyEvent.Add(&listener, [&](const GlobalEvents::CurrencyEvent& event) {
        if (event.CurrencyType == "Coins" && event.Action == "Claim")
            credits.push_back(event.Amount);
    });
    const int64_t before = Coins();
    panel->ClaimRewards();
    Run("wait 2");
    EXPECT_EQ(credits, (std::vector<int64_t>{1000, 1000})) << "one credit per tier, not one merged";
    EXPECT_EQ(Coins(), before + 2000);
    EXPECT_EQ(progress->GetConsumedProgress(), 20);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = false;
}

class Bounties : public GameTest {};

TEST_F(Bounties, TheCounterQueuesColourEventsDuringAnAnimationAndDropsOtherColours) {
    Run("stage veteran");
    Run(R"(set remote BountyConfig {"AvailableBounties":[{"BountyId":"red","BountyName":"Red Gems","TargetValue":40,"BountyDifficulty":2,"Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":100}]}}]})");
    // Difficult leaves the target at the configured 40, which the completion below depends on. The
    // configuration and this property are set before the start, so that the game comes up with
    // them.
    Run("set property bounty_difficulty_red \"Difficult\"");
    Run("start");
    Run("set property UNLOCK_bounty true");
    Run("until shown BountyBar/Bar within 5");
    const auto counter = GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<AdaptorBountyRewardsCounter>(
        "AdaptorBountyRewardsCounterRef");
    ASSERT_TRUE(counter);
    ASSERT_TRUE(counter->GetCurrentBounty());
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    // The first event counts at once and starts the animation. The next two wait in the queue,
    // which is why the progress still reads 2, and the blue one does not belong to a red bounty.
    // After the wait it is 2 + 3 + 4 = 9.
    manager.TriggerRedBountyEvent(2);
    EXPECT_EQ(counter->GetAnimationState(), AdaptorBountyRewardsCounter::AnimationState::AnimatingProgress);
    manager.TriggerRedBountyEvent(3);
    manager.TriggerRedBountyEvent(4);
    manager.TriggerBlueBountyEvent(5);
    EXPECT_EQ(counter->GetCurrentBountyProgress(), 2);
    Run("wait 2");
    EXPECT_EQ(counter->GetCurrentBountyProgress(), 9);
    EXPECT_EQ(PlayerAccountData::Instance().GetInt("bounty_progress_red"), 9);
    // A save merged another place's 6 into the account: what is gained here adds to them.
    PlayerAccountData::Instance().SetInt("bounty_progress_red", 15);
    manager.TriggerRedBountyEvent(2);
    Run("wait 2");
    // The gain is added to the account's 15, giving 17; adding it to the counter's own 9 would
    // have written 11 and lost the merged progress.
    EXPECT_EQ(PlayerAccountData::Instance().GetInt("bounty_progress_red"), 17);

    // More than is missing completes it; the surplus is lost and the same bounty starts again at 0.
    manager.TriggerRedBountyEvent(100);
    // The progress is capped at the target, and the full bar shows first; only after the animation
    // does it go back to 0.
    EXPECT_EQ(counter->GetCurrentBountyProgress(), 40);
    Run("wait 2");
    EXPECT_EQ(counter->GetCurrentBountyProgress(), 0);
    EXPECT_EQ(counter->GetAnimationState(), AdaptorBountyRewardsCounter::AnimationState::Idle);
}

TEST_F(Tournament, ASpinResultCreditsItsPointsDirectlyOnlyWhileTheEventRuns) {
    SKIP_UNLESS_DEBUG_BUILD();
    const auto logic = schedule->GetCustomLogic();
    // The same sum as for a flying trophy, 3 * 4 * 2 = 24, but credited to the progress without a
    // trophy.
    logic->OnSlotSpinResult({.PayoutType = PayoutNames::Coins, .SlotMachineCount = 4, .BetMultiplier = 3});
    EXPECT_EQ(progress->GetProgress(), 24);
    // Shields have no mapping, so the spin adds nothing and leaves a line in the log instead.
    logic->OnSlotSpinResult({.PayoutType = PayoutNames::Shields, .SlotMachineCount = 4, .BetMultiplier = 3});
    EXPECT_EQ(progress->GetProgress(), 24);
    EXPECT_TRUE(
        Holds(R"(logged "Failed to calculate points from Shields with multiplier 3 and slot machine count 4")"));
    // With the event cleared, the spin is turned away before its points are worked out, as the
    // different log line shows.
    schedule->CheatClearEvent();
    logic->OnSlotSpinResult({.PayoutType = PayoutNames::Coins, .SlotMachineCount = 4, .BetMultiplier = 3});
    EXPECT_TRUE(Holds(R"(logged "Event is not active, skipping points calculation from Coins")"));
}

TEST(BountyConfig, TheWrittenConfigurationCountsItsBounties) {
    BountyConfigData config;
    config.AvailableBounties = {Bounty(10, BountyDifficulty::Easy), Bounty(5, BountyDifficulty::Medium)};
    const Json written = Json::Parse(ToJsonText(config));
    // The test never sets this number; it is worked out from the list when the configuration is
    // written.
    EXPECT_EQ(written["TotalBountyCount"].AsInt(), 2);
}
