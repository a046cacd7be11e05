/*
 * Drives a running game through the store's offer chains, from the tokens that gate them up to the
 * panels, buttons and reports that show them. Tests hand tokens to a fake activator and write
 * purchases and points straight into the player account; the chains work out lock states, the next
 * offer and tier progress from those. Databases, account and token manager are singletons changed
 * in place, so within a test each check rests on the purchases and points before it. Newly
 * registered tokens need a tick of the game before they are read. The trail test calls its
 * function directly and needs no game.
 */
#include "engine/base/object.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_main.h"
#include "game/game_test.h"
#include "game/menus/button_script.h"
#include "game/online/server_time.h"
#include "game/store/activation_token_manager.h"
#include "game/store/progression_context.h"
#include "game/store/store_chain_panel.h"
#include "game/store/store_chain_sources.h"
#include "game/store/store_chains.h"
#include "game/store/store_schedule_helper.h"
#include "support/debug_build.h"

namespace Tarv {
namespace {

/// Publishes whatever tokens a test gives it, and counts how often it was asked.
class FakeActivator : public Object, public ITokenActivator {
public:
    // Counts the call before it can throw, and returns a copy, so a test can still compare against
    // its own list afterwards.
    std::vector<TokenInfo> GetActiveTokens() override {
        ++calls;
        // The message is part of the contract here: the token test looks for it in the log, after
        // the activator's class name.
        if (fails)
            throw std::runtime_error("no calendar");
        return tokens;
    }

    // Handed over just as they stand, with duplicates and nameless tokens; sorting those out is
    // left to the manager under test.
    std::vector<TokenInfo> tokens;
    bool fails = false;
    // Compared before and after a read, to show whether the manager asked again or used what it
    // had gathered.
    int calls = 0;
};

using LockState = StoreChainElement::ChainLockState;

// Starts each test in a running game with a staged account, and gives short ways to reach items
// and chains and to record purchases.
class ChainsInGame : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
    }

    // Expiries are built from the server's clock, not the device's.
    static DateTime Now() { return ServerTime::Instance().GetServerTimeUTC(); }

    // The lookup gives a pair, of which only the item is kept. Callers dereference the result or
    // pass it on unchecked, so the key must exist.
    static std::shared_ptr<StoreBaseItemElement> Item(const std::string& key) {
        return StoreItems::FindStoreItemWithDatabase(key).first;
    }
    // Gives the database's own element, not a copy: a test that changes its type or points changes
    // what the store code sees.
    static std::shared_ptr<StoreChainElement> Chain(const std::string& key) {
        return StoreChainDatabase::Instance()->TryFind(key);
    }
    /// A chain of the tower's offers, of another kind, added to the database.
    static std::shared_ptr<StoreChainElement> AddChain(const std::string& key, const std::string& type, int offers) {
        // A copy, so the tower itself stays as it is. The copied offers keep their item keys,
        // however, so a purchase of one is recorded under the same key for both chains.
        auto chain = std::make_shared<StoreChainElement>(*Chain("EvergreenTower"));
        chain->SetKey(key);
        chain->ChainType = type;
        // Keeps the first offers of the tower's five: 3 leaves a, b and c, and 0 leaves a chain
        // without offers. More than five would append blank ones.
        chain->NextItems.resize(offers);
        StoreChainDatabase::Instance()->Elements.push_back(chain);
        return chain;
    }
    // Only raises the purchase count in the account. No chain points come with it; those are added
    // by HandleItemPurchased. A token ties the purchase to that token's instance.
    static void Buy(const std::string& key, const TokenInfo* token = nullptr) {
        PlayerAccountData& account = PlayerAccountData::Instance();
        account.SetIntPurchasesWithTokenInfo(key, account.GetIntPurchases(key) + 1, token);
    }
    // Offers run from 'a' to 'e' in chain order, so Tower('b') is "com.brisquay.chain.tower.b".
    static std::string Tower(char offer) { return std::string("com.brisquay.chain.tower.") + offer; }
    static LockState StateOf(const StoreChainElement& chain, const std::string& itemKey) {
        return chain.GetLockState(Item(itemKey).get());
    }
};

TEST_F(ChainsInGame, TokensAnswerForTheirExpiryAndTheFirstOfTheirName) {
    // A default DateTime means no expiry, and the number is the instance.
    const TokenInfo endless("Spring", 123, DateTime());
    EXPECT_FALSE(endless.HasExpiryInfo());
    EXPECT_FALSE(endless.IsExpired());
    // The largest span rather than zero, so a token without end does not look as if it were about
    // to run out.
    EXPECT_EQ(endless.GetTimeUntilExpiry(), TimeSpan::MaxValue);
    EXPECT_EQ(endless.GetUniqueTokenString(), "Spring#123");
    // An instance of 0 counts as none and is left out of the text.
    EXPECT_EQ(TokenInfo("Spring", 0, DateTime()).ToString(), "Spring");

    ActivationTokenManager& manager = ActivationTokenManager::Instance();
    const auto calendar = std::make_shared<FakeActivator>();
    const auto broken = std::make_shared<FakeActivator>();
    broken->fails = true;
    // Two tokens share the name "Sale", the expired one first, so that a lookup by name and a scan
    // of the whole list give different answers.
    calendar->tokens = {TokenInfo("Sale", 0, Now()), TokenInfo("Sale", 0, Now() + TimeSpan::FromHours(2)),
                        TokenInfo("Week", 0, Now() + TimeSpan::FromDays(3)), endless, TokenInfo("", 5, DateTime())};
    // The failing activator is registered first, so the calendar's tokens can be found only if
    // gathering goes on after an error.
    manager.RegisterActivator(broken.get());
    manager.RegisterActivator(calendar.get());
    // Neither this repeat nor the null after it may add an entry; the summary's count of three
    // below would show it.
    manager.RegisterActivator(calendar.get());
    manager.RegisterActivator(nullptr);
    // Tokens are gathered once a tick, so the new activators show only after the game has run on.
    Run("wait 0.1");

    // The first of a name decides: that one expired at this very moment.
    EXPECT_TRUE(manager.IsTokenActive("Sale"));
    // Active means only that the token is listed; whether it has run out is a separate question.
    EXPECT_FALSE(manager.IsTokenActiveAndNotExpired("Sale"));
    EXPECT_FALSE(manager.GetTokenTimeUntilExpiry("Sale"));
    // Three days are 72 hours, less the moment that has passed since, so the check leaves an hour
    // of room.
    EXPECT_GT(manager.GetTokenTimeUntilExpiry("Week").value_or(TimeSpan::Zero), TimeSpan::FromHours(71));
    EXPECT_FALSE(manager.GetTokenExpiryTime("Spring"));
    EXPECT_TRUE(manager.IsTokenActiveAndNotExpired("Spring"));
    // An expired token, and one without expiry, expire within no span.
    const std::vector<TokenInfo> soon = manager.GetTokensExpiringWithin(TimeSpan::FromHours(24));
    // Of the four named tokens only the second "Sale", two hours off, falls within the day: the
    // first has expired, "Week" is three days off and "Spring" has no end.
    ASSERT_EQ(soon.size(), 1u);
    // Told apart by expiry, since both tokens have the same name. The later one is kept in the
    // list although lookups by name pass it over.
    EXPECT_EQ(soon[0].ExpiryTime, calendar->tokens[1].ExpiryTime);
    // Gathered once a tick, each activator once, the failing one logged and passed over; nameless tokens left out.
    const int calls = calendar->calls;
    // The four of the calendar, and the running minigame event's.
    EXPECT_EQ(manager.GetActiveTokens().size(), 5u);
    // An unchanged count shows that reading the tokens again in the same tick did not ask the
    // activator again.
    EXPECT_EQ(calendar->calls, calls);
    EXPECT_TRUE(Holds(R"(logged "Error getting active tokens from activator FakeActivator: no calendar")"));
    const std::string summary = manager.GenerateDebugSummary(nullptr);
    // Three are the failing one, the calendar and the game's own, whose minigame token is the
    // fifth above.
    EXPECT_NE(summary.find("Registered Token Activators (3):"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  ✓ Spring\t(Instance: "), std::string::npos) << summary;
    // Two hours less the time since they were set, with the seconds dropped, reads as 1h 59m.
    EXPECT_NE(summary.find("⏰ Sale expires in 1h 59m at "), std::string::npos) << summary;

    // A schedule entry takes the token that its key holds, or that holds its key.
    StoreScheduleItem entry;
    entry.SetKey("Week_offer");
    EXPECT_EQ(ActivationTokenManager::TryGetActivationToken(&entry)->TokenName, "Week");
    entry.SetKey("Sal");
    EXPECT_EQ(ActivationTokenManager::TryGetActivationToken(&entry)->TokenName, "Sale");

    // A filter that is off gates nothing, even with a name in it.
    const ActivationTokenFilter off{false, "Nothing"};
    EXPECT_TRUE(off.IsActive());
    EXPECT_FALSE(off.HasRequirement());
    EXPECT_FALSE(off.ShouldBeRemoved());
    // A filter that is on needs a token that has not expired, and goes by the first "Sale".
    EXPECT_FALSE((ActivationTokenFilter{true, "Sale"}).IsActive());
    EXPECT_TRUE((ActivationTokenFilter{true, "Week"}).IsActive());

    // No wait follows: an activator's tokens must go at once with it, not at the next gathering.
    manager.UnregisterActivator(calendar.get());
    EXPECT_FALSE(manager.IsTokenActive("Week"));
}

TEST_F(ChainsInGame, ProgressionPointsBelongToOneInstanceAndFillTiersBySummedThresholds) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Each threshold is the step from the tier before, not a total: 10, 20 and 30 are reached at
    // 10, 30 and 60 points.
    TieredAwards tiers;
    for (const int threshold : {10, 20, 30}) {
        auto tier = std::make_shared<TieredAward>();
        tier->Threshold = threshold;
        tier->Award.AddAward(Award::OfCurrency("Coins", threshold * 100));
        tiers.Awards.push_back(tier);
    }
    using Progress = ProgressionUtility::TierProgress;
    ProgressionUtility::AddProgression("Key", 35);
    // Marks the first 10 points as already paid out, so the first tier is behind and only the
    // second, reached at 30, is still to claim.
    account.SetInt("Key_consumed_progression", 10);
    EXPECT_TRUE(ProgressionUtility::HasAvailableRewards("Key", &tiers, false));
    // Reads as the tier's threshold, the points inside it and its index from zero: 35 - 30 = 5
    // points of 30 in the third tier.
    EXPECT_EQ(ProgressionUtility::GetNextTierProgress("Key", &tiers, false), (Progress{30, 5, 2}));
    const int64_t coins = account.wallet.Get("Coins");
    std::vector<std::string> announced;
    Object listener;
    // Listens before the claim, so that the credit's own event is caught with its extra fields.
    GlobalEvents::Instance().onCurrencyEvent.Add(&listener, [&](const GlobalEvents::CurrencyEvent& change) {
        announced.push_back(change.AdditionalFields.Describe("{0}={1}"));
    });
    const std::optional<AwardSet> claimed = ProgressionUtility::ClaimAvailableRewards("Key", &tiers, "Test", {}, "7");
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->Count(), 1); // The second tier alone.
    // The claim consumes the whole 35, not just the 30 that the paid tier needed.
    EXPECT_EQ(ProgressionUtility::GetConsumedProgression("Key", false), 35);
    // With no tier reached since the last claim the result is empty, rather than an empty set of
    // awards.
    EXPECT_FALSE(ProgressionUtility::ClaimAvailableRewards("Key", &tiers, "Test"));
    // Gives the credit and its event time to arrive while the listener is still there.
    Run("wait 0.2");
    GlobalEvents::Instance().onCurrencyEvent.RemoveAll(&listener);
    // The second tier's 20 * 100 coins; had the first been paid again there would be 1000 more.
    EXPECT_EQ(account.wallet.Get("Coins"), coins + 2000);
    // The credit names the tier that it pays, and the cycle, so that the tier paid again shows as the same one.
    EXPECT_EQ(announced, std::vector<std::string>{"Progression=Key, Tiers=1, Cycle=7"});

    // On a boundary the tier is reached, and the next one starts empty; past the end the last one reads full.
    account.SetInt("Key_progression", 30);
    EXPECT_EQ(ProgressionUtility::GetNextTierProgress("Key", &tiers, false), (Progress{30, 0, 2}));
    account.SetInt("Key_progression", 61);
    // 61 points are one past the last sum of 60, yet the tier reads 30 of 30 and not 31.
    EXPECT_EQ(ProgressionUtility::GetNextTierProgress("Key", &tiers, false), (Progress{30, 30, 2}));
    // Without tiers there is nothing to fill, which the index of -1 tells apart from the first
    // tier's 0.
    EXPECT_EQ(ProgressionUtility::GetNextTierProgress("Key", nullptr, false), (Progress{0, 0, -1}));
    ProgressionUtility::AddProgression("Key", 0);
    EXPECT_EQ(ProgressionUtility::GetProgression("Key", false), 61);

    // Instances: points from an older instance are wiped on the first read that carries a newer one.
    account.SetInt("Old_progression", 7);
    account.SetLong("Old_progression_timestamp", 1000);
    // The last argument is the instance's start: points stamped 1000 are older than 2000 and go.
    EXPECT_EQ(ProgressionUtility::GetProgression("Old", true, 2000), 0);
    account.SetInt("New_progression", 7);
    account.SetLong("New_progression_timestamp", 3000);
    // A stamp of 3000 is newer than the instance asked for, so these points stay.
    EXPECT_EQ(ProgressionUtility::GetProgression("New", true, 2000), 7);
    // Points never stamped start afresh, stamped with the device's time rather than the instance.
    account.SetInt("Fresh_progression", 4);
    EXPECT_EQ(ProgressionUtility::GetProgression("Fresh", true, 2000), 0);
    // The device's time in seconds is far beyond the small numbers used as instances here.
    EXPECT_GT(account.GetLong("Fresh_progression_timestamp"), 2000);
    ProgressionUtility::ConsumeCurrentProgress("New", 5000);
    // Consuming also stamps the points with the instance it was given, replacing the 3000 set
    // above.
    EXPECT_EQ(account.GetLong("New_progression_timestamp"), 5000);
}

TEST_F(ChainsInGame, LockRulesFollowTheChainTypeAsWritten) {
    const auto tower = Chain("EvergreenTower");
    EXPECT_EQ(StateOf(*tower, Tower('a')), LockState::Available);
    EXPECT_EQ(StateOf(*tower, Tower('b')), LockState::NotAvailableYet);
    Buy(Tower('a'));
    EXPECT_EQ(StateOf(*tower, Tower('a')), LockState::PreviousInChain);
    EXPECT_EQ(StateOf(*tower, Tower('b')), LockState::Available);
    EXPECT_EQ(StateOf(*tower, Tower('c')), LockState::NotAvailableYet);
    // The same rule seen from the chain: the next item is the offer whose state is available.
    EXPECT_EQ(StoreChainDatabase::GetNextItemInChain(tower.get()), Tower('b'));
    // The store item itself refuses what its chain does not sell now.
    EXPECT_EQ(Item(Tower('c'))->GetCurrentAvailabilityState(), StoreItemAvailabilityState::Chain_NotYetAvailable);
    // One offer of five does not close a chain; it takes the other four, bought next.
    EXPECT_FALSE(tower->IsChainFullyPurchased());
    for (const char offer : std::string("bcde"))
        Buy(Tower(offer));
    EXPECT_EQ(StateOf(*tower, Tower('c')), LockState::PreviousInChain);
    EXPECT_TRUE(tower->IsChainFullyPurchased());

    // "1+1" is the 1+1 rule; the same name in other letters is not.
    Buy("com.brisquay.chain.oneplusone");
    const auto plus = Chain("OnePlusOneDeal");
    EXPECT_EQ(StateOf(*plus, "OnePlusOne_Free"), LockState::Available);
    // Changes the live chain between checks, with the purchase above still in place, so only the
    // type's spelling differs.
    plus->ChainType = "1+1";
    EXPECT_EQ(StateOf(*plus, "OnePlusOne_Free"), LockState::Available);
    plus->ChainType = "onePlusOne";
    EXPECT_EQ(StateOf(*plus, "com.brisquay.chain.oneplusone"), LockState::PreviousInChain);
    const auto fresh = AddChain("FreshPlus", "OnePlusOne", 2);
    // Replaces the offers copied from the tower, which are bought by now, with two that nobody has
    // bought.
    fresh->NextItems = {{{"com.brisquay.chain.snake.a"}, 5}, {{"com.brisquay.chain.snake.b"}, 5}};
    // The second offer of a 1+1 stays locked until the first is bought.
    EXPECT_EQ(StateOf(*fresh, "com.brisquay.chain.snake.b"), LockState::NotAvailableYet);
    // A 1+1 of one offer stays on sale after it is bought.
    const auto single = AddChain("SinglePlus", "OnePlusOne", 1);
    single->NextItems = {{{"com.brisquay.chain.snake.c"}, 5}};
    Buy("com.brisquay.chain.snake.c");
    EXPECT_EQ(StateOf(*single, "com.brisquay.chain.snake.c"), LockState::Available);

    // Any one bundle closes them all.
    const auto bundle = Chain("EvergreenBundle");
    // Checked before the purchase: unlike the tower's, a later bundle is open from the start.
    EXPECT_EQ(StateOf(*bundle, "com.brisquay.chain.bundle.c"), LockState::Available);
    Buy("com.brisquay.chain.bundle.b");
    for (const char* offer : {"a", "b", "c", "all"})
        EXPECT_EQ(StateOf(*bundle, std::string("com.brisquay.chain.bundle.") + offer), LockState::PreviousInChain);
    EXPECT_TRUE(bundle->IsChainFullyPurchased());

    // A chain without offers is the edge case: it must not count as bought up, and it has no next
    // item either.
    const auto empty = AddChain("Empty", "Progressive", 0);
    EXPECT_FALSE(empty->IsChainFullyPurchased());
    EXPECT_FALSE(StoreChainDatabase::GetNextItemInChain(empty.get()));
}

TEST_F(ChainsInGame, ATokenGatedChainCountsOnlyTheCurrentInstance) {
    // An instance is known by its start in Unix seconds; this one began an hour ago, so it is
    // running now.
    const int64_t start = ServerTime::Instance().GetServerTime().ToUnixSeconds() - 3600;
    const auto calendar = std::make_shared<FakeActivator>();
    calendar->tokens = {TokenInfo("SlotsCollectEventDefinition_Spring", start, DateTime())};
    ActivationTokenManager::Instance().RegisterActivator(calendar.get());
    const auto chain = AddChain("SpringTower", "Progressive", 3);
    auto entry = std::make_shared<StoreScheduleItem>();
    entry->SetKey("Spring-Tower");
    entry->Placement = "ProgressiveChain";
    entry->ContainerKeys.push_back({});
    entry->ContainerKeys[0].ContainerKey = "SpringTower";
    // The gate sits on the schedule's entry for the chain, not on the chain, which has to find its
    // instance through that entry.
    entry->ContainerKeys[0].TokenFilter = {true, "SlotsCollectEventDefinition_Spring"};
    StoreScheduleDatabase::Instance()->Elements.push_back(entry);
    Run("wait 0.1");
    // Everything below compares stamps with this start, so the test stops here if the chain did
    // not find its token.
    ASSERT_EQ(chain->GetInstanceStartTime(), start);

    // A purchase before this instance began does not count.
    PlayerAccountData& account = PlayerAccountData::Instance();
    // The same name with an instance one day older: only the instance tells the two purchases
    // apart.
    const TokenInfo earlier("SlotsCollectEventDefinition_Spring", start - 86400, DateTime());
    account.SetIntPurchasesWithTokenInfo(Tower('a'), 1, &earlier);
    EXPECT_EQ(StoreChainDatabase::GetNextItemInChain(chain.get()), Tower('a'));
    // The account now counts two purchases of this offer, the newer stamped with the current
    // instance, and that stamp moves the chain on to b.
    Buy(Tower('a'), &calendar->tokens[0]);
    EXPECT_EQ(StoreChainDatabase::GetNextItemInChain(chain.get()), Tower('b'));
    // Behind the next offer an offer reads available; its own purchase limit keeps it off sale.
    EXPECT_EQ(StateOf(*chain, Tower('a')), LockState::Available);
    EXPECT_EQ(StateOf(*chain, Tower('c')), LockState::NotAvailableYet);

    // Points of the last instance go as this one's are first read.
    account.SetInt("SpringTower_progression", 40);
    account.SetLong("SpringTower_progression_timestamp", start - 86400);
    // This read does the wiping: the 40 points carry a stamp a day older than the instance.
    EXPECT_EQ(chain->GetProgression(), 0);
    chain->AddProgression(12);
    EXPECT_EQ(chain->GetProgression(), 12);
    // The new points take the instance's start as their stamp, so later reads in this instance
    // keep them.
    EXPECT_EQ(account.GetLong("SpringTower_progression_timestamp"), start);
}

TEST_F(ChainsInGame, APurchaseAddsItsOfferPointsToItsChain) {
    SKIP_UNLESS_DEBUG_BUILD();
    StoreChainDatabase::HandleItemPurchased(Item(Tower('a')).get());
    // The first offer of the tower carries 12 points.
    EXPECT_EQ(Chain("EvergreenTower")->GetProgression(), 12);
    EXPECT_TRUE(Holds(R"(logged "to Chain: EvergreenTower +12 progress | Context: AfterPurchase | Instance: None")"));
    // An item outside the chains is logged and otherwise ignored, as most store purchases need no
    // chain.
    StoreChainDatabase::HandleItemPurchased(Item("Moves_Small").get());
    EXPECT_TRUE(Holds(R"(logged "HandleItemPurchased: Item Moves_Small not found in any chain")"));
    // Edits the live chain, so the purchase below finds its offer but has no points to add.
    Chain("EvergreenSnake")->NextItems.front().ProgressionPoints = 0;
    StoreChainDatabase::HandleItemPurchased(Item("com.brisquay.chain.snake.a").get());
    EXPECT_EQ(Chain("EvergreenSnake")->GetProgression(), 0);
}

TEST_F(ChainsInGame, TheSnakeWindsItsRowsAndFillsAShortReversedRowWithASpacer) {
    // Makes items keyed A, B, C and so on, so that a sorted list can be read as a word.
    const auto records = [](int count) {
        DataList list;
        for (int index = 0; index < count; ++index) {
            auto item = std::make_shared<StoreLocalItem>();
            item->SetKey(std::string(1, static_cast<char>('A' + index)));
            list.push_back(std::make_shared<StoreLookupRecord>(std::make_shared<StoreScheduleItem>(), item));
        }
        return list;
    };
    const auto order = [](const DataList& list) {
        std::string keys;
        for (const DataPointer& entry : list) {
            // A cast to a reference throws if the sort ever puts in another kind of entry. The
            // spacer is a lookup record too, known by its style.
            const auto& record = dynamic_cast<const StoreLookupRecord&>(*entry);
            keys += record.Style() == "EmptyItemSpacer" ? "_" : record.BaseItem->Key();
        }
        return keys;
    };
    using Sort = AdaptorStoreChain::ChainSortType;
    // Rows of two read A B / D C / E: every second row runs backwards, so C stands under B.
    EXPECT_EQ(order(AdaptorStoreChain::ApplySort(records(5), Sort::TwoColumnSnake, 2)), "ABDCE");
    // C must stand under B, at the right. As the second row has no D to fill its left cell, a
    // spacer does.
    EXPECT_EQ(order(AdaptorStoreChain::ApplySort(records(3), Sort::TwoColumnSnake, 2)), "AB_C");
    // With three to a row, A B C / E D, the reversed row is short as well but gets no spacer.
    EXPECT_EQ(order(AdaptorStoreChain::ApplySort(records(5), Sort::TwoColumnSnake, 3)), "ABCED");
    EXPECT_EQ(order(AdaptorStoreChain::ApplySort(records(5), Sort::None, 2)), "");
}

TEST(SnakeTrail, EveryLinkOfTheChainIsMarkedOnceOnTheCellDrawnLater) {
    // Per cell of the sorted grid: ">" a mark pointing right on its left edge, "<" one pointing left, "v" one pointing
    // down on its top edge, "." none.
    const auto marks = [](int offers, int cells, int itemsPerRow) {
        std::string text;
        for (int cell = 0; cell < cells; ++cell) {
            const AdaptorStoreChain::TrailMarks mark = AdaptorStoreChain::SnakeTrailMarks(cell, offers, itemsPerRow);
            const std::string one =
                std::string(mark.right ? ">" : "") + (mark.left ? "<" : "") + (mark.down ? "v" : "");
            text += one.empty() ? "." : one;
        }
        return text;
    };
    // A B / D C / E: A to B on B, B down to C and C to D on C, D down to E on E.
    EXPECT_EQ(marks(5, 5, 2), ".>.<vv");
    // A B / _ C: the spacer has none.
    EXPECT_EQ(marks(3, 4, 2), ".>.v");
    // A B C / E D: the short row does not stand under C's end, so only D to E is marked in it.
    EXPECT_EQ(marks(5, 5, 3), ".>>.<");
    // A single offer has no link to mark.
    EXPECT_EQ(marks(1, 1, 2), ".");
}

TEST_F(ChainsInGame, AClaimPaysEachReachedTierOnceAndGrantsOtherRewardsByTheirType) {
    // Adds the subscription that the award below names by key, so that the claim has something to
    // start.
    auto vip = std::make_shared<StoreSubscriptionElement>();
    vip->SetKey("VIP_Pack_Starter");
    StoreSubscriptionDatabase::Instance()->Elements.push_back(vip);
    const auto chain = Chain("EvergreenTower");
    // The first tier pays coins already; with this second award one claim has to grant two kinds.
    chain->ProgressTieredAwards.Awards.at(0)->Award.AddAward(
        std::make_shared<Award>(AwardTypes::Subscription, "VIP_Pack_Starter", 1));
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int64_t coins = account.wallet.Get("Coins");

    // A chain bound with a tier reached earlier, as after a purchase delivered while no panel was open, claims it.
    chain->AddProgression(12);
    // The panel is made only after the points were added, so it is binding, not the purchase, that
    // has to notice the tier.
    const Ref<AdaptorStoreChain> panel = SceneObject::Create("Panel")->AddComponent<AdaptorStoreChain>();
    // Binding starts a claim by itself, which is still running when the next line asks for
    // another.
    panel->SetDynamicData(chain);
    panel->ClaimRewards(); // A second claim while the first runs pays nothing more.
    Run("wait 1");
    // One payment of the first tier's 2500 coins, although two claims were asked for.
    EXPECT_EQ(account.wallet.Get("Coins"), coins + 2500);
    EXPECT_TRUE(vip->HasSubscriptionStarted());
    EXPECT_EQ(chain->GetConsumedProgression(), 12);
    EXPECT_TRUE(Holds(R"(text AwardResultRow/Title == "Store Chain Rewards")"));
    // A claim after the first has finished is a case of its own: now the consumed points, not the
    // running claim, must stop it.
    panel->ClaimRewards();
    Run("wait 0.5");
    EXPECT_EQ(account.wallet.Get("Coins"), coins + 2500);
}

TEST_F(ChainsInGame, APlacementSourceBindsOnlyChainsAndItsButtonOpensThePanelOfTheChainsKind) {
    // An entry whose container is not a chain is passed over for the one after it.
    auto entry = std::make_shared<StoreScheduleItem>(*StoreScheduleDatabase::Instance()->TryFind("Evergreen-Tower"));
    // A blank entry goes in front, so the source meets the unknown chain before the tower.
    entry->ContainerKeys.insert(entry->ContainerKeys.begin(), StoreContainerEntry{});
    entry->ContainerKeys[0].ContainerKey = "NoSuchChain";
    // Leaves this entry alone in the schedule, so no other can answer for the placement.
    StoreScheduleDatabase::Instance()->Elements = {entry};
    const Ref<SceneObject> object = SceneObject::Create("Source");
    // Kept inactive while it is put together, so that the components start with the placement set
    // and with each other present.
    object->SetActive(false);
    object->AddComponent<DynamicButtonScript>();
    const Ref<StoreChainButtonMapper> mapper = object->AddComponent<StoreChainButtonMapper>();
    const Ref<AdaptorStoreChainSource> source = object->AddComponent<AdaptorStoreChainSource>();
    source->Placement = "EvergreenProgressiveChain";
    object->SetActive(true);
    EXPECT_EQ(source->GetCurrentChain(), Chain("EvergreenTower"));
    // The mapper was given no chain here; it has to get it from the source beside it.
    EXPECT_EQ(mapper->GetCurrentChainElement(), Chain("EvergreenTower"));
    EXPECT_TRUE(source->IsActive());

    // Its type names, with the aliases of the mapping; "1+1" is none of them.
    using Types = BQY::StoreChainTypes;
    EXPECT_EQ(StoreChainButtonMapper::ParseChainType("Sequential"), Types::Progressive);
    EXPECT_EQ(StoreChainButtonMapper::ParseChainType("AnyOfThreeOfAll"), Types::AnyOfThreeOrAll);
    // Letter case does not matter to the mapper, unlike the 1+1 rule of the chains themselves.
    EXPECT_EQ(StoreChainButtonMapper::ParseChainType("anyofthreeorall"), Types::AnyOfThreeOrAll);
    EXPECT_FALSE(StoreChainButtonMapper::ParseChainType("1+1"));
    // A copy, so the bundle in the database keeps its type.
    auto odd = std::make_shared<StoreChainElement>(*Chain("EvergreenBundle"));
    odd->ChainType = "1+1";
    mapper->SetCurrentChainElement(odd);
    // An unknown type falls back to Progressive, with a log line, so the button still has a panel
    // to open.
    EXPECT_EQ(mapper->GetCurrentChainType(), Types::Progressive);
    EXPECT_TRUE(Holds(R"(logged "StoreChainButtonMapper: Unknown chain type '1+1' for chain 'EvergreenBundle'")"));

    // A chain bought up turns the source off at its next check.
    for (const char offer : std::string("abcde"))
        Buy(Tower(offer));
    // Asks for the check directly instead of waiting for the source's next one.
    source->CheckChain();
    EXPECT_FALSE(source->IsActive());
}

TEST_F(ChainsInGame, TheRewardOriginIsForgottenFiveSecondsAfterItWasSet) {
    const Ref<SceneObject> button = SceneObject::Create("BuyButton");
    ProgressionContext::SetOriginGameObject(button);
    // 4.9 seconds is just short of the limit; the 0.2 below takes it to 5.1.
    Run("wait 4.9");
    EXPECT_EQ(ProgressionContext::GetOriginGameObject(), button);
    Run("wait 0.2");
    EXPECT_FALSE(ProgressionContext::GetOriginGameObject());
    EXPECT_FALSE(ProgressionContext::GetOriginGameObject());
    // The count of 1 matters: the second read after expiry must not log again.
    EXPECT_TRUE(Holds(R"(logged "Context expired for BuyButton after" == 1)"));
    ProgressionContext::SetOriginGameObject(nullptr);
    Run("wait 6");
    EXPECT_FALSE(ProgressionContext::GetOriginGameObject());
    // Still one line in all: setting a null origin leaves nothing to expire, even after six
    // seconds.
    EXPECT_TRUE(Holds(R"(logged "Context expired for" == 1)"));
}

TEST_F(ChainsInGame, TheScheduleReportsDescribeEachChainItsItemsAndTheTokensThatGateThem) {
    StoreScheduleDatabase& schedule = *StoreScheduleDatabase::Instance();
    const auto contains = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };
    Buy(Tower('a'));
    // The reports are made for this date, which decides what counts as running.
    schedule.currentDate = SerializableDateTime(Now());
    schedule.GetChainedItems();
    // Copied, because GetRunningItems below writes its own report into the same field.
    const std::string chained = schedule.RunningItemsSummary;
    for (const char* part :
         {"=== CHAINED ITEMS SUMMARY ===\n", "--- Progressive Chains ---\n", "EvergreenTower (Evergreen-Tower)\n",
          "    Progression: 0 total, 0 consumed [PERMANENT]\n", "    Next Item In Chain: com.brisquay.chain.tower.b\n",
          "    Items (5):\n", "      ✓ com.brisquay.chain.tower.a [ChainState: PreviousInChain]",
          " [FindChainForItem: EvergreenTower=EvergreenTower? True]",
          " [AvailabilityState: Chain_AlreadyPurchased] (Last: ",
          "      ○ com.brisquay.chain.tower.b [ChainState: Available]", " (15 pts) ← NEXT\n",
          "--- AnyOfThreeOrAll Chains ---\n", "Total Chain Types: "})
        EXPECT_TRUE(contains(chained, part)) << part << "\n" << chained;
    // Only b may be available: with a bought, c has to wait for b.
    EXPECT_FALSE(contains(chained, "tower.c [ChainState: Available]")) << chained;

    schedule.showContainerContents = true;
    // The marks follow from the one purchase above: a shows [P] as bought, e shows [U] as not.
    schedule.GetRunningItems();
    for (const char* part :
         {"EvergreenTower\tEvergreen-Tower\t[CONTAINER]\n", "    └─ Contains 5 chain items:\n",
          "      • com.brisquay.chain.tower.a [P] (12pts)\n", "      • com.brisquay.chain.tower.e [U] (30pts)\n"})
        EXPECT_TRUE(contains(schedule.RunningItemsSummary, part)) << part << "\n" << schedule.RunningItemsSummary;

    // A chain behind a token that is not active: listed with its contents, and counted as inactive.
    const std::shared_ptr<StoreScheduleItem> tower = schedule.TryFind("Evergreen-Tower");
    // The entry is changed through this pointer next, so a failed lookup has to end the test.
    ASSERT_TRUE(tower);
    tower->ContainerKeys.push_back({});
    // Taken after the append, since growing the vector can move its entries and leave an older
    // reference dangling.
    StoreContainerEntry& gated = tower->ContainerKeys.back();
    gated.ContainerKey = "EvergreenSnake";
    gated.TokenFilter = ActivationTokenFilter{true, "Event_Spring"};
    const std::string tokens = StoreScheduleHelper::GetTokenFilterDebugSummary();
    for (const char* part :
         {"Currently Active Tokens (1):\n  ✓ MinigameEventDefinition_minigame-plinko (Instance: ",
          "  ○ CONTAINER: EvergreenSnake → Event_Spring (INACTIVE)\n", "    └─ Contains 5 chain items:\n",
          "      • com.brisquay.chain.snake.a [U] (10pts)\n",
          "Items/Containers with Token Filters: 1\nActive Filtered Items: 0\nInactive Filtered Items: 1"})
        EXPECT_TRUE(contains(tokens, part)) << part << "\n" << tokens;
    // The entry counts as running although one of its containers is gated off: the filter belongs
    // to the container.
    EXPECT_TRUE(contains(tokens, "\nEvergreen-Tower [RUNNING]:\n")) << tokens;

    schedule.RefreshTokenDebugInfo();
    EXPECT_TRUE(contains(schedule.TokenDebugSummary, "=== ACTIVATION TOKENS DEBUG ===")) << schedule.TokenDebugSummary;
}

TEST_F(ChainsInGame, AnOnlineItemListsThePayoutsOfItsProduct) {
    // The cast gives null for an item of another kind, which the assertion below catches.
    const auto pack = std::dynamic_pointer_cast<StoreOnlineItem>(Item("com.brisquay.coins.5000"));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->GetItemTypeIDsFromProduct(), std::vector<std::string>{"Currency Coins (Quantity: 5000)"});
    StoreOnlineItem unknown;
    unknown.ProductSku = "com.brisquay.nothing";
    // A product that cannot be found gives one line saying so, not an empty list.
    EXPECT_EQ(unknown.GetItemTypeIDsFromProduct(), std::vector<std::string>{"No payouts or improper item definition"});
    EXPECT_TRUE(Contains(StoreOnlineItem::GetAllProductSkus(), std::string("com.brisquay.coins.5000")));
}

TEST_F(ChainsInGame, TheConsoleWritesTheScheduleReportsToTheirLogPage) {
    SKIP_UNLESS_DEBUG_BUILD();
    // Checked before Instance is used to reach the commands.
    ASSERT_TRUE(DebugMain::Exists());
    DebugCommandCatalog& commands = DebugMain::Instance()->Commands;
    // A command's id names its innermost folder first.
    for (const auto& [command, log, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Schedule.Store.Running Items", "StoreSchedule", "EvergreenTower\tEvergreen-Tower\t[CONTAINER]"},
             {"Schedule.Store.Chained Items", "StoreSchedule", "=== CHAINED ITEMS SUMMARY ==="},
             {"Schedule.Store.Entry Summaries", "StoreSchedule", "Evergreen-Tower: "},
             {"Schedule.Store.Token Filters", "StoreSchedule", "=== STORE SCHEDULE TOKEN FILTER DEBUG ==="},
             {"Schedule.Store.Activation Tokens", "StoreSchedule", "=== ACTIVATION TOKENS DEBUG ==="},
             {"Purchases.Store.Product Payouts", "Purchasing",
              "com.brisquay.coins.5000 (com.brisquay.coins.5000): Currency Coins (Quantity: 5000)"}}) {
        DebugCommandBase* found = commands.FindCommand(command);
        ASSERT_TRUE(found) << command;
        found->DoCommand();
        // Several commands write to the same page, so the test looks for a line of each report
        // rather than comparing the whole page.
        const std::string page = DebugLogs::Instance().Get(log);
        EXPECT_NE(page.find(line), std::string::npos) << command << "\n" << page;
    }
}

} // namespace
} // namespace Tarv
