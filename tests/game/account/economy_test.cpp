/*
 * Checks the account's economy: limits on wallet balances, currencies mirrored in the cloud,
 * retries, chargers that work over time, tiered awards and session days, along with number texts
 * and typed persistent data. Tests on the Economy fixture put small configurations over the
 * shipped one and move a test clock instead of waiting, so each expected balance can be worked out
 * by hand.
 */
#include "game/account/account_fixture.h"
#include "game/account/award_visuals.h"
#include "game/account/core_local_save_data.h"
#include "game/account/persistent_data.h"
#include "game/account/vantel_utils.h"
#include "game/config/core_game_config.h"
#include "game/core/global_events.h"
#include "game/core/number_text.h"
#include "services/cloud/economy.h"

using namespace Tarv;

ENUM(TestCurrencies, Gems);

class Economy : public AccountFixture {
protected:
    static void Configure(std::string_view section, std::string_view json) {
        CoreGameConfig::Instance()->ApplyRemoteConfig(section, json);
    }

    // The order matters: the server's time is refreshed from the moved clock before the account
    // updates by it.
    void Pass(TimeSpan span) {
        clock.Advance(span.TotalSeconds());
        ServerTime::Instance().Update();
        Account().Update();
    }
};

TEST_F(Economy, TheWalletKeepsBalancesWithinBounds) {
    // The configuration says "coins" and the wallet "Coins", yet the limit of 100 applies: the
    // names match whatever their case.
    Configure("Currencies", R"({"Configs": [{"Currency": "coins", "Max": 100}]})");
    struct Case {
        const char* currency;
        std::optional<int64_t> held;
        int64_t amount;
        bool allowNegative;
        int64_t expected;
    };
    // Gains stop at the limit, and a balance already above it is pulled down, as 150 + 5 gives
    // 100. Taking 20 from 15 ends at 0 where allowed and otherwise leaves the 15. Moves have no
    // limit here and stop at the largest integer instead of wrapping round.
    for (const Case& it : std::vector<Case>{{"Coins", 90, 30, false, 100},
                                            {"Coins", 150, 5, false, 100},
                                            {"Coins", {}, 250, false, 100},
                                            {"Coins", 15, -20, true, 0},
                                            {"Coins", 15, -20, false, 15},
                                            {"Coins", {}, -20, false, 0},
                                            {"Moves", INT64_MAX - 1, 5, false, INT64_MAX}}) {
        BroadcastingWallet wallet;
        if (it.held)
            wallet.Replace(it.currency, *it.held);
        wallet.Add({it.currency, it.amount}, it.allowNegative, true);
        EXPECT_EQ(wallet.Get(it.currency), it.expected) << it.amount;
    }

    BroadcastingWallet wallet;
    wallet.Add(Wallet{{"Coins", 30}, {"Moves", -4}});
    // Spending 50 of 30 coins ends at 0, while the moves, already below zero, stay at -4.
    wallet.Spend(Wallet{{"Coins", 50}, {"Moves", 1}});
    EXPECT_EQ(wallet.ToString(), "(Coins 0), (Moves -4)");
    // A currency the wallet does not hold cannot be afforded, not even at a price of 0.
    EXPECT_FALSE(wallet.CanAfford("Shields", 0));
}

TEST_F(Economy, OverlappingChangesOfAMirroredCurrencyAllCount) {
    CurrencyManager::Declare<TestCurrencies>({{TestCurrencies::Gems, {"Gems", EconomyType::Economy}}});
    // Dropped so that the next instance is built with Gems declared, before the login uses it.
    CurrencyManager::ForceDestroyIKnowWhatIAmDoing();
    LogIn();
    const auto add = [](int amount) { return Account().AddToWallet(TestCurrencies::Gems, amount, "Test", "Add"); };
    // All three additions start before any is awaited, so their answers may overlap: 10 + 5 + 1 -
    // 3 must still leave 13.
    Await(WhenAll({add(10), add(5), add(1)}));
    Account().Spend("Gems", 3, "Test", "Spend");
    EXPECT_EQ(Account().wallet.Get("Gems"), 13);

    LogInAfresh();
    // The wallet in memory was destroyed, so the 13 now has to come from the cloud's side.
    Await(Account().LoadCloudCurrencies());
    EXPECT_EQ(Account().wallet.Get("Gems"), 13);
}

TEST_F(Economy, RetriesGiveUp) {
    int calls = 0;
    const auto limited = [&]() -> Task<> {
        ++calls;
        throw Services::RateLimitedError(1);
    };
    // The action fails on every call. Here the last error comes out to the caller after three
    // calls; the economy variant below answers false instead.
    EXPECT_EQ(FailureOf(VantelUtils::TryAsync(limited, "Test")), Services::ErrorKind::RateLimited);
    EXPECT_EQ(std::exchange(calls, 0), 3);
    EXPECT_FALSE(Await(VantelUtils::RetryEconomyAction(limited, 15, 3)));
    EXPECT_EQ(calls, 3);
}

TEST_F(Economy, ChargersCatchUpAndStopAtTheirLimit) {
    // Moves and Shields step every two hours and Lives every 60 seconds. The Coins charger has an
    // interval of zero and must add nothing, rather than run without end.
    Configure("Chargers", R"({"Data": [
        {"Currency": "Moves", "AmountPerCharge": 1, "MaxToCharge": 50, "Interval": 1, "IntervalAmount": 2},
        {"Currency": "Shields", "AmountPerCharge": -2, "Interval": 1, "IntervalAmount": 2},
        {"Currency": "Lives", "AmountPerCharge": 2, "MaxToCharge": 5, "Interval": 0, "IntervalAmount": 60},
        {"Currency": "Coins", "AmountPerCharge": 1, "MaxToCharge": 50, "Interval": 0, "IntervalAmount": 0}]})");
    Wallet& wallet = Account().wallet;
    wallet.Add(Wallet{{"Moves", 45}, {"Shields", 5}});
    Account().Init();
    Pass(TimeSpan::Zero);
    // From 0 to 5 lives at 2 a step takes three steps, so 180 seconds.
    EXPECT_NEAR(Account().Chargers.GetSecondsToFull(Account(), "Lives"), 180, 1);

    Pass(TimeSpan(5, 10, 0));
    // Two full steps fit into 5 hours 10 minutes: moves 45 + 2, shields 5 - 4. Lives stop at 5
    // although the third step would reach 6.
    EXPECT_EQ(wallet.ToString(), "(Moves 47), (Shields 1), (Lives 5)");
    EXPECT_EQ(Account().Chargers.GetSecondsToNextCycle("Moves"), 3600);

    wallet.Replace("Moves", 10);
    // Sixty steps would take the moves from 10 to 70, but they stop at 50, and the shields stop at
    // 0.
    Pass(TimeSpan::FromDays(5));
    EXPECT_EQ(wallet.ToString(), "(Moves 50), (Shields 0), (Lives 5)");
    wallet.Replace("Moves", 80);
    EXPECT_EQ(Account().Chargers.GetSecondsToFull(Account(), "Moves"), 0);
}

TEST_F(Economy, TiersAreEarnedOnceAndGrantedAsOneCredit) {
    TieredAwards tiers;
    // Each threshold counts from the end of the tier before, so the tiers complete at 10, 30 and
    // 60 points.
    for (const int threshold : {10, 20, 30}) {
        tiers.Awards.push_back(std::make_shared<TieredAward>());
        tiers.Awards.back()->Threshold = threshold;
        tiers.Awards.back()->Award.AddAward(Award::OfCurrency("Coins", threshold * 100));
    }
    int start = 0;
    // The call also writes where the tier begins: 59 points lie in the third, which starts at 30.
    // At 60 every tier is complete and none is current.
    EXPECT_EQ(tiers.GetCurrentTier(59, start), tiers.Awards[2]);
    EXPECT_EQ(start, 30);
    EXPECT_EQ(tiers.GetCurrentTier(60, start), nullptr);
    EXPECT_EQ(tiers.GetAwards(30, 30)->HighestTierIndex, -1);

    // The first tier was complete at 10 already, so only the second and third pay: 2000 + 3000.
    const AwardSet earned = tiers.GetAwards(10, 60)->Awards;
    const AwardVisualSet shown = AwardVisualSet::From(earned.Collapse());
    EXPECT_EQ(shown.ToString(), "Coins: 5,000");
    EXPECT_TRUE(shown.IsValid());

    std::vector<int64_t> credits;
    GlobalEvents::Instance().onCurrencyEvent.Add(
        Owner::Forever(), [&](const GlobalEvents::CurrencyEvent& event) { credits.push_back(event.Amount); });
    Await(earned.GrantCombined({{"Coins", 3}}, "Test", "Grant"));
    // The extra 3 coins join the 5000 in a single currency event, not one for each award.
    EXPECT_EQ(credits, std::vector<int64_t>{5003});
}

TEST_F(Economy, SessionDaysCountFromThePreviousLaunch) {
    const auto launchAfter = [this](double hours) -> CoreLocalSaveData& {
        Pass(TimeSpan::FromHours(hours));
        // Destroying the instance makes the next access count as a new launch.
        CoreLocalSaveData::ForceDestroyIKnowWhatIAmDoing();
        return CoreLocalSaveData::Instance();
    };
    launchAfter(0);
    EXPECT_EQ(launchAfter(23).CalcAbsoluteDaysSinceLastSessionStart(), 1);
    EXPECT_EQ(launchAfter(23).CalcUnbrokenSessionsDays(), 1);
    // A gap of 23 hours keeps the run of days going, one of 25 breaks it.
    EXPECT_EQ(launchAfter(25).CalcUnbrokenSessionsDays(), 0);
    // 23 + 23 + 25 = 71 hours since the first launch, which is two whole days.
    EXPECT_EQ(CoreLocalSaveData::Instance().CalcDaysSinceInstall(), 2);
}

TEST(NumberText, CompactAndOrdinalForms) {
    EXPECT_EQ(Join(" ", Mapped(std::vector<int64_t>{999, 1500, 100'000, 1'234'567, 20'000'000'000},
                               [](int64_t number) { return FormatCompactNumber(number); })),
              "999 1.5K 100K 1.23M 20B");
    // Zero takes no ending, and 12 and 111 take "th" in spite of their last digits.
    EXPECT_EQ(Join(" ", Mapped(std::vector{0, 1, 3, 4, 12, 22, 111}, &FormatOrdinal)), "0 1st 3rd 4th 12th 22nd 111th");
}

TEST(PersistentData, ValuesAndListenersGoByExactType) {
    struct Listener : Object, IPersistentDataListener<std::string> {
        void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override { heard += node.Data; }
        std::string heard;
    } listener;
    PersistentData& data = PersistentData::Instance();
    data.Subscribe(&listener);
    // Subscribing twice must not double the calls: the text is heard once.
    data.Subscribe(&listener);

    data.Set("key", 5);
    // Without a type, Get asks for a string. The key holds an int, so the answer is empty, and the
    // string listener did not hear that change either.
    EXPECT_EQ(data.Get("key"), "");
    EXPECT_EQ(data.Get<int>("key"), 5);
    data.Set("key", "text");
    EXPECT_EQ(listener.heard, "text");
}
