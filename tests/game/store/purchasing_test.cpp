/*
 * Drives payouts, the product catalogue, rewarded ads, reminders and conversion data through the
 * local services and checks what comes out. A typical test starts the game, sets up a service's
 * answer, calls the component and then runs game time, because ads, retries and analytics finish
 * as time passes. Rewards and callbacks are counted separately, since an ad can grant a reward
 * without completing. The notification test builds two centres one after the other, so that the
 * second meets what the first left behind.
 */
#include "engine/data/content.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/game_test.h"
#include "game/store/local_notifications.h"
#include "game/store/product_catalog.h"
#include "game/store/purchase_manager.h"
#include "game/store/rewarded_ads.h"
#include "services/device/notifications.h"
#include "services/local/cloud/local_ads.h"
#include "services/local/device/local_notifications.h"
#include "services/local/staging.h"
#include "support/debug_build.h"

using namespace Tarv;
using Services::CatalogPayout;
using Services::PayoutType;

namespace {

std::shared_ptr<CatalogPayout> Payout(PayoutType type, std::string subtype, double quantity, std::string data = "") {
    return std::make_shared<CatalogPayout>(CatalogPayout{type, std::move(subtype), quantity, std::move(data)});
}

/// A rewarded-ad feature for the test: it counts its rewards and callbacks.
class CountingRewardedAds : public RewardedAds<CountingRewardedAds> {
public:
    void GrantRewards(const std::string& adTypeName) override { rewards.push_back(adTypeName); }

    std::vector<std::string> rewards;
};
REGISTER_COMPONENT(CountingRewardedAds);

class Purchasing : public GameTest {};

} // namespace

TEST_F(Purchasing, OnlyCurrenciesAndExactSubscriptionsBecomeAwards) {
    // Of eight entries, the null one included, two survive. 2.9 coins are cut to 2, not rounded;
    // the subscription subtype is matched by exact case, so one of the two spellings is dropped;
    // items, resources, an empty currency name and a zero quantity give nothing.
    const AwardSet awards = PayoutConverter::ConvertToAwardSet({
        Payout(PayoutType::Currency, "Coins", 2.9),
        Payout(PayoutType::Other, "subscription", 1, "VIP_Pack_Starter"),
        Payout(PayoutType::Other, "Subscription", 1, "VIP_Pack_Starter"),
        Payout(PayoutType::Item, "Booster", 3),
        Payout(PayoutType::Resource, "Wood", 3),
        Payout(PayoutType::Currency, "", 5),
        Payout(PayoutType::Currency, "Moves", 0),
        nullptr,
    });
    ASSERT_EQ(awards.Count(), 2);
    EXPECT_EQ(awards[0]->Currency, "Coins");
    EXPECT_EQ(awards[0]->Amount, 2);
    EXPECT_TRUE(awards[1]->IsSubscription());
    EXPECT_EQ(awards[1]->ItemKey, "VIP_Pack_Starter");
    EXPECT_EQ(awards[1]->Amount, 1);
    EXPECT_TRUE(awards[1]->SkipVisual);
    EXPECT_EQ(PayoutConverter::ConvertToAwardSet(nullptr).Count(), 0);
}

TEST_F(Purchasing, TheCatalogueIndexesTheLaterOfTwoProductsWithOneSku) {
    Content::Provide("purchasing/catalog.json", R"({"products": [
        {"id": "pack", "defaultDescription": {"title": "First", "description": "one"}, "payouts": []},
        {"id": "pack", "defaultDescription": {"title": "Second", "description": "two"},
         "payouts": [{"type": "Currency", "subtype": "Coins", "quantity": 10, "data": ""}]}]})");
    Run("start");
    ProductCatalogService& catalog = ProductCatalogService::Instance();
    catalog.RefreshCatalog();
    // The raw catalogue keeps both entries, while the index by SKU holds one, so a lookup finds
    // the later title and description.
    EXPECT_EQ(catalog.GetCatalog()->products.size(), 2u);
    EXPECT_EQ(catalog.GetProductInfo("pack"), (std::pair<std::string, std::string>{"Second", "two"}));
    // An unknown SKU is answered with a pair of empty strings here and with a null product below,
    // not with an error.
    EXPECT_EQ(catalog.GetProductInfo("unknown"), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(catalog.GetProduct("unknown"), nullptr);
    EXPECT_EQ(catalog.GetAllProducts().size(), 1u);
}

TEST_F(Purchasing, ANoFillRewardsAndFailsOnceWithoutRetrying) {
    Run("start");
    const Ref<SceneObject> host = SceneObject::Create("Ads");
    const Ref<CountingRewardedAds> ads = host->AddComponent<CountingRewardedAds>();
    Run("wait 0.1");
    int completed = 0, failed = 0;
    // An empty ad type falls back to the name "rewarded" when the reward is granted.
    ads->SetCurrentAdTypeName("");
    ads->LoadRewardedAd([&] { ++completed; }, [&] { ++failed; });
    // Twenty seconds is longer than the 2, 4 and 8 second retry delays together, 14, so a retry
    // that led to a second reward or failure would show in the counts.
    Run("wait 20");
    EXPECT_EQ(ads->rewards, std::vector<std::string>{"rewarded"});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Holds("sent ad_impression"));
}

TEST_F(Purchasing, FailedLoadsRetryWithTheRequestsCallbacksThenGiveUp) {
    Run("allow \"OnRewardedAdLoadFailedEvent\"");
    Run("start");
    const Ref<CountingRewardedAds> ads = SceneObject::Create("Ads")->AddComponent<CountingRewardedAds>();
    Run("wait 0.1");
    Run("fail ads error");
    int failed = 0;
    ads->LoadRewardedAd({}, [&] { ++failed; });
    // The first failure sets the attempt to 1, and the retries at about 2 and 6 seconds fail too,
    // giving 3. The next retry is due near 14 seconds, so at 13 the request is still alive.
    Run("wait 13");
    EXPECT_EQ(ads->retryAttempt, 3);
    EXPECT_EQ(failed, 0) << "still retrying after 2, 4 and 8 seconds";

    Run("wait 10");
    // The retry near 14 seconds fails as well. That fourth failure ends the request and calls the
    // failure callback passed in at the start, once and without a reward.
    EXPECT_EQ(ads->retryAttempt, 4);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(ads->rewards.empty());
    Run("fail ads off");
}

TEST_F(Purchasing, AStagedAdPlaysAsACardThatRewardsWhenWatchedAndCompletesOnClose) {
    Run("start");
    const Ref<CountingRewardedAds> ads = SceneObject::Create("Ads")->AddComponent<CountingRewardedAds>();
    Run("wait 0.1");
    // One staged ad is what lets the load succeed; with none, the request takes the no-fill path
    // tested above.
    Services::Staging::StageRewardedAds(1);
    int completed = 0, failed = 0;
    ads->SetCurrentAdTypeName("extra_moves");
    ads->LoadRewardedAd([&] { ++completed; }, [&] { ++failed; });
    Run("wait 1");
    auto& network = static_cast<Services::LocalAds&>(Services::Ads());
    ASSERT_TRUE(network.Card());
    EXPECT_TRUE(ads->adRunning);
    EXPECT_TRUE(ads->rewards.empty());
    Run("wait 5");
    EXPECT_EQ(ads->rewards, std::vector<std::string>{"extra_moves"});
    EXPECT_EQ(completed, 0) << "it completes when it closes";
    Run("tap Close");
    Run("wait 0.5");
    EXPECT_FALSE(network.Card());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
}

TEST_F(Purchasing, RemindersBelowTheMinimumAreSkippedUnlessForced) {
    Run("start");
    const Ref<AttackMinigameNotification> reminders =
        SceneObject::Create("Reminders")->AddComponent<AttackMinigameNotification>();
    // Reminders due sooner than 30 minutes are left out, which leaves those at 60 and 1440
    // minutes; the last argument, true, forces the one-minute reminder past the same limit.
    reminders->MinimumMinutesForNotification = 30;
    reminders->ScheduleNotifications();
    reminders->ScheduleNotification(1, "Cheat Test", "Test", "One minute test notification.", true);
    std::vector<std::string> titles;
    std::vector<double> minutes;
    for (const auto& notification : Services::Notifications().ScheduledNotifications()) {
        titles.push_back(notification.title);
        minutes.push_back(std::round((notification.fireTime - Clock::UtcNow()).TotalMinutes()));
    }
    EXPECT_EQ(minutes, (std::vector<double>{60, 1440, 1}));
    EXPECT_EQ(titles.back(), "Cheat Test");
    EXPECT_EQ(Services::Notifications().ScheduledNotifications()[0].channelId, "channel_id");
}

TEST_F(Purchasing, OneDueWhileClosedCountsAsOpenedOnlyWhenTheGameStartsFromIt) {
    Driver();
    {
        // The inner scope ends the first centre's life before the clock moves, as when the game
        // closes. Five minutes later the notifications at 1 and 2 minutes are overdue and the one
        // at 100 is still pending.
        Services::LocalNotificationCenter before({}, "");
        const DateTime now = Clock::UtcNow();
        before.SendNotification({.title = "Cheat Test", .fireTime = now + TimeSpan::FromMinutes(1)});
        before.SendNotification({.title = "Jackpot Alert!", .fireTime = now + TimeSpan::FromMinutes(2)});
        before.SendNotification({.title = "Big Wins Await!", .fireTime = now + TimeSpan::FromMinutes(100)});
    }
    Driver().SkipTime(5 * 60);

    // The second argument names the notification the game was started from. Of the two overdue
    // ones, that one is reported as opened and the other is dropped.
    Services::LocalNotificationCenter after({}, "Cheat Test");
    after.RegisterChannel({"channel_id", "Default Channel", "Generic notifications"});
    std::vector<std::string> opened;
    after.notificationReceived.Add(Owner::Forever(), [&](const Services::LocalNotification& notification) {
        opened.push_back(notification.title);
    });
    // The listener was added after construction, so the opened notification has to be delivered on
    // a later step rather than in the constructor.
    Run("wait 0.1");
    EXPECT_EQ(opened, std::vector<std::string>{"Cheat Test"});
    ASSERT_EQ(after.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(after.ScheduledNotifications()[0].title, "Big Wins Await!");
    EXPECT_EQ(after.History().size(), 2u);
    EXPECT_TRUE(after.History()[0].starts_with("opened Cheat Test"));
    EXPECT_TRUE(after.History()[1].starts_with("dropped Jackpot Alert!"));
}

TEST_F(Purchasing, ConversionDataRecordsItsSourceAndFindsAReferralOnlyWithItsFlags) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("start");
    Run("wait 2");
    const Ref<PurchaseManagerIAP> manager = PurchaseManagerIAP::Instance();
    const auto lastAcquisition = [] {
        const auto& activity = Services::Staging::RecentActivity();
        // Reads the activity from its end, so the newest acquisition event is the one returned,
        // not one left by an earlier call.
        for (auto entry = activity.rbegin(); entry != activity.rend(); ++entry) {
            if (entry->channel == Services::Staging::Channel::CloudAnalytics && entry->name == "acquisitionSource")
                return entry->details;
        }
        return Json();
    };

    manager->onConversionDataSuccess(R"({"af_status": "Organic"})");
    Run("wait 0.1");
    EXPECT_EQ(lastAcquisition()["channel"], Json("Organic"));
    EXPECT_EQ(lastAcquisition()["costCurrency"], Json("USD"));
    EXPECT_EQ(lastAcquisition()["cost"], Json(0));
    // A network name becomes the channel, and the cost given as text, 2.7, is cut to 2. The first
    // call gave neither cost nor currency, hence 0 and USD.
    manager->onConversionDataSuccess(R"({"attribution.network": "Ads", "af_cpi": "2.7", "cost_currency": "EUR"})");
    Run("wait 0.1");
    EXPECT_EQ(lastAcquisition()["channel"], Json("Ads"));
    EXPECT_EQ(lastAcquisition()["cost"], Json(2));
    EXPECT_EQ(lastAcquisition()["costCurrency"], Json("EUR"));

    const struct {
        const char* data;
        const char* line;
    } cases[] = {
        {R"({"attribution.network": "Ads", "af_cpi": "2.7", "cost_currency": "EUR"})",
         "User did not download from a referral link."},
        {R"({"af_channel": "referralLink", "referralPlayerId": "x", "is_first_launch": "maybe"})",
         "Referral Player ID or first launch flag not found in conversion data."},
        {R"({"af_channel": "referralLink", "is_first_launch": "true"})",
         "Referral Player ID or first launch flag not found in conversion data."},
        {R"(["not", "an", "object"])", "The conversion data is not an object"},
    };
    for (const auto& [data, line] : cases) {
        // Emptying the log keeps a line of the previous case from satisfying this one, which
        // matters because two neighbouring cases expect the same line.
        DebugLogs::Instance().SetLog("Purchasing", "");
        manager->onConversionDataSuccess(data);
        Run("wait 0.1");
        EXPECT_NE(DebugLogs::Instance().Get("Purchasing").find(line), std::string::npos) << data;
    }
}
