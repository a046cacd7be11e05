/*
 * Drives the game's subscription database inside a running game and checks which set a claim pays,
 * when the next claim opens and when a subscription ends. The tests grant a subscription by its
 * key, move the shared server clock by hand and then ask the same element again, so days of game
 * time pass without waiting. Some claims go straight to the element and others through the claim
 * panel, in which case the player's wallet shows what was paid. The database, account and clock
 * are singletons, so what one step stores is what the following steps see. One test leaves
 * subscription state aside and measures the layout of the VIP popup.
 */
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/account_adaptors.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/online/server_time.h"
#include "game/store/subscriptions.h"
#include "game/store/subscriptions_panel.h"
#include "game/tutorials/unlockables_database.h"
#include "support/frames.h"

namespace Tarv {
namespace {

/// A subscription in the running game's database, with the clock under the test's hand.
class Subscriptions : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        // Set last, once the game is running, so that nothing done during the start can replace
        // the time the test counts from.
        SetNow(DateTime(2026, 3, 2, 10, 0, 0));
    }

    // Moves the clock that the whole game shares. The exact comparisons below, such as a wait of
    // precisely 24 hours right after a claim, need the time to stay where it was put between two
    // calls.
    static void SetNow(DateTime now) { ServerTime::Instance().SetServerTime(now); }
    static DateTime Now() { return ServerTime::Instance().GetServerTime(); }

    static AwardSet Coins(int64_t amount) { return AwardSet({Award::OfCurrency(CurrencyName("Coins"), amount)}); }

    // Builds a subscription and registers it. The returned pointer shares the object held by the
    // database, so a test can go on setting fields such as tiers or automatic grants afterwards
    // and the database works with them.
    static std::shared_ptr<StoreSubscriptionElement> Add(const std::string& key, SubscriptionDurationType duration,
                                                         AwardIndexStrategyType strategy, int sets) {
        auto subscription = std::make_shared<StoreSubscriptionElement>();
        subscription->SetKey(key);
        subscription->DurationType = duration;
        subscription->DurationInDays = 30;
        subscription->HoursBetweenClaims = 24;
        subscription->AwardIndexStrategy = strategy;
        // Each set pays a different amount, so the coins reveal the set: index 0 pays 100, index 1
        // pays 200, index 2 pays 300. With sets at 0 the list stays empty.
        for (int set = 0; set < sets; ++set)
            subscription->DailyAwards.push_back(Coins(100 * (set + 1)));
        StoreSubscriptionDatabase::Instance()->Add(subscription);
        return subscription;
    }

    /// The index of the set that a claim now pays, after which the claim is recorded; -1 when none is due.
    static int Claim(const StoreSubscriptionElement& subscription) {
        if (!subscription.NeedClaimDailyReward())
            return -1;
        // The index is read before the claim is recorded, because with a sequential strategy the
        // recorded claim is what moves the subscription on to its next set.
        const int index = subscription.GetCurrentAwardIndex();
        subscription.SetAwardClaimed();
        return index;
    }
};

// The pass comes from the game's own data, not from Add. Its claim periods are counted from the
// moment of the grant, not from the last claim, which is what the late claim on day 1 brings out.
TEST_F(Subscriptions, TheVipPassRunsThirtyDaysFromItsGrantAndIsDueOncePerDayOfItsIndex) {
    const auto vip = StoreSubscriptionDatabase::GetSubscription(PlayerAccountData::VIPSubscriptionKey);
    ASSERT_TRUE(vip);
    EXPECT_FALSE(vip->GetRemainingTime());
    EXPECT_FALSE(vip->NeedClaimDailyReward());
    EXPECT_FALSE(PlayerAccountData::Instance().IsVIPSubscriptionActive());

    // The clock stands still here, so this is also the moment of the grant, and all offsets below
    // are measured from it.
    const DateTime start = Now();
    ASSERT_TRUE(StoreSubscriptionDatabase::GrantSubscription(vip->key));
    EXPECT_TRUE(PlayerAccountData::Instance().IsVIPSubscriptionActive());
    EXPECT_EQ(Claim(*vip), 0);
    EXPECT_EQ(Claim(*vip), -1) << "the day's set is paid once";
    EXPECT_EQ(vip->GetTimeUntilNextClaim(), TimeSpan::FromHours(24));

    // Each 24-hour period since the start pays once, and only once, however the claims fall within it.
    const struct {
        TimeSpan sinceStart;
        bool due;
        TimeSpan untilNext;
    } days[] = {
        {TimeSpan::FromHours(23) + TimeSpan::FromMinutes(59), false, TimeSpan::FromMinutes(1)},
        {TimeSpan::FromHours(24), true, TimeSpan::Zero},
        {TimeSpan::FromHours(47), true, TimeSpan::Zero}, // Not claimed on day 1: still due late in it.
    };
    // Nothing is claimed inside the loop, so the rows at 24 and 47 hours both see day 1 still
    // open. At 23:59 the set of day 0 has been paid and one minute is left until the next period.
    for (const auto& day : days) {
        SetNow(start + day.sinceStart);
        EXPECT_EQ(vip->NeedClaimDailyReward(), day.due) << day.sinceStart.TotalHours();
        EXPECT_EQ(vip->GetTimeUntilNextClaim(), day.untilNext) << day.sinceStart.TotalHours();
    }
    // Claimed at hour 47, day 1 pays index 1. The next period still opens at hour 48, one hour
    // later, and not 24 hours after this claim.
    EXPECT_EQ(Claim(*vip), 1);
    SetNow(start + TimeSpan::FromHours(47) + TimeSpan::FromMinutes(59));
    EXPECT_FALSE(vip->NeedClaimDailyReward());
    SetNow(start + TimeSpan::FromHours(48));
    EXPECT_EQ(Claim(*vip), 2);

    // 30 days less 27 days and 21 hours leaves 2 days and 3 hours. With 27 whole days gone and
    // three sets, the index wraps to 27 % 3 = 0. The days between were not claimed, which does not
    // hold the index back.
    SetNow(start + TimeSpan::FromDays(27) + TimeSpan::FromHours(21));
    EXPECT_EQ(vip->GetRemainingTime(), TimeSpan::FromDays(2) + TimeSpan::FromHours(3));
    EXPECT_EQ(vip->GetCurrentAwardSet(), vip->DailyAwards.at(27 % 3));
    SetNow(start + TimeSpan::FromDays(30) - TimeSpan::FromHours(1));
    EXPECT_FALSE(vip->HasExpired());
    // The end is exclusive: an hour before it the pass still runs, and at exactly 30 days it has
    // expired. A new 24-hour period would begin at this same instant, but expiry takes precedence
    // and nothing is due.
    SetNow(start + TimeSpan::FromDays(30));
    EXPECT_TRUE(vip->HasExpired());
    EXPECT_FALSE(vip->NeedClaimDailyReward());
    EXPECT_FALSE(PlayerAccountData::Instance().IsVIPSubscriptionActive());

    // Bought again: its days count from now and a claim is due at once.
    ASSERT_TRUE(StoreSubscriptionDatabase::GrantSubscription(vip->key));
    EXPECT_EQ(vip->GetRemainingTime(), TimeSpan::FromDays(30));
    // The claims recorded during the first run do not block the new one.
    EXPECT_TRUE(vip->NeedClaimDailyReward());
}

TEST_F(Subscriptions, ASequentialSubscriptionPaysItsSetsInTurnOnceEveryPeriod) {
    const auto daily =
        Add("Test_Sequential", SubscriptionDurationType::TimeBetweenClaims, AwardIndexStrategyType::SequentialIndex, 3);
    // This duration type has no end, so the remaining time is the maximum even before the grant,
    // whereas the VIP pass has none until it is granted.
    EXPECT_EQ(daily->GetRemainingTime(), TimeSpan::MaxValue);
    EXPECT_FALSE(daily->GetCurrentAwardSet()) << "no set before it starts";
    StoreSubscriptionDatabase::GrantSubscription(daily->key);

    std::vector<int> paid, stored;
    for (int claim = 0; claim < 5; ++claim) {
        // Claims fall at 10:00 on consecutive days. The second jump goes to 9:59 the next morning,
        // one minute short of 24 hours, where the claim must still be closed.
        SetNow(DateTime(2026, 3, 2 + claim, 10, 0, 0));
        paid.push_back(Claim(*daily));
        stored.push_back(daily->GetLastClaimedIndex());
        SetNow(DateTime(2026, 3, 3 + claim, 9, 59, 0));
        EXPECT_FALSE(daily->NeedClaimDailyReward()) << "claim " << claim;
        EXPECT_EQ(daily->GetTimeUntilNextClaim(), TimeSpan::FromMinutes(1));
    }
    EXPECT_EQ(paid, (std::vector<int>{0, 1, 2, 0, 1}));
    // The stored value is the wrapped index of the set, not a running count: the fourth claim
    // stores 0, not 3.
    EXPECT_EQ(stored, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_FALSE(daily->HasExpired());
}

TEST_F(Subscriptions, AFixedDurationSubscriptionCountsByTimeEvenWhenConfiguredSequentialAndEmptyOnesAreNeverDue) {
    // Has to run before the grant and claims that log this message.
    Run(R"(allow "counts by time instead")");
    const auto mixed =
        Add("Test_Mixed", SubscriptionDurationType::FixedDuration, AwardIndexStrategyType::SequentialIndex, 3);
    StoreSubscriptionDatabase::GrantSubscription(mixed->key);
    const DateTime start = Now();
    EXPECT_EQ(Claim(*mixed), 0);
    // Day 1 passes unclaimed, so the two strategies part here: counting by time gives index 2,
    // while counting claims would give 1.
    SetNow(start + TimeSpan::FromDays(2));
    EXPECT_EQ(Claim(*mixed), 2) << "the set of its day, not of its claim count";
    // The message is logged once, although an index is asked for at both claims.
    EXPECT_TRUE(Holds(R"(logged "counts by time instead" == 1)"));

    const auto empty =
        Add("Test_Empty", SubscriptionDurationType::TimeBetweenClaims, AwardIndexStrategyType::TimeBasedIndex, 0);
    StoreSubscriptionDatabase::GrantSubscription(empty->key);
    EXPECT_FALSE(empty->NeedClaimDailyReward());
    // A wait of zero does not by itself mean that a claim is due: a started subscription without
    // sets reports zero too. NeedClaimDailyReward has to be asked as well.
    EXPECT_EQ(empty->GetTimeUntilNextClaim(), TimeSpan::Zero);
    EXPECT_FALSE(empty->GetCurrentAwardSet());

    Run(R"(allow "subscription not found")");
    EXPECT_FALSE(StoreSubscriptionDatabase::GrantSubscription("Nope"));
    // A failed grant must leave no trace in the account, or an unknown key would look as if it had
    // started.
    EXPECT_FALSE(PlayerAccountData::Instance().PropertyExists("sub_Nope_start"));
}

TEST_F(Subscriptions, TheClaimPanelPaysTheDayAndReachedTiersOnceAndTheUpdateStartsTheTiersAfresh) {
    const auto daily =
        Add("Test_Tiers", SubscriptionDurationType::TimeBetweenClaims, AwardIndexStrategyType::SequentialIndex, 3);
    // The tiers are optional, so the holder has to be created before awards can be pushed into it.
    daily->ProgressTieredAwards.emplace();
    for (const auto& [threshold, coins] : {std::pair(3, 1000), std::pair(4, 5000)}) {
        auto tier = std::make_shared<TieredAward>();
        // A threshold counts the points gathered since the previous tier was paid, not since the
        // start. The tier of 3 is reached at the third claim and uses up 3 points; the tier of 4
        // then needs 4 more and is reached at the seventh, 3 + 4 = 7.
        tier->Threshold = threshold;
        tier->Award = Coins(coins);
        daily->ProgressTieredAwards->Awards.push_back(tier);
    }
    StoreSubscriptionDatabase::GrantSubscription(daily->key);
    const Ref<AdaptorSubscription> panel = SceneObject::Create("Panel")->AddComponent<AdaptorSubscription>();
    panel->ClaimTitle = SerializableLocalizedString("vip.Title");
    panel->SetDynamicData(daily);
    std::vector<std::string> resets;
    GlobalEvents::Instance().onScheduledEventAction.Add(
        panel, [&](const GlobalEvents::TimedEventData& event) { resets.push_back(event.EventName); });

    // Payments are compared as a difference, since the stage's player may already own coins.
    const int64_t coinsBefore = PlayerAccountData::Instance().wallet.Get("Coins");
    int64_t expected = 0;
    for (int claim = 0; claim < 7; ++claim) {
        SetNow(DateTime(2026, 3, 2 + claim, 10, 0, 0));
        panel->ClaimReward();
        panel->ClaimReward(); // A second tap finds nothing due.
        // The third claim adds 300 + 1000. The seventh is back at set 6 % 3 = 0 and adds 100 +
        // 5000. The second tap adds nothing.
        expected += 100 * (claim % 3 + 1) + (claim == 2 ? 1000 : 0) + (claim == 6 ? 5000 : 0);
        RunFrames(2);
        EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins") - coinsBefore, expected) << "claim " << claim;
        // The update leaves the points alone while tiers remain.
        if (claim < 6) {
            // Skipped after the last claim, when all tiers are paid and an update would set the
            // points back to zero. That case is checked separately after the loop.
            StoreSubscriptionDatabase::UpdateSubscriptions();
            EXPECT_EQ(daily->GetProgression(), claim + 1);
        }
    }
    // Holds what the seventh claim paid. The second tap, which paid nothing, has not replaced it
    // with an empty set.
    const auto shown = PersistentData::Instance().Get<AwardSet>("LastPurchaseAwardSet");
    EXPECT_EQ(PersistentData::Instance().Get(AdaptorLastPurchaseAwardSource::TitleKey), "VIP Pass")
        << "the confirmation is headed with the panel's title";
    ASSERT_EQ(shown.Count(), 2) << "the day's set, then the tier's";
    EXPECT_EQ(shown[0]->Amount, 100);
    EXPECT_EQ(shown[1]->Amount, 5000);
    EXPECT_EQ(daily->GetConsumedProgression(), 7);
    // Paying the last tier does not restart the tiers by itself; the points stay at 7 until the
    // next update.
    EXPECT_TRUE(resets.empty());

    StoreSubscriptionDatabase::UpdateSubscriptions();
    EXPECT_EQ(daily->GetProgression(), 0);
    EXPECT_EQ(daily->GetConsumedProgression(), 0);
    EXPECT_EQ(resets, std::vector<std::string>{"ProgressionReset"});
}

TEST_F(Subscriptions, APassPaidWithCoinsIsGrantedByItsTypeWithoutAWarning) {
    std::vector<std::string> warnings;
    // The listener writes to a local vector by reference, so it must be stopped before the test
    // returns. No ASSERT stands between here and StopListening, so an early exit cannot skip that
    // call.
    const int listener = Log::Listen([&](LogLevel level, std::string_view line) {
        if (level >= LogLevel::Warning)
            warnings.emplace_back(line);
    });
    const int64_t coinsBefore = PlayerAccountData::Instance().wallet.Get("Coins");
    AwardSet awards = Coins(500);
    awards.AddAward(std::make_shared<Award>(AwardTypes::Subscription, PlayerAccountData::VIPSubscriptionKey, 1));
    // The task's result is not read; the outcome is judged by the wallet and the pass after two
    // frames.
    Task<bool> grant = awards.GrantCombined({}, "Test", "Test", "");
    (void)grant;
    RunFrames(2);
    Log::StopListening(listener);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins") - coinsBefore, 500);
    EXPECT_TRUE(PlayerAccountData::Instance().IsVIPSubscriptionActive());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(Subscriptions, AnAutomaticGrantWaitsForItsUnlockAndHappensOnlyOnce) {
    const auto daily =
        Add("Test_Auto", SubscriptionDurationType::TimeBetweenClaims, AwardIndexStrategyType::TimeBasedIndex, 1);
    daily->AutoGrantOnStart = true;
    daily->AutoGrantUnlockable = "StoreSubscription_DailyAwards";
    // Locked by hand so that the result does not depend on what the stage has already unlocked.
    UnlockablesDatabase::ManuallyLock(daily->AutoGrantUnlockable);
    StoreSubscriptionDatabase::CheckAutoGrantSubscriptions();
    EXPECT_FALSE(daily->HasSubscriptionStarted());
    // A check held back by the lock must not leave the mark, or the check after unlocking would
    // skip the subscription.
    EXPECT_FALSE(StoreSubscriptionDatabase::HasBeenAutoGranted(daily->key));

    UnlockablesDatabase::ManuallyUnlock(daily->AutoGrantUnlockable);
    StoreSubscriptionDatabase::CheckAutoGrantSubscriptions();
    EXPECT_TRUE(daily->HasSubscriptionStarted());
    EXPECT_TRUE(StoreSubscriptionDatabase::HasBeenAutoGranted(daily->key));

    // Clearing removes the start but keeps the mark of the automatic grant. Once the mark is reset
    // below, the same check grants again, which shows that the mark alone was holding it back.
    daily->ClearSubscription();
    StoreSubscriptionDatabase::CheckAutoGrantSubscriptions();
    EXPECT_FALSE(daily->HasSubscriptionStarted()) << "never auto-granted twice";
    StoreSubscriptionDatabase::CheatResetAutoGrantStatus();
    StoreSubscriptionDatabase::CheckAutoGrantSubscriptions();
    EXPECT_TRUE(daily->HasSubscriptionStarted());
}

TEST_F(Subscriptions, TheVipPopupIsAsTallAsWhatItShows) {
    for (const char* command : {"until purchasing.initialized within 10", "reveal VIPButton", "tap VIPButton",
                                "until shown Unowned/Offer/Buy within 3", "wait 1"})
        Run(command);
    // The frame ends a margin below the lowest of its body's pieces, with no empty stretch between.
    const Json tree = Run("tree");
    std::optional<double> frameBottom;
    double contentBottom = 0;
    for (const Json& piece : tree["objects"].AsArray()) {
        const std::string path = piece["path"].AsString();
        const auto& rect = piece["rect"].AsArray();
        // The second and fourth numbers are the top edge and the height. Vertical positions grow
        // downwards, so the lowest piece is the one with the largest sum.
        const double bottom = rect.at(1).AsDouble() + rect.at(3).AsDouble();
        if (path.ends_with("/VIPPackPopup"))
            frameBottom = bottom;
        else if (path.find("/VIPPackPopup/Body/") != std::string::npos)
            contentBottom = std::max(contentBottom, bottom);
    }
    // An optional tells a frame missing from the tree apart from one whose bottom is 0.
    ASSERT_TRUE(frameBottom);
    EXPECT_GT(*frameBottom, contentBottom);
    // Together with the check above, the gap must lie strictly between 0 and 0.06 * 960 = 57.6.
    EXPECT_LT(*frameBottom - contentBottom, 0.06 * 960) << "an empty stretch under the offer";
}

} // namespace
} // namespace Tarv
