#include "game/account/account_fixture.h"
#include "game/core/global_events.h"
#include "game/store/progression_utility.h"
#include "playtest/arguments.h"
#include "playtest/ledger.h"

namespace {

using Fields = MetricsFieldsPassthrough;

/// The soak's ledger, over the announcements with which the game pays its rewards.
class LedgerRewards : public AccountFixture {
protected:
    LedgerRewards() { LogIn(); }

    /// The ledger's complaint, or an empty text when the wallet and the grants are as announced.
    static std::string Complaint(const Playtest::Ledger& ledger) {
        try {
            ledger.Check();
            return "";
        } catch (const Playtest::Failure& failure) {
            return failure.what();
        }
    }
};

/// A reward as its credit announces it: where it comes from, and the fields that name it.
struct Reward {
    const char* key; ///< What the ledger names it by, before the currency.
    const char* context;
    const char* action;
    Fields first;
    Fields next;                      ///< The same kind of reward, earned anew.
    const char* batch = "";           ///< A fixed batch; empty for a new one with each payment.
    const char* nextAction = nullptr; ///< For a reward that its action names.
};

TEST_F(LedgerRewards, ARewardThatItsCreditNamesIsPaidOnceAndTheNextOneIsNew) {
    const std::vector<Reward> rewards = {
        {"chapter reward Level_3",
         "FirstClear",
         "Deposit",
         {{"Chapter", "Level_3"}},
         {{"Chapter", "Level_4"}},
         "ChapterRewardPaid_Level_3"},
        {"area reward VoreDadozi",
         "metricsContext",
         "metricsAction",
         {{"Area", "VoreDadozi"}},
         {{"Area", "DuvuvoZezevi"}}},
        {"objective spin_10 of weekly day 0 in the week of 2026-12-28",
         "DailyObjectives",
         "ObjectiveReward",
         {{"Objective", "spin_10"}, {"Schedule", "weekly"}, {"SubPeriod", "0"}, {"Week", "2026-12-28"}},
         {{"Objective", "spin_10"}, {"Schedule", "weekly"}, {"SubPeriod", "1"}, {"Week", "2026-12-28"}}},
        {"objectives tier 0 of weekly in the week of 2026-12-28",
         "DailyObjectives",
         "ProgressReward",
         {{"Schedule", "weekly"}, {"Week", "2026-12-28"}, {"Tier", "0"}},
         {{"Schedule", "weekly"}, {"Week", "2027-01-04"}, {"Tier", "0"}}},
        {"daily day 0 after the claim of 0",
         "DailyReward",
         "Claimed",
         {{"Subscription", "daily"}, {"Day", "0"}, {"After", "0"}},
         {{"Subscription", "daily"}, {"Day", "1"}, {"After", "639000000000000000"}}},
        {"vip day 2 after the claim of 639000000000000000",
         "ClaimSubscriptionDay",
         "vip",
         {{"Subscription", "vip"}, {"Day", "2"}, {"After", "639000000000000000"}},
         {{"Subscription", "vip"}, {"Day", "3"}, {"After", "639000864000000000"}}},
        {"minigame Plinko of 2026-12-28 after play 1 and milestone 0",
         "Award",
         "Minigame",
         {{"Minigame", "Plinko"}, {"EventStart", "2026-12-28"}, {"Plays", "1"}, {"Milestones", "0"}},
         {{"Minigame", "Plinko"}, {"EventStart", "2026-12-28"}, {"Plays", "1"}, {"Milestones", "1"}}},
        {"win popup a", "Award", "Minigame", {{"Win", "a"}}, {{"Win", "b"}}},
        {"raid a", "Award", "RaidMinigame", {{"Raid", "a"}}, {{"Raid", "b"}}},
        {"heist a", "Award", "VaultHeist", {{"Heist", "a"}}, {{"Heist", "b"}}},
        {"objective card 3", "Award", "Objective", {{"Card", "3"}}, {{"Card", "4"}}},
        {"spin wheel spin 1 of 12/30/2026 00:00:00",
         "Award",
         "SpinWheel",
         {{"Spin", "1 of 12/30/2026 00:00:00"}},
         {{"Spin", "1 of 12/31/2026 00:00:00"}}},
        {"sign-in reward Facebook", "Award", "FB_Login", {{"SignIn", "Facebook"}}, {{"SignIn", "Apple"}}},
        {"referral reward 0", "REFERRAL", "REWARD", {{"Referral", "0"}}, {{"Referral", "1"}}},
        {"survey first", "SurveyReward", "first", {}, {}, "", "second"},
    };
    for (const Reward& reward : rewards) {
        SCOPED_TRACE(reward.key);
        Playtest::Ledger ledger;
        int batches = 0;
        const auto pay = [&](const Fields& fields, const char* action) {
            const std::string batch = *reward.batch ? reward.batch : Format("batch {0}", ++batches);
            // A reward of two currencies is two credits of one grant.
            for (const char* currency : {"Coins", "Shields"})
                Await(Account().AddToWallet(currency, 5, reward.context, action, batch, false, fields));
        };
        pay(reward.first, reward.action);
        pay(reward.next, reward.nextAction ? reward.nextAction : reward.action);
        EXPECT_EQ(Complaint(ledger), "");
        pay(reward.first, reward.action);
        EXPECT_EQ(Complaint(ledger), Format("Paid twice: {0} Coins, {0} Shields", reward.key));
    }
}

TEST_F(LedgerRewards, AProgressionTierIsPaidOnceInItsCycle) {
    Playtest::Ledger ledger;
    int batches = 0;
    const auto claim = [&](std::vector<int> tiers, const char* cycle, int credits = 1) {
        const Fields fields = Tarv::ProgressionUtility::TierClaimFields("Daily_Awards", tiers, cycle);
        const std::string batch = Format("batch {0}", ++batches);
        // A store chain credits each award of its tiers by itself, in the claim's batch.
        for (int credit = 0; credit < credits; ++credit)
            Await(Account().AddToWallet("Coins", 5, "ProgressionStoreReward", "Claim", batch, false, fields));
    };
    claim({0, 1}, "1");
    claim({2}, "2", 2);
    claim({0}, "3");
    EXPECT_EQ(Complaint(ledger), "");
    claim({1}, "1");
    EXPECT_EQ(Complaint(ledger), "Paid twice: Daily_Awards tier 1 of cycle 1 Coins");
}

TEST_F(LedgerRewards, AGrantThatNamesWhatItPaysForIsPaidInOneBatch) {
    struct Case {
        const char* field;
        const char* firstSource;
        const char* first;
        const char* otherSource; ///< Pays for something else, then for one of `first` again.
        const char* other;
        const char* again;
        const char* key;
    };
    const Case cases[] = {
        // A placement prize comes with a leaderboard's results, or from the mailbox if it was left there.
        {"MessageId", "LeaderboardRollover", "week1_leaderboard_rollover", "Mailbox", "gift",
         "week1_leaderboard_rollover", "mail week1_leaderboard_rollover"},
        // One credit pays for every collection presented before it.
        {"Collections", "CardCollection", "0,1 of winter", "CardCollection", "2", "1 of winter",
         "collection reward 1 of winter"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.field);
        Playtest::Ledger ledger;
        const auto pay = [this, &each](const char* source, const char* named, const char* batch) {
            for (const char* currency : {"Coins", "Shields"})
                Await(Account().AddToWallet(currency, 5, source, "Claim", batch, false, {{each.field, named}}));
        };
        pay(each.firstSource, each.first, "batch 1");
        pay(each.otherSource, each.other, "batch 2");
        EXPECT_EQ(Complaint(ledger), "");
        pay(each.otherSource, each.again, "batch 3");
        EXPECT_EQ(Complaint(ledger), Format("Paid twice: {0}, {0}", each.key));
    }
}

TEST_F(LedgerRewards, AnEventTierIsClaimedOnceInAWeek) {
    Playtest::Ledger ledger;
    const auto claim = [](const char* tier) {
        GlobalEvents::Instance().onUIEvent.Invoke({"EventClaimProgress", "ShieldRush", "", tier});
    };
    claim("0");
    claim("2");
    EXPECT_EQ(Complaint(ledger), "");
    claim("2");
    EXPECT_EQ(Complaint(ledger), "Paid twice: event ShieldRush of  tier 2");
}

} // namespace
