#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/event_schedule.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/slots/payout_names.h"
#include "game/slots/slot_round.h"
#include "support/debug_build.h"

#include <gtest/gtest.h>

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

TieredAwards Ladder(std::initializer_list<int> thresholds) {
    TieredAwards tiers;
    for (const int threshold : thresholds) {
        auto tier = std::make_shared<TieredAward>();
        tier->Threshold = threshold;
        tier->Award.Awards.push_back(Award::OfCurrency("Coins", 100));
        tiers.Awards.push_back(tier);
    }
    return tiers;
}

struct Segment {
    float fill;
    bool rollover;
    int display, start;
};

} // namespace

TEST(EventCounterSequence, LeadsTheBarTierByTierFromTheConsumedProgress) {
    const TieredAwards tiers = Ladder({10, 20, 30});
    struct Case {
        int consumed, current;
        std::vector<Segment> expected;
    };
    const std::vector<Case> cases = {
        {0, 15, {{1.0f, true, 10, 0}, {0.25f, false, 5, 10}}},
        // Exactly a tier: the next tier's awards on an empty bar.
        {0, 10, {{1.0f, true, 10, 0}, {0.0f, false, 0, 10}}},
        // Past the last tier: every tier a rollover, nothing after them.
        {0, 75, {{1.0f, true, 10, 0}, {1.0f, true, 20, 10}, {1.0f, true, 30, 30}}},
        // From inside a tier.
        {12, 20, {{0.5f, false, 10, 10}}},
        {5, 5, {}},
        {60, 70, {}},
    };
    for (const Case& test : cases) {
        const auto sequence = AdaptorBaseRewardsCounter::CalculateAnimationSequence(tiers, test.current, test.consumed);
        ASSERT_EQ(sequence.size(), test.expected.size()) << test.consumed << " to " << test.current;
        for (size_t index = 0; index < sequence.size(); ++index) {
            EXPECT_FLOAT_EQ(sequence[index].targetFill, test.expected[index].fill);
            EXPECT_EQ(sequence[index].isRollover, test.expected[index].rollover);
            EXPECT_EQ(sequence[index].displayProgress, test.expected[index].display);
            EXPECT_EQ(sequence[index].startingThreshold, test.expected[index].start);
        }
    }
    // A tier of no points (reported at load) holds no count: the bar passes over it.
    const auto skipping = AdaptorBaseRewardsCounter::CalculateAnimationSequence(Ladder({0, 10}), 5, 0);
    ASSERT_EQ(skipping.size(), 1u);
    EXPECT_EQ(skipping[0].displayProgress, 5);
}

namespace {

/// The game with the shipped shield rush running, its counter on the heads-up display.
class EventCounters : public GameTest {
protected:
    void SetUp() override {
        // The event's start is told only in the console's lines.
        SKIP_UNLESS_DEBUG_BUILD();
        if (Veteran())
            Run("stage veteran");
        Run("start");
        Run("set property UNLOCK_shield-rush true");
        Run(R"(until logged "StartNextEvent completed successfully" within 40)");
        schedule = ZevodGameConfig::Instance()->ShieldRushEvent.Current().Shared();
        counter =
            BoardScene::Manager().GetRegisteredComponent<AdaptorShieldRushRewardsCounter>("ShieldRushEventButton");
    }

    virtual bool Veteran() const { return false; }
    std::string Text() const { return counter->progressBarText->PlainText(); }
    void AddPoints(int amount) {
        EventScheduleExtensions::GetProgressionData(schedule.get())->AddProgress(*schedule, amount);
    }

    std::shared_ptr<ShieldRushEventSchedule> schedule;
    Ref<AdaptorShieldRushRewardsCounter> counter;
};

} // namespace

TEST_F(EventCounters, FillsTierByTierWhenFlyInsArriveAndHoldsTheBoardWhileATierCompletes) {
    ASSERT_TRUE(counter);
    Run("wait 1.5");
    EXPECT_EQ(Text(), "0/5");

    // Tiers of 5 and 15: 7 points complete the first and start the second.
    AddPoints(7);
    counter->OnDooberAnimationStarted();
    EXPECT_TRUE(counter->HasInputLock());
    EXPECT_TRUE(BoardScene::Board()->IsInputLockedForState(InputLockState::ProgressAnimationInProgress));
    counter->OnDooberAnimationCompleted();
    EXPECT_EQ(counter->GetAnimationState(), AdaptorBaseRewardsCounter::AnimationState::AnimatingProgress);
    // The glow slides in for a quarter second; then each of the two segments takes 1.0 s, with the bounce between.
    Run("wait 1.3");
    EXPECT_EQ(Text(), "5/5");
    EXPECT_FLOAT_EQ(counter->progressBarFill->fillAmount, 1.0f);
    Run("wait 0.6");
    EXPECT_EQ(Text(), "0/15");
    EXPECT_TRUE(Run(R"(expect played "SlotsCollectProgressBarComplete")")["ok"].AsBool());
    Run("wait 1.3");
    EXPECT_EQ(counter->GetAnimationState(), AdaptorBaseRewardsCounter::AnimationState::Idle);
    EXPECT_EQ(Text(), "2/15");
    EXPECT_NEAR(counter->progressBarFill->fillAmount, 2.0f / 15.0f, 0.01f);
    EXPECT_FALSE(counter->HasInputLock());
    EXPECT_FALSE(BoardScene::Board()->IsInputLockedForState(InputLockState::ProgressAnimationInProgress));

    // An arrival without a start animates nothing; a lock that nothing releases goes after ten seconds.
    counter->OnDooberAnimationCompleted();
    EXPECT_EQ(counter->GetAnimationState(), AdaptorBaseRewardsCounter::AnimationState::Idle);
    AddPoints(20);
    counter->OnDooberAnimationStarted();
    EXPECT_TRUE(counter->HasInputLock());
    Run("wait 10.5");
    EXPECT_FALSE(counter->HasInputLock());
    EXPECT_FALSE(BoardScene::Board()->IsInputLockedForState(InputLockState::ProgressAnimationInProgress));
}

/// The same for a player past the first payouts, whose rounds pay what they are told.
class VeteranEventCounters : public EventCounters {
protected:
    bool Veteran() const override { return true; }
};

TEST_F(VeteranEventCounters, AShieldsPayoutFillsTheShieldRushByItsBetAndPaysEachTierOnce) {
    Run("set wallet Moves 100");
    Run("settle");
    const int64_t coins = PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins);
    // Tiers of 5 and 15 from 20,000 and 40,000 coins and 10 moves. Bet 3 on four machines: 3 points, not 12.
    PlayerAccountData::Instance().SetForcedPayoutType(EnumName(PayoutNames::Shields));
    SpawnSlotRound(4, 3);
    ASSERT_TRUE(Driver().RunUntil(
        [&] { return EventScheduleExtensions::GetProgressionData(schedule.get())->GetProgress() == 3; }, 20));
    Run("settle");
    Run("wait 2.5");
    EXPECT_EQ(Text(), "3/5");
    EXPECT_NEAR(counter->progressBarFill->fillAmount, 0.6f, 0.01f);

    PlayerAccountData::Instance().SetForcedPayoutType(EnumName(PayoutNames::Shields));
    SpawnSlotRound(1, 3);
    Run("until shown PopupAwardResults within 20");
    Run("settle");
    EXPECT_EQ(Text(), "1/15");
    const auto progress = EventScheduleExtensions::GetProgressionData(schedule.get());
    EXPECT_EQ(progress->GetProgress(), 6);
    EXPECT_EQ(progress->GetConsumedProgress(), 6);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins), coins + 20000) << "the first tier, once";
    Run("wait 2");
    Run("settle");
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins), coins + 20000);
}

TEST_F(VeteranEventCounters, TheEventSymbolFillsTheSlotsCollectByBetAndMachines) {
    Run("set property UNLOCK_slots-collect true");
    Run("set wallet Moves 100");
    Run(R"(until events.SlotsCollect.status == "Valid" within 40)");
    Run("settle");
    const auto slots = ZevodGameConfig::Instance()->SlotsCollectEvent.Current().Shared();
    const auto slotsCounter =
        BoardScene::Manager().GetRegisteredComponent<AdaptorEventRewardsCounter>("GroupProgressBar");
    ASSERT_TRUE(slotsCounter);
    EXPECT_TRUE(BoardScene::Manager().GetEventSlotsCollectSprite()) << "the reels show the event's symbol";

    // Bet 2 on five machines: 10 slots, exactly the first tier, which ends on the next tier's empty bar.
    PlayerAccountData::Instance().SetForcedPayoutType(EnumName(PayoutNames::EventSlotsCollect));
    SpawnSlotRound(5, 2);
    ASSERT_TRUE(Driver().RunUntil(
        [&] { return EventScheduleExtensions::GetProgressionData(slots.get())->GetProgress() == 10; }, 20));
    Run("until shown PopupAwardResults within 20");
    EXPECT_EQ(slotsCounter->progressBarText->PlainText(), "0/30");
    Run("settle");
    EXPECT_EQ(EventScheduleExtensions::GetProgressionData(slots.get())->GetConsumedProgress(), 10);
}
