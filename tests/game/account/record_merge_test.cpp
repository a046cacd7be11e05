/*
 * Checks that two copies of one player's record, grown apart from a common base, join without
 * losing progress or paying a reward twice. The table test hands base, mine and theirs straight to
 * MergeRecords. The later tests play through the logged-in account, save it with the monitor, and
 * wrap the installed record service in Interleaved, which slips in a rival write or drops an
 * answer. Such a test installs the wrapper after the log-in, sets a hook, saves, then puts the
 * inner service back before it logs in afresh to see what the cloud really holds.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/account/record_merge.h"
#include "game/cards/seasonal_collections.h"
#include "game/events/event_kinds.h"
#include "game/events/event_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/objectives/objectives_databases.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/objectives/player_objectives_data.h"
#include "game/social/friends_referral_service.h"
#include "game/social/friends_service.h"
#include "game/social/mailbox.h"
#include "services/device/storage.h"
#include "services/local/staging.h"

using namespace Tarv;
using Services::Visibility;
using Services::Staging::SetFault;
using RecordMerge = AccountFixture;
using BQY::MinigameSaveData;
using BQY::SeasonalCollectionSaveData;
using BQY::SlotsCollectSaveData;

namespace {

/// A properties storage's text, of (name, type, data).
std::string Properties(std::initializer_list<std::tuple<std::string, std::string, std::string>> values) {
    // The array keeps the order of the list, so texts built from equal lists compare equal. An
    // empty list gives a storage with no properties, which the cases use as a base where neither
    // place has written yet.
    Json::Array keys;
    for (const auto& [name, type, data] : values)
        keys.push_back(Json::Object{{"name", name}, {"type", type}, {"data", data}});
    return Json(Json::Object{{"data", Json::Object{{"m_keys", std::move(keys)}}}}).Dump();
}

// A storage of one whole number. The type is written beside the value as text, since each stored
// property carries its own type name.
std::string Int(const char* name, int value, const char* type = "System.Int32") {
    return Properties({{name, type, ToString(value)}});
}

// Both currencies are written even at 0, so a case that leaves out the Moves states a balance of 0
// in all three records and the difference between them is 0 too.
std::string Coins(int64_t coins, int64_t moves = 0) {
    return ToJsonText(Wallet{{"Coins", coins}, {"Moves", moves}});
}

// A record of one charger, for the Moves: when its running cycle began, and how many it has
// charged so far. A merge needs the second number to tell refilled Moves from Moves gained
// otherwise.
std::string Charger(int64_t ticks, int64_t charged) {
    return Json(Json::Object{{"chargers", Json::Array{Json::Object{{"CurrencyTypeName", "Moves"},
                                                                   {"LastCycleStartTicksGMT", ticks},
                                                                   {"Charged", charged}}}}})
        .Dump();
}

/// One property of a merged storage; empty where it is missing.
std::string PropertyOf(const CloudRecord& record, const std::string& key, const std::string& name) {
    // A record without the key makes at() throw. In the table test that becomes a failure of the
    // one case, through the catch around its check.
    const Json storage = Json::Parse(record.at(key));
    for (const Json& entry : storage["data"]["m_keys"].AsArray()) {
        if (entry["name"].AsString() == name)
            return entry["data"].AsString();
    }
    // The empty text fails the comparison at the call with both values printed, where throwing
    // would hide which property was missing.
    return "";
}

/// The cloud's records, where another place's save can be slipped in just before this device's next one, or this
/// device's save lands and its answer is lost, after something more has happened here.
class Interleaved : public Services::PlayerRecords {
public:
    // Keeps the service that was installed before it and passes every call on, so the local cloud
    // behind it still holds the record and applies its own conditions.
    explicit Interleaved(std::shared_ptr<Services::PlayerRecords> records) : records(std::move(records)) {}

    // One save in up to three steps: the rival's write, this device's own, then the loss of the
    // answer. A hook that is not set leaves its step out, and with neither set this is a plain
    // pass-through.
    Task<> Save(Json items, Visibility visibility, std::vector<Services::Unchanged> unchanged) override {
        // The hook is emptied before it is used, so the retry that follows a refused save meets no
        // second rival and can succeed. Its write goes out with no conditions and lands whatever
        // the record holds.
        if (auto other = std::exchange(otherPlace, nullptr))
            co_await records->Save(other(TextsOf(co_await records->LoadAll(Visibility::Private))), visibility, {});
        // The caller's conditions are judged here, after the rival's write. If they no longer
        // hold, the inner service throws, and the lines below are not reached, so a lost answer
        // stays armed for a save that lands.
        co_await records->Save(std::move(items), visibility, std::move(unchanged));
        // Reached once the inner save has gone through, so the record already holds this device's
        // write while the caller is about to be told of a failure.
        if (auto lost = std::exchange(answerLost, nullptr)) {
            lost();
            // A timeout leaves the caller unable to tell whether its write landed. It has to find
            // out from the record when it tries again.
            throw Services::ServiceError(Services::ErrorKind::Timeout, "The request timed out");
        }
    }
    Task<Json> LoadAll(Visibility visibility) override { return records->LoadAll(visibility); }
    Task<Json> LoadPublic(std::string playerId) override { return records->LoadPublic(std::move(playerId)); }
    Task<> Delete(std::string key, Visibility visibility) override {
        return records->Delete(std::move(key), visibility);
    }
    // Passed straight on: the hooks act on Save alone, so a write by this way neither uses them up
    // nor is disturbed by them.
    Task<> SaveIfUnchanged(std::string key, std::optional<Json> lastRead, Json value) override {
        return records->SaveIfUnchanged(std::move(key), std::move(lastRead), std::move(value));
    }

    // The hooks work on texts, as MergeRecords does. A value that the service hands back as a text
    // is taken as it is, while another kind of JSON is dumped, because dumping a text as well
    // would wrap it in quotes.
    static CloudRecord TextsOf(const Json& record) {
        CloudRecord texts;
        for (const auto& [key, value] : record.AsObject())
            texts[key] = value.IsString() ? value.AsString() : value.Dump();
        return texts;
    }

    // Public so that a test can install the wrapped service again when the interference is over.
    // The wrapper shares ownership, so the service outlives being replaced as the installed one.
    const std::shared_ptr<Services::PlayerRecords> records;
    /// What the other place writes, from the record the cloud holds, once: keys and their texts.
    std::function<Json(const CloudRecord&)> otherPlace;
    /// Once: what happens here after the cloud took the save and before its answer is lost.
    std::function<void()> answerLost;
};

} // namespace

// Runs the merge as a plain function of three records, with no log-in or cloud. Each case gives
// the record both places started from, this device's, and the other place's, then checks what it
// cares about in the result.
TEST_F(RecordMerge, EachKindOfKeyTakesItsRule) {
    struct Case {
        const char* what;
        CloudRecord base, mine, theirs;
        std::function<void(const RecordMergeResult&)> check;
    };
    // One name for the three records and the check, which captures it by reference. It has to be
    // declared before the table and live as long as the loop that runs the checks.
    const std::string building = "Casino_0_Building_2_Level";
    const Case cases[] = {
        {"a key that one place changed takes its text, whichever place it was",
         {{"Objectives", "a"}, {"FbRewardsGrantDate", "x"}},
         {{"Objectives", "b"}, {"FbRewardsGrantDate", "x"}},
         {{"Objectives", "a"}, {"FbRewardsGrantDate", "y"}},
         [](const auto& result) {
             // Only this device moved away from the base "a", so its "b" is taken. The grant date
             // is the mirror case: this device still has "x", so the other place's "y" is a change
             // and not a conflict.
             EXPECT_EQ(result.merged.at("Objectives"), "b");
             EXPECT_EQ(result.merged.at("FbRewardsGrantDate"), "y");
         }},
        {"a building's level that one place bought stands over the other's swaps",
         {{"GamePropertyStorage", Int(building.c_str(), 1)}, {"CloudWallet", Coins(10000)}},
         {{"GamePropertyStorage", Int(building.c_str(), 1)}, {"CloudWallet", Coins(10300)}},
         {{"GamePropertyStorage", Int(building.c_str(), 2)}, {"CloudWallet", Coins(7200)}},
         [&](const auto& result) {
             // This device still holds level 1, which is the base, so its later save must not put
             // the bought level back from 2 to 1.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", building), "2");
             // Each place's change is added to the base: 10000 + 300 won here - 2800 spent there =
             // 7500. Taking either wallet whole would lose the win or give the building for
             // nothing.
             EXPECT_EQ(FromJsonText<Wallet>(result.merged.at("CloudWallet")).Get("Coins"), 7500);
         }},
        {"progress that both places made: the furthest; counters and points: each place's own change",
         {{"GamePropertyStorage", Properties({{"Casino_1_Building_0_Level", "System.Int32", "1"},
                                              {"TotalLifetimeObjectivesCompletedCount", "System.Int32", "10"},
                                              {"event-points", "System.Int32", "40"},
                                              {"tutorial-board", "System.Boolean", "False"}})}},
         {{"GamePropertyStorage", Properties({{"Casino_1_Building_0_Level", "System.Int32", "3"},
                                              {"TotalLifetimeObjectivesCompletedCount", "System.Int32", "12"},
                                              {"event-points", "System.Int32", "0"},
                                              {"tutorial-board", "System.Boolean", "True"}})}},
         {{"GamePropertyStorage", Properties({{"Casino_1_Building_0_Level", "System.Int32", "2"},
                                              {"TotalLifetimeObjectivesCompletedCount", "System.Int32", "15"},
                                              {"event-points", "System.Int32", "55"},
                                              {"tutorial-board", "System.Boolean", "False"}})}},
         [](const auto& result) {
             // The base is 1, this place reached 3 and the other 2. The furthest is 3; adding the
             // changes of 2 and 1 would give 4, a level that neither place bought.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "Casino_1_Building_0_Level"), "3");
             // A counter adds both changes to the base: 10 + 2 + 5 = 17. The larger of the two,
             // 15, would forget the two objectives completed here.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "TotalLifetimeObjectivesCompletedCount"), "17");
             // This place spent its 40 points on a tier; the other's 15 since stay.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "event-points"), "15");
             // A tutorial finished here is kept although the other place still holds False.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "tutorial-board"), "True");
         }},
        {"referral tiers claimed are bits of a set, claims made and the level road's level the furthest, a bounty's "
         "progress and the Moves in flight each place's own",
         {{"GamePropertyStorage", Properties({{"referral_tiers_claimed", "System.Int32", "0"},
                                              {"referrals_consumed_for_rewards", "System.Int32", "0"},
                                              {"SavedGameboardLevelIndex", "System.Int32", "5"},
                                              {"bounty_progress_match-reds", "System.Int32", "10"},
                                              {"MovesInFlight", "System.Int64", "0"}})}},
         {{"GamePropertyStorage", Properties({{"referral_tiers_claimed", "System.Int32", "1"},
                                              {"referrals_consumed_for_rewards", "System.Int32", "1"},
                                              {"SavedGameboardLevelIndex", "System.Int32", "6"},
                                              {"bounty_progress_match-reds", "System.Int32", "14"},
                                              {"MovesInFlight", "System.Int64", "20"}})}},
         {{"GamePropertyStorage", Properties({{"referral_tiers_claimed", "System.Int32", "4"},
                                              {"referrals_consumed_for_rewards", "System.Int32", "2"},
                                              {"SavedGameboardLevelIndex", "System.Int32", "7"},
                                              {"bounty_progress_match-reds", "System.Int32", "13"},
                                              {"MovesInFlight", "System.Int64", "30"}})}},
         [](const auto& result) {
             // Bits are joined: 1 is the first tier, claimed here, and 4 the third, claimed there,
             // so both give 5. Taking the larger number would give 4 and open the first tier
             // again.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "referral_tiers_claimed"), "5");
             // The larger of 1 and 2 stands. Adding the changes would give 3 claims.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "referrals_consumed_for_rewards"), "2");
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "SavedGameboardLevelIndex"), "7");
             // Each place's gain counts: 10 + 4 + 3 = 17.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "bounty_progress_match-reds"), "17");
             // Moves in flight are added from the base of 0: 20 + 30 = 50. Were one place's number
             // taken alone, the Moves that the other still has under way would drop out of the
             // account.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "MovesInFlight"), "50");
         }},
        {"a tutorial done in either place stays done, whatever its name; a flag that the game sets back takes the "
         "later "
         "write",
         {{"GamePropertyStorage", Properties({})}},
         {{"GamePropertyStorage",
           Properties({{"hasCompleted_persistent_ftue_1", "System.Boolean", "False"},
                       {"hasCompletedFirstSuggestedZevod", "System.Boolean", "True"},
                       {"hasCompleted_First_Facebook_Login_Reward", "System.Boolean", "False"},
                       {"shield-tutorial-complete", "System.Boolean", "False"},
                       {"building-tutorial-started-checkpoint-complete", "System.Boolean", "False"},
                       {"PurchaseConfirmationPopupEventInvoker-complete", "System.Boolean", "False"},
                       {"FTUE1_first-triple-flip", "System.Boolean", "False"},
                       {"automatch-complete", "System.Boolean", "False"}})}},
         {{"GamePropertyStorage",
           Properties({{"hasCompleted_persistent_ftue_1", "System.Boolean", "True"},
                       {"hasCompletedFirstSuggestedZevod", "System.Boolean", "False"},
                       {"hasCompleted_First_Facebook_Login_Reward", "System.Boolean", "True"},
                       {"shield-tutorial-complete", "System.Boolean", "True"},
                       {"building-tutorial-started-checkpoint-complete", "System.Boolean", "True"},
                       {"PurchaseConfirmationPopupEventInvoker-complete", "System.Boolean", "True"},
                       {"FTUE1_first-triple-flip", "System.Boolean", "True"},
                       {"automatch-complete", "System.Boolean", "True"}})}},
         [](const auto& result) {
             // The base holds none of these flags, so both places count as having written them.
             // True wins from either side: the second name is True only here, the others only
             // there, and the names share no single prefix or ending.
             for (const char* done : {"hasCompleted_persistent_ftue_1", "hasCompletedFirstSuggestedZevod",
                                      "hasCompleted_First_Facebook_Login_Reward", "shield-tutorial-complete",
                                      "building-tutorial-started-checkpoint-complete",
                                      "PurchaseConfirmationPopupEventInvoker-complete", "FTUE1_first-triple-flip"})
                 EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", done), "True") << done;
             // This name ends like the tutorials above but follows the other rule: this device's
             // False is the later write and stands over True. A rule that went by the ending
             // "-complete" alone would fail here.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "automatch-complete"), "False");
         }},
        {"progress kept as JSON text, a season's stars by collection: each the furthest",
         {{"GamePropertyStorage", Properties({{"SeasonalCollectionStars", "System.String", R"({"c1":0})"}})}},
         {{"GamePropertyStorage", Properties({{"SeasonalCollectionStars", "System.String", R"({"c1":3})"}})}},
         {{"GamePropertyStorage", Properties({{"SeasonalCollectionStars", "System.String", R"({"c1":0,"c2":3})"}})}},
         [](const auto& result) {
             // The property's data is itself JSON inside the storage's JSON, so it takes a second
             // parse to reach the stars of each collection.
             const Json stars =
                 Json::Parse(PropertyOf(result.merged, "GamePropertyStorage", "SeasonalCollectionStars"));
             // Each collection is compared by itself: c1 is 3 here and 0 there, c2 exists only
             // there. Choosing either text whole would lose three stars.
             EXPECT_EQ(stars["c1"].AsInt(), 3);
             EXPECT_EQ(stars["c2"].AsInt(), 3);
         }},
        {"purchase counts add each place's purchases, and keep both places' times",
         {{"PurchasesStorage", Properties({{"pack-5000", "System.Int32", "1"}})}},
         {{"PurchasesStorage", Properties({{"pack-5000", "System.Int32", "2"}, {"pack-a", "System.Int32", "1"}})}},
         {{"PurchasesStorage", Properties({{"pack-5000", "System.Int32", "2"}, {"pack-b", "System.Int32", "1"}})}},
         [](const auto& result) {
             // Both bought it once: two purchases, though the two texts are alike.
             EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack-5000"), "3");
             // A pack that the base lacks counts from 0, so a first purchase made in one place
             // arrives as 1 beside the other place's own first purchase below.
             EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack-a"), "1");
             EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack-b"), "1");
         }},
        {"two places that played alike from one record keep both gains",
         {{"CloudWallet", Coins(500000)}},
         {{"CloudWallet", Coins(505000)}},
         {{"CloudWallet", Coins(505000)}},
         [](const auto& result) {
             // Equal texts are still two changes: 500000 + 5000 + 5000 = 510000. A merge that
             // stopped when both records looked the same would drop one place's win.
             EXPECT_EQ(FromJsonText<Wallet>(result.merged.at("CloudWallet")).Get("Coins"), 510000);
         }},
        {"a count that both places raised differently",
         {{"PurchasesStorage", Properties({{"pack", "System.Int32", "1"}})}},
         {{"PurchasesStorage", Properties({{"pack", "System.Int32", "2"}})}},
         {{"PurchasesStorage", Properties({{"pack", "System.Int32", "4"}})}},
         [](const auto& result) { EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack"), "5"); }},
        {"a once-only key that both places paid is paid once: one payment comes back out of the coins",
         {{"GamePropertyStorage", Properties({})}, {"CloudWallet", Coins(1000, 10)}},
         {{"GamePropertyStorage", Properties({{"paid-once:levelup:3", "System.String", Coins(0, 20)}})},
          {"CloudWallet", Coins(1300, 30)}},
         {{"GamePropertyStorage", Properties({{"paid-once:levelup:3", "System.String", Coins(0, 20)}})},
          {"CloudWallet", Coins(1000, 30)}},
         [](const auto& result) {
             // Both places hold the same once-only key, worth 20 Moves. The plain sum is 10 + 20 +
             // 20 = 50, and one payment of 20 comes back out, which leaves 30.
             const Wallet merged = FromJsonText<Wallet>(result.merged.at("CloudWallet"));
             EXPECT_EQ(merged.Get("Moves"), 30);
             // The coins are no part of the doubled payment, so the 300 won here stay: 1000 + 300
             // + 0.
             EXPECT_EQ(merged.Get("Coins"), 1300);
             // Doubled payments are reported without the prefix under which the storage keeps
             // them, so this is the same key that the payer used.
             EXPECT_EQ(result.paidTwice, std::vector<std::string>{"levelup:3"});
         }},
        {"a store transaction that both places granted pays its coins and counts its purchase once",
         {{"GamePropertyStorage", Properties({})},
          {"PurchasesStorage", Properties({{"pack-15000", "System.Int32", "1"}})},
          {"CloudWallet", Coins(505250, 100)}},
         {{"GamePropertyStorage", Properties({{"paid-once:purchase:pack-5000:T-1", "System.String", Coins(5000)},
                                              {"GrantedPurchaseTransactions", "System.String", R"(["T-1"])"}})},
          {"PurchasesStorage", R"({"data":{"m_keys":[{"name":"pack-15000","type":"System.Int32","data":"1"},)"
                               R"({"name":"pack-5000","type":"System.Int32","data":"1","timestamps":[100]}]}})"},
          {"CloudWallet", Coins(510250, 100)}},
         {{"GamePropertyStorage", Properties({{"paid-once:purchase:pack-5000:T-1", "System.String", Coins(5000)},
                                              {"GrantedPurchaseTransactions", "System.String", R"(["T-1"])"}})},
          {"PurchasesStorage", R"({"data":{"m_keys":[{"name":"pack-15000","type":"System.Int32","data":"2"},)"
                               R"({"name":"pack-5000","type":"System.Int32","data":"1","timestamps":[120]}]}})"},
          {"CloudWallet", Coins(525250, 101)}},
         [](const auto& result) {
             // The other place also bought a 15,000 pack of its own: that one stands.
             const Wallet merged = FromJsonText<Wallet>(result.merged.at("CloudWallet"));
             // From 505250 this place gained 5000 and the other 20000, of which 5000 is the same
             // transaction. The sum is 530250, less the doubled 5000: 525250.
             EXPECT_EQ(merged.Get("Coins"), 525250);
             EXPECT_EQ(merged.Get("Moves"), 101);
             // Each place counted the transaction once from a base of 0, which sums to 2. The
             // doubled purchase comes off the count as its coins come off the wallet.
             EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack-5000"), "1");
             // The pack bought only there keeps its count, 1 + 0 + 1 = 2: the correction touches
             // the pack named in the doubled key and no other.
             EXPECT_EQ(PropertyOf(result.merged, "PurchasesStorage", "pack-15000"), "2");
             // One purchase keeps one time. This device's 100 stays and the other's 120 goes,
             // where two separate purchases would keep both.
             EXPECT_NE(result.merged.at("PurchasesStorage").find(R"("timestamps":[100])"), std::string::npos);
             // The transaction is in both lists and stands once in the joined one.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "GrantedPurchaseTransactions"), R"(["T-1"])");
             EXPECT_EQ(result.paidTwice, std::vector<std::string>{"purchase:pack-5000:T-1"});
         }},
        {"claimed lists are joined, a message once",
         {{"ConsumedMailbox", R"([{"Id":"a","ClaimedAt":"1"}])"}},
         {{"ConsumedMailbox", R"([{"Id":"a","ClaimedAt":"1"},{"Id":"m","ClaimedAt":"2"}])"}},
         {{"ConsumedMailbox", R"([{"Id":"a","ClaimedAt":"1"},{"Id":"m","ClaimedAt":"3"},{"Id":"t","ClaimedAt":"4"}])"}},
         [](const auto& result) {
             // The message "m" was claimed in both places at different times, 2 and 3. Entries are
             // matched by their Id, so it is one claim; matching whole entries would make four.
             const Json list = Json::Parse(result.merged.at("ConsumedMailbox"));
             // Must hold before the third entry is read below. A failed assertion here leaves this
             // check alone, and the loop goes on to the next case.
             ASSERT_EQ(list.AsArray().size(), 3u);
             EXPECT_EQ(list.AsArray()[2]["Id"].AsString(), "t");
         }},
        {"Moves refilled in both places over the same hours count once; the further refill stands",
         {{"Chargers", Charger(100, 50)}, {"CloudWallet", Coins(0, 10)}},
         {{"Chargers", Charger(300, 60)}, {"CloudWallet", Coins(0, 20)}},
         {{"Chargers", Charger(400, 65)}, {"CloudWallet", Coins(0, 25)}},
         [](const auto& result) {
             // Charger and wallet have to agree. The other place's charger went further, to 65, so
             // it is the one kept.
             EXPECT_EQ(result.merged.at("Chargers"), Charger(400, 65));
             // Here 10 Moves were refilled and there 15, for the same hours. The sum is 10 + 10 +
             // 15 = 35, and the smaller refill of 10 is taken out again, which leaves 25. That is
             // what the kept charger accounts for.
             EXPECT_EQ(FromJsonText<Wallet>(result.merged.at("CloudWallet")).Get("Moves"), 25);
         }},
        {"a text of the other place's that does not read is kept aside, this device's stands, the rest merges",
         {{"GamePropertyStorage", Int("a", 1)}, {"CloudWallet", Coins(100)}},
         {{"GamePropertyStorage", Int("a", 2)}, {"CloudWallet", Coins(150)}},
         {{"GamePropertyStorage", "{not json"}, {"CloudWallet", Coins(120)}},
         [](const auto& result) {
             // Nothing can be merged from a text that does not parse, so this device's storage
             // stays exactly as it was, the value 2 included.
             EXPECT_EQ(result.merged.at("GamePropertyStorage"), Int("a", 2));
             // The broken text is handed back under its key, so that merging over it does not
             // destroy it.
             EXPECT_EQ(result.unreadable.at("GamePropertyStorage"), "{not json");
             // One unreadable key does not stop the others: 100 + 50 + 20 = 170.
             EXPECT_EQ(FromJsonText<Wallet>(result.merged.at("CloudWallet")).Get("Coins"), 170);
         }},
        {"a newer form's keys and values out of range: kept, and no balance below 0",
         {{"CloudWallet", Coins(100)}},
         {{"CloudWallet", Coins(50)}},
         {{"CloudWallet", Coins(-500)}, {"Version", "2"}, {"NewKey", "{}"}},
         [](const auto& result) {
             // The changes are -50 here and -600 there, which would give -550. The balance stops
             // at 0.
             EXPECT_EQ(FromJsonText<Wallet>(result.merged.at("CloudWallet")).Get("Coins"), 0);
             // A key that only the other place has is carried over untouched, so an older game
             // does not erase what a newer one added.
             EXPECT_EQ(result.merged.at("NewKey"), "{}");
         }},
        {"anything else that both changed: this device's later write",
         {{"GamePropertyStorage", Properties({{"Casino_FarthestUnlocked", "System.String", "A"}})},
          {"FbRewardsGrantDate", "1"}},
         {{"GamePropertyStorage", Properties({{"name", "System.String", "mine"}})}, {"FbRewardsGrantDate", "2"}},
         {{"GamePropertyStorage", Properties({{"name", "System.String", "theirs"}})}, {"FbRewardsGrantDate", "3"}},
         [](const auto& result) {
             // The base has no such property, so both texts are new and neither can be measured
             // against the other. With no rule of its own for the name, the later writer wins, and
             // that is this device, which is saving now.
             EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "name"), "mine");
             EXPECT_EQ(result.merged.at("FbRewardsGrantDate"), "2");
         }},
    };
    // The cases are independent, and each gets its own merge from its own three records.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Both the merge and a check can throw, for instance at() on a key that the result lacks.
        // Caught here, it fails the one case, and those after it still run.
        try {
            // The order is base, mine, theirs. Swapping the last two would turn around the rules
            // that prefer this device's write and leave the sums as they are.
            each.check(MergeRecords({each.base, each.mine, each.theirs}));
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Goes one level deeper than the table: records that are JSON texts inside properties have their
// fields merged one by one, each by its own rule, so two places' play in one event is not decided
// by whose text is later.
TEST_F(RecordMerge, AnEventsPointsTiersAndASeasonsCardsThatBothPlacesEarnedStand) {
    // The records that events and the card season keep as JSON in properties, as the game writes them.
    const auto storage = [](const SlotsCollectSaveData& slots, const MinigameSaveData& minigame,
                            const SeasonalCollectionSaveData& season, int spins) {
        // Builds one place's record from the game's own save types, so the texts have the form
        // that the game writes. The lifetime spins stand beside them as a plain counter.
        return CloudRecord{{"GamePropertyStorage",
                            Properties({{"SlotsCollectEvent_save", "System.String", ToJsonText(slots)},
                                        {"MinigameEvent_save", "System.String", ToJsonText(minigame)},
                                        {SeasonalCollectionSaveData::SaveKey, "System.String", ToJsonText(season)},
                                        {"spin_count_lifetime", "System.Int32", ToString(spins)}})}};
    };
    // The common base, from which both places' objects below are copied. Fields that are not set
    // keep the defaults of their types.
    SlotsCollectSaveData slots;
    slots.CollectedSlots = 10;
    MinigameSaveData minigame;
    minigame.CurrencyCollected = 4;
    minigame.BestScore = 300;
    SeasonalCollectionSaveData season;
    season.totalCardsCollected = 5;
    const CloudRecord base = storage(slots, minigame, season, 100);

    // Here: 5 more slots, and the first tier claimed with all 15; a minigame round; a collection finished.
    SlotsCollectSaveData slotsHere = slots;
    // The chained assignment sets both fields to 15: this place gained 5 slots over the base and
    // has spent all it holds on its tier.
    slotsHere.CollectedSlots = slotsHere.ConsumedCollectedSlots = 15;
    slotsHere.ManuallyCollectedMilestones = {0};
    MinigameSaveData minigameHere = minigame;
    minigameHere.CurrencyCollected = 6;
    // Deliberately worse than the base's 300, so the best score has to come from a comparison and
    // not from this device being the later writer.
    minigameHere.BestScore = 200;
    minigameHere.HighestMilestoneReached = 1;
    minigameHere.ClaimedMilestones = {0};
    SeasonalCollectionSaveData seasonHere = season;
    seasonHere.totalCardsCollected = 8;
    seasonHere.totalCollectionsCompleted = 1;
    seasonHere.collectionCompletionStatus[0] = true;
    // There: 3 more slots and another milestone opened; a better round; two cards and another collection.
    SlotsCollectSaveData slotsThere = slots;
    slotsThere.CollectedSlots = 13;
    slotsThere.ManuallyCollectedMilestones = {2};
    MinigameSaveData minigameThere = minigame;
    minigameThere.CurrencyCollected = 9;
    minigameThere.BestScore = 500;
    minigameThere.HasPlayed = true;
    SeasonalCollectionSaveData seasonThere = season;
    seasonThere.totalCardsCollected = 7;
    seasonThere.collectionCompletionStatus[3] = true;
    seasonThere.totalCollectionsCompleted = 1;

    // The spins are 130 here and 120 there from a base of 100.
    const RecordMergeResult result = MergeRecords({base, storage(slotsHere, minigameHere, seasonHere, 130),
                                                   storage(slotsThere, minigameThere, seasonThere, 120)});
    const auto slotsMerged =
        FromJsonText<SlotsCollectSaveData>(PropertyOf(result.merged, "GamePropertyStorage", "SlotsCollectEvent_save"));
    // Collected slots add up: 10 + 5 + 3 = 18.
    EXPECT_EQ(slotsMerged.CollectedSlots, 18);
    EXPECT_EQ(slotsMerged.ConsumedCollectedSlots, 15); // The other place's 3 are still to be paid.
    // The lists are joined, with the other place's milestone before this one's. The comparison is
    // by order, so a merge that joined them the other way round would fail here.
    EXPECT_EQ(slotsMerged.ManuallyCollectedMilestones, (std::vector<int>{2, 0}));
    const auto minigameMerged =
        FromJsonText<MinigameSaveData>(PropertyOf(result.merged, "GamePropertyStorage", "MinigameEvent_save"));
    // Collected currency adds up from the base: 4 + 2 + 5 = 11.
    EXPECT_EQ(minigameMerged.CurrencyCollected, 11);
    // The best of the two rounds, 200 here and 500 there. A score is no sum.
    EXPECT_EQ(minigameMerged.BestScore, 500);
    EXPECT_EQ(minigameMerged.HighestMilestoneReached, 1);
    EXPECT_EQ(minigameMerged.ClaimedMilestones, (std::vector<int>{0}));
    // Set only in the other place's copy: having played is kept from either side.
    EXPECT_TRUE(minigameMerged.HasPlayed);
    const auto seasonMerged = FromJsonText<SeasonalCollectionSaveData>(
        PropertyOf(result.merged, "GamePropertyStorage", SeasonalCollectionSaveData::SaveKey));
    // Three cards here and two there over the base of 5.
    EXPECT_EQ(seasonMerged.totalCardsCollected, 10);
    // The two places finished different collections, and the completion flags are joined by index,
    // so both stay finished.
    EXPECT_TRUE(seasonMerged.collectionCompletionStatus[0]);
    EXPECT_TRUE(seasonMerged.collectionCompletionStatus[3]);
    // The counter beside the JSON records is merged in the same pass: 100 + 30 + 20.
    EXPECT_EQ(PropertyOf(result.merged, "GamePropertyStorage", "spin_count_lifetime"), "150");

    // A record that does not read leaves this device's, whole.
    CloudRecord garbled = storage(slotsThere, minigameThere, seasonThere, 120);
    // The storage around it still parses; only the text inside the one property is broken. That is
    // another case than a storage that cannot be read at all.
    garbled["GamePropertyStorage"] = Properties({{"SlotsCollectEvent_save", "System.String", "{not json"}});
    const RecordMergeResult kept = MergeRecords({base, storage(slotsHere, minigameHere, seasonHere, 130), garbled});
    // Compared as a whole text: this device's record comes through unaltered, without fields
    // filled in from defaults or from the base.
    EXPECT_EQ(PropertyOf(kept.merged, "GamePropertyStorage", "SlotsCollectEvent_save"), ToJsonText(slotsHere));
}

// Plays a conflict through the account. The rival's write makes this device's first attempt stale,
// so the save has to load the record, merge it, and send the result before it can report success.
TEST_F(RecordMerge, ABuildingThatAnotherPlaceBoughtStandsAndBothPlacesCoinsCount) {
    LogIn();
    // Takes the service that the fixture works with now. The log-in ran before this against the
    // bare service, so the hook cannot be used up by the log-in itself.
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    const int64_t start = Account().wallet.Get("Coins");
    const std::string building = "Casino_0_Building_1_Level";

    // The other place, from the same record, buys the building's next level for 2,800 and saves first.
    records->otherPlace = [&](const CloudRecord& held) {
        // Works from the record as the cloud holds it at that moment and not from this device's
        // account, since the other place cannot know of the 300 won here.
        SimplePropertiesStorage properties = FromJsonText<SimplePropertiesStorage>(held.at("GamePropertyStorage"));
        properties.SetInt(building, 1);
        Wallet wallet = FromJsonText<Wallet>(held.at("CloudWallet"));
        wallet.Add("Coins", -2800);
        // Without a new write token the rival's write would pass unnoticed: the token is how a
        // save learns that the record is no longer the one this device last read.
        return Json(Json::Object{{"GamePropertyStorage", ToJsonText(properties)},
                                 {"CloudWallet", ToJsonText(wallet)},
                                 {"WriteToken", "the other place's"}});
    };
    // This one plays and wins 300, and claims a message whose mark waits with the account.
    Account().AddToWallet("Coins", 300, "Test", "Add");
    // A counter with one change here and none there, to show that the progress of the device that
    // had to merge is not dropped.
    Account().SetInt("TotalLifetimeObjectivesCompletedCount", 1);
    ASSERT_TRUE(Await(monitor.Save(true)));
    // The merged record is taken into the running account as well as sent, so the player sees the
    // building without starting again.
    EXPECT_EQ(Account().GetInt(building), 1);
    // 2800 spent there and 300 won here: 2500 below the start.
    EXPECT_EQ(Account().wallet.Get("Coins"), start - 2800 + 300);

    // The wrapper goes before the fresh log-in, which then reads the record straight from the
    // service that stored it.
    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().GetInt(building), 1);
    EXPECT_EQ(Account().GetInt("TotalLifetimeObjectivesCompletedCount"), 1);
    EXPECT_EQ(Account().wallet.Get("Coins"), start - 2800 + 300);
}

// Guards the retry after a lost answer. The device meets its own write in the cloud and must not
// take it for another place's, and what it then sends has to be the account of that moment and not
// the items of the first attempt.
TEST_F(RecordMerge, ARewardCollectedWhileASavesAnswerIsLostIsPaidOnceAndWaitsNoMore) {
    LogIn();
    Account().SetInt("levelup-reward-waiting", 2);
    // The waiting reward goes into the cloud first, so it is part of the base, and setting it to 0
    // later is a change that has to be sent.
    ASSERT_TRUE(Await(monitor.Save(true)));
    const int64_t moves = Account().wallet.Get("Moves");
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);

    // The cloud takes a save; before its answer, which is lost, the reward is collected. The save is tried again, and
    // meets its own write: what it sends is the account as it is then, the reward paid and no longer waiting.
    Account().AddToWallet("Coins", 10, "Test", "Add");
    // Runs inside Save, after the record has landed and before the timeout is thrown, so the
    // payment and the cleared mark are in neither the record nor the items of the first attempt.
    records->answerLost = [] {
        Account().PayOnce("levelup:2", Wallet{{"Moves", 20}}, "LevelUp", "Collect");
        Account().SetInt("levelup-reward-waiting", 0);
    };
    // True although the first answer was a timeout: the second attempt went through.
    ASSERT_TRUE(Await(monitor.Save(true)));

    // Killed: nothing more is saved.
    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    // If the retry had been content to find its own write in the cloud, the mark would still be 2
    // here and the reward could be collected again.
    EXPECT_EQ(Account().GetInt("levelup-reward-waiting"), 0);
    EXPECT_EQ(Account().wallet.Get("Moves"), moves + 20);
    EXPECT_TRUE(Account().WasPaidOnce("levelup:2"));
    // The once-only key came back with the record, so a second payment is refused with false, and
    // the balance below stays at one payment of 20.
    EXPECT_FALSE(Await(Account().PayOnce("levelup:2", Wallet{{"Moves", 20}}, "LevelUp", "Collect")));
    EXPECT_EQ(Account().wallet.Get("Moves"), moves + 20);
}

// The hard case of a lost answer: by the launch the record carries another place's token, so this
// device cannot know its landed save by the current token alone.
TEST_F(RecordMerge, ASaveThatLandedAndWasSavedOverBeforeAKillIsNotMergedAgainAtTheLaunch) {
    LogIn();
    const int64_t start = Account().wallet.Get("Coins");
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);

    // The cloud takes this device's save, whose answer is lost; the game is killed before it learns more.
    Account().AddToWallet("Coins", 2800, "Test", "Win");
    // From here on saves fail, so the retry cannot tell the device that the first attempt had
    // landed. It ends with changes still marked as unsaved.
    records->answerLost = [] { SetFault("save", "error"); };
    EXPECT_FALSE(Await(monitor.Save(true)));
    // The service works again, both for the other place's save below and for the launch.
    SetFault("save", "off");
    Services::Install(records->records);

    // Another place then saves over that record, building on it, as a game does.
    const Json held = Record();
    Wallet there = FromJsonText<Wallet>(held["CloudWallet"].AsString());
    // Proves the premise: the cloud has the 2800 although the save reported failure.
    ASSERT_EQ(there.Get("Coins"), start + 2800);
    there.Add("Coins", 500);
    // The other place lists the token that it found, this device's, among the earlier ones. That
    // list is what lets a launch see that its pending save is an ancestor of the record and not a
    // rival.
    Await(Services::CloudSave().Save(Json::Object{
        {"CloudWallet", ToJsonText(there)},
        {"WriteToken", "the other place's"},
        {PlayerAccountData::EarlierWriteTokensKey, Json(Json::Array{held[PlayerAccountData::WriteTokenKey]}).Dump()}}));

    // The launch finds the changes kept on the device already in the record: what was won counts once.
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    // Merging the kept changes again would count the win twice and give 6100 over the start
    // instead of 3300.
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 2800 + 500);
    // The record already contains what the device kept, so nothing is left to send.
    EXPECT_FALSE(Account().HasUnsavedChanges());
}

// Here the save does not land, which is the opposite of the test above: the kept changes are
// missing from the record and must be merged at the launch, then sent.
TEST_F(RecordMerge, WhatWasWonWhileSavesFailedReachesTheCloudAtTheNextLaunch) {
    LogIn();
    const int64_t start = Account().wallet.Get("Coins");
    // The two faults run one after the other on one account, so the second round starts from what
    // the first left in the cloud.
    for (const char* fault : {"error", "timeout"}) {
        SCOPED_TRACE(fault);
        // Read anew in each round, because the first one has already added 3905.
        const int64_t before = Account().wallet.Get("Coins");
        SetFault("save", fault);
        Account().AddToWallet("Coins", 3900, "Test", "Win");
        EXPECT_FALSE(Await(monitor.Save(true)));
        // Meanwhile another place saves: its gain and this one's both stand.
        Wallet there = FromJsonText<Wallet>(Record()["CloudWallet"].AsString());
        there.Add("Coins", 5);
        // The fault has to end before the next line, since the other place saves through the same
        // service and would fail too.
        SetFault("save", "off");
        // The fault's name serves as the token, which gives each round a different one. No earlier
        // tokens are listed, so nothing claims that this record contains the device's pending
        // changes.
        Await(Services::CloudSave().Save(Json::Object{{"CloudWallet", ToJsonText(there)}, {"WriteToken", fault}}));

        // Killed, then started again with the service back.
        ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
        // Both gains over the balance of this round: 3900 kept on the device and 5 from the cloud.
        EXPECT_EQ(Account().wallet.Get("Coins"), before + 3900 + 5);
        // The launch merged on the device alone. The cloud does not have the 3900 until the save
        // below, and a game that forgot this would lose them at the next launch.
        EXPECT_TRUE(Account().HasUnsavedChanges());
        ASSERT_TRUE(Await(monitor.Save(true)));
        EXPECT_EQ(FromJsonText<Wallet>(Record()["CloudWallet"].AsString()).Get("Coins"), before + 3900 + 5);
        EXPECT_FALSE(Account().HasUnsavedChanges());
    }
    // Once sent, nothing is merged again.
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    // Two rounds of 3900 + 5 and nothing more. Had a sent change been kept as pending, this last
    // launch would have added it again.
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 2 * 3905);
}

// A rival that saves before each attempt would keep a merging save busy for ever. The save has to
// give up, report false, keep its changes, and leave the other place's record as it was.
TEST_F(RecordMerge, AMergeThatCannotEndLeavesTheSavePendingAndWritesNothingHalf) {
    LogIn();
    const int64_t start = Account().wallet.Get("Coins");
    // Another place saves before every one of this device's attempts.
    struct Restless : Interleaved {
        using Interleaved::Interleaved;
        // Replaces the one-time hooks of the base class with a rival that does not stop. It calls
        // the inner service directly, so those hooks play no part here.
        Task<> Save(Json items, Visibility visibility, std::vector<Services::Unchanged> unchanged) override {
            ++attempts;
            // Writes nothing but a new token, counted up so that it differs each time. That is
            // enough to make the conditions of the save on the next line fail.
            co_await records->Save(Json::Object{{"WriteToken", ToString(attempts)}}, visibility, {});
            co_await records->Save(std::move(items), visibility, std::move(unchanged));
        }
        // Counts this device's attempts, since it is raised once per call before anything can
        // throw.
        int attempts = 0;
    };
    const auto records = std::make_shared<Restless>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    Account().AddToWallet("Coins", 70, "Test", "Win");
    EXPECT_FALSE(Await(monitor.Save(true)));
    // The save has to try again several times before it gives up. The test asks for at least five
    // attempts and leaves the exact limit open.
    EXPECT_GE(records->attempts, 5);
    // The cloud's wallet is still the one from the start: no attempt wrote its coins without the
    // rest of the record.
    EXPECT_EQ(FromJsonText<Wallet>(Record()["CloudWallet"].AsString()).Get("Coins"), start);

    // Once the other place rests, the save goes through, its coins once.
    Services::Install(records->records);
    ASSERT_TRUE(Await(monitor.Save(true)));
    // Several merges were made and thrown away, yet the 70 coins count once, in the cloud and in
    // the account.
    EXPECT_EQ(FromJsonText<Wallet>(Record()["CloudWallet"].AsString()).Get("Coins"), start + 70);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 70);
}

// The once-only keys settle who was paid, and the consumed points settle what is still to come.
// Both have to survive the merge, or the first tier is paid twice or the second is lost.
TEST_F(RecordMerge, AnEventsTierThatBothPlacesClaimedIsPaidOnceAndTheNextTierStaysToBePaid) {
    LogIn();
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    const int64_t start = Account().wallet.Get("Coins");
    // The tournament's tiers as its definition holds them: 500 coins at 100 points, 1,000 more at 200.
    TieredAwards tiers;
    for (const int coins : {500, 1000}) {
        auto tier = std::make_shared<TieredAward>();
        // A threshold is the step from the tier before, not a total, so equal values of 100 put
        // the second tier at 200 points.
        tier->Threshold = 100;
        tier->Award.AddAward(Award::OfCurrency("Coins", coins));
        tiers.Awards.push_back(tier);
    }
    // The event and the run go into the once-only key of each tier, so a tier paid in one run does
    // not block the same tier in another. The third name is the property that holds the points.
    const std::string event = "CompetitiveEventDefinition", run = "2027-01-01 00:00:00", save = "CompetitiveEvent_save";
    BQY::CompetitiveSaveData points;
    // Enough for the first tier at 100 and short of the second at 200.
    points.Progress = 150;
    Account().SetString(save, ToJsonText(points));
    ASSERT_TRUE(Await(monitor.Save(true)));

    // A claim as the tournament's panel makes it: the tiers reached are noted, paid, and their points consumed.
    const auto claim = [&](int consumed, int progress) {
        // Noting comes before paying: it marks the tiers reached between the two point counts and
        // hands back those that had not been marked. The result pays nothing by itself; the caller
        // adds the wallet.
        const auto paying = EventScheduleExtensions::NoteTiersPaid(event, run, tiers, consumed, progress);
        Wallet paid;
        for (const auto& tier : paying.unpaid)
            paid.Add(tier->Award.CollapseToWallet());
        return paid;
    };
    // The other place, from the same record, claims the first tier too, and earns 60 points more.
    records->otherPlace = [&](const CloudRecord& held) {
        SimplePropertiesStorage properties = FromJsonText<SimplePropertiesStorage>(held.at("GamePropertyStorage"));
        properties.SetString(
            Format("{0}{1}", PlayerAccountData::PaidOncePrefix, EventScheduleExtensions::TierOnceKey(event, run, 0)),
            ToJsonText(Wallet{{"Coins", 500}}));
        BQY::CompetitiveSaveData there = points;
        // 150 from the shared record and 60 of its own, which passes the second tier at 200. The
        // place consumed 150 all the same, as its claim came before those points.
        there.Progress = 210;
        there.ConsumedProgress = 150;
        properties.SetString(save, ToJsonText(there));
        Wallet wallet = FromJsonText<Wallet>(held.at("CloudWallet"));
        wallet.Add("Coins", 500);
        return Json(Json::Object{{"GamePropertyStorage", ToJsonText(properties)},
                                 {"CloudWallet", ToJsonText(wallet)},
                                 {"WriteToken", "the other place's"}});
    };
    const Wallet paid = claim(0, 150);
    EXPECT_EQ(paid.Get("Coins"), 500);
    Await(Account().AddToWallet(paid, "Test", "Claim"));
    BQY::CompetitiveSaveData here = points;
    here.ConsumedProgress = 150;
    Account().SetString(save, ToJsonText(here));
    // The rival's write comes in during this save. Both records now hold the first tier's key, so
    // one of the two payments of 500 is taken back.
    ASSERT_TRUE(Await(monitor.Save(true)));

    // Paid once; both places' points stand, and the second tier, which they reach together, is still to be paid.
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 500);
    const auto merged = FromJsonText<BQY::CompetitiveSaveData>(Account().GetString(save));
    // The base 150, nothing more here, and 60 there.
    EXPECT_EQ(merged.Progress, 210);
    // Both places consumed the same 150 points. A sum would say 300, past the progress itself, and
    // the second tier would be skipped.
    EXPECT_EQ(merged.ConsumedProgress, 150);
    // Between 150 consumed and 210 reached lies the second tier at 200. This claim only notes the
    // tier and its wallet is not credited, so the balance expected at the end is unchanged by it.
    EXPECT_EQ(claim(merged.ConsumedProgress, merged.Progress).Get("Coins"), 1000);
    // A tier already paid pays nothing, whatever the points say.
    EXPECT_EQ(claim(0, 210).Get("Coins"), 0);

    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + 500);
}

// Both places claim the first tier at once, then this one claims the second alone. The first
// payment has to shrink to one, and taking it back must not touch the second.
TEST_F(RecordMerge, AReferralTierThatBothPlacesClaimedIsPaidOnceAndOneThatOnePlaceClaimedIsPaid) {
    LogIn();
    // Two referrals are put in the cloud before the wrapper is installed, so that both tiers can
    // be claimed and the rival's hook is not used up by this save.
    Await(Services::CloudSave().Save(Json::Object{{FriendsRequestsService::ReferralCountKey, "2"}}));
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    const int64_t start = Account().wallet.Get("Coins");
    const int64_t first = FriendsReferralService::GetRewardSet(0).CollapseToWallet().Get("Coins");
    const int64_t second = FriendsReferralService::GetRewardSet(1).CollapseToWallet().Get("Coins");
    // Rewards of 0 coins would let the sums below hold whether a tier was paid once, twice or not
    // at all.
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    // The other place, from the same record, claims the first tier as its claim writes it.
    records->otherPlace = [&](const CloudRecord& held) {
        SimplePropertiesStorage properties = FromJsonText<SimplePropertiesStorage>(held.at("GamePropertyStorage"));
        // The key has to be the one that the real claim uses for the first tier. Under another
        // name the merge would see two different payments and keep both.
        properties.SetString(Format("{0}referral:0", PlayerAccountData::PaidOncePrefix),
                             ToJsonText(Wallet{{"Coins", first}}));
        // The claimed tiers are bits, and 1 is the bit of tier 0.
        properties.SetInt(FriendsRequestsService::ReferralTiersClaimedKey, 1);
        properties.SetInt("referrals_consumed_for_rewards", 1);
        Wallet wallet = FromJsonText<Wallet>(held.at("CloudWallet"));
        wallet.Add("Coins", first);
        return Json(Json::Object{{"GamePropertyStorage", ToJsonText(properties)},
                                 {"CloudWallet", ToJsonText(wallet)},
                                 {"WriteToken", "the other place's"}});
    };
    // This one claims the same tier.
    ASSERT_TRUE(Await(FriendsReferralService::ClaimReferralReward(0)));
    // Both wallets gained the first reward, and the shared key takes one of them out again.
    ASSERT_TRUE(Await(monitor.Save(true)));
    EXPECT_EQ(Account().wallet.Get("Coins"), start + first);
    EXPECT_TRUE(FriendsRequestsService::GetReferralRewardClaimed(0));
    // Refused after the merge as well, so taking one payment back does not open the tier for
    // another claim.
    EXPECT_FALSE(Await(FriendsReferralService::ClaimReferralReward(0)));

    // A tier that only this place claims is paid, and stays paid.
    ASSERT_TRUE(Await(FriendsReferralService::ClaimReferralReward(1)));
    ASSERT_TRUE(Await(monitor.Save(true)));
    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), start + first + second);
    EXPECT_TRUE(Account().WasPaidOnce("referral:1"));
}

// The weekly bar keeps its points and its consumed points as plain numbers, not in a JSON record,
// so this checks the rule for those properties. The first tier pays two currencies, and both have
// to come back out of the wallet when it was paid twice.
TEST_F(RecordMerge, AWeekBarTierThatBothPlacesCollectedIsPaidOnceAndOneThatOnePlaceCollectedIsPaid) {
    LogIn();
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);
    const int64_t coins = Account().wallet.Get("Coins"), moves = Account().wallet.Get("Moves");
    // The daily objectives' week bar: 15,000 coins and 20 Moves at 30 points, 5,000 coins more at 60.
    ObjectivesScheduleElement week;
    week.key = "DailyObjectives";
    week.ScheduleType = ObjectiveScheduleType::Weekly;
    TieredAwards tiers;
    // Each pair is coins, then Moves. The second tier has none, and the test below leaves that
    // award out instead of adding one of 0.
    for (const auto& [coinsOfTier, movesOfTier] : {std::pair{15000, 20}, std::pair{5000, 0}}) {
        auto tier = std::make_shared<TieredAward>();
        // Steps again and not totals: the tiers lie at 30 and at 60 points.
        tier->Threshold = 30;
        tier->Award.AddAward(Award::OfCurrency("Coins", coinsOfTier));
        if (movesOfTier > 0)
            tier->Award.AddAward(Award::OfCurrency("Moves", movesOfTier));
        tiers.Awards.push_back(tier);
    }
    week.ProgressTieredAwards = tiers;
    const std::string points = week.key + ObjectivesScheduleElement::PROGRESSION_SUFFIX;
    const std::string consumed = week.key + ObjectivesScheduleElement::CONSUMED_PROGRESSION_SUFFIX;
    // Past the first tier at 30 and short of the second at 60.
    Account().SetInt(points, 40);
    ASSERT_TRUE(Await(monitor.Save(true)));

    // A collection as the bar makes it: the tiers reached are noted, paid, and the points consumed, in one frame.
    const auto collect = [&] {
        Wallet paid;
        // The tiers are marked as paid before any credit is made, so a second collection finds
        // nothing to pay even if the points say otherwise.
        for (const auto& tier : week.NoteReachedTiersPaid())
            paid.Add(tier->Award.CurrenciesPaid());
        Await(Account().AddToWallet(paid, "Test", "ProgressReward"));
        // Comes after the tiers were noted, because it is the distance between reached and
        // consumed points that tells which tiers are due.
        week.ConsumeCurrentProgress();
        return paid;
    };
    // The other place, from the same record, collects the first tier too.
    records->otherPlace = [&](const CloudRecord& held) {
        SimplePropertiesStorage properties = FromJsonText<SimplePropertiesStorage>(held.at("GamePropertyStorage"));
        properties.SetString(Format("{0}{1}", PlayerAccountData::PaidOncePrefix, week.TierOnceKey(0)),
                             ToJsonText(Wallet{{"Coins", 15000}, {"Moves", 20}}));
        // The whole 40 points are consumed, as they are by a collection here, so both records
        // agree on how far the bar was paid.
        properties.SetInt(consumed, 40);
        Wallet wallet = FromJsonText<Wallet>(held.at("CloudWallet"));
        wallet.Add("Coins", 15000);
        wallet.Add("Moves", 20);
        return Json(Json::Object{{"GamePropertyStorage", ToJsonText(properties)},
                                 {"CloudWallet", ToJsonText(wallet)},
                                 {"WriteToken", "the other place's"}});
    };
    EXPECT_EQ(collect().Get("Coins"), 15000);
    ASSERT_TRUE(Await(monitor.Save(true)));
    // Each place added 15000, and the doubled one is taken back out. The same holds for the 20
    // Moves on the next line.
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + 15000);
    EXPECT_EQ(Account().wallet.Get("Moves"), moves + 20);
    // 40 from both places stays 40. A sum of 80 would lie past the second tier at 60 and keep it
    // from being paid when its points are reached.
    EXPECT_EQ(Account().GetInt(consumed), 40);
    // The consumed points say how far the bar was paid: never the sum of both places' consumptions.
    EXPECT_NE(RuleOfStoredValue("GamePropertyStorage", consumed), MergeRule::Counter);
    // A tier already paid pays nothing, whatever the points say.
    Account().SetInt(consumed, 0);
    // The consumed points were set back to 0, so by the numbers alone the first tier is due again.
    // The once-only key stops it.
    EXPECT_EQ(collect().Get("Coins"), 0);

    // The second tier, which only this place collects, is paid, and stays paid.
    Account().SetInt(points, 60);
    // At 60 points the second tier is reached. The first lies within the range as well but its key
    // is set, so 5000 is paid and not 20000.
    EXPECT_EQ(collect().Get("Coins"), 5000);
    ASSERT_TRUE(Await(monitor.Save(true)));
    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + 20000);
    EXPECT_EQ(Account().wallet.Get("Moves"), moves + 20);
    EXPECT_TRUE(Account().WasPaidOnce(week.TierOnceKey(1)));
}

namespace {

/// What a place does with an objective that it finished and a tier of the week bar that it reached.
enum class Took { Nothing, Collected, Mailed };
/// When the other place's save reaches this one: before this one acts, between its rollover and the payment of its
/// mail, or after all.
enum class When { First, BeforeThePayment, Last };

// One order of events at the week's end: what each place did, and when the news of it crosses
// over. Together with the flag these decide what is owed and what the rollover mail should hold.
struct RolloverCase {
    // Also becomes the test's name, so it has to be unique among the cases and made of letters,
    // digits or underscores.
    const char* what;
    Took there;
    When arrives;
    Took here;
    /// Only this place finished the objective; both reached the tier.
    bool onlyHereFinishedIt = false;
};

// GoogleTest finds this by its name and argument type and prints the case with it. Without it a
// failure would show the bytes of the struct.
void PrintTo(const RolloverCase& test, std::ostream* out) {
    *out << test.what;
}

/// One account in two places, at the end of the weekly objectives' week: each prize is paid once for the account,
/// however the two places took it, and none is lost.
class WeeklyRolloverInTwoPlaces : public AccountFixture, public testing::WithParamInterface<RolloverCase> {
protected:
    // The clock is moved in whole weeks from here, so each week is met at noon and not near the
    // turn of a day.
    inline static const DateTime Noon{2026, 3, 4, 12, 0, 0};

    /// Pays the event mail as its popup does.
    void PayTheMail() {
        // The popup manager needs an object in a scene to live on. It is made for this one payment
        // and destroyed afterwards, so no state of the popup carries over.
        const Ref<SceneObject> host = SceneObject::Create("Popups");
        Await(host->AddComponent<PopupSystemsManager>()->ShowLeaderboardRolloverPopup());
        DestroyImmediate(host);
    }
    /// Lets the other place's save in, by one of this place's own.
    void SaveHere() {
        // A save needs a change to send. Counting up makes each call a new value, so the second
        // and third calls save as well and let the hook run.
        Account().SetInt("a change of this place's", Account().GetInt("a change of this place's") + 1);
        // A failed assertion here leaves this helper, not the test that called it, which goes on
        // to its own checks.
        ASSERT_TRUE(Await(monitor.Save(true)));
    }
};

} // namespace

// Plays one case in stages: a shared record saved by both, the other place's write prepared as a
// hook, the news let in early if the case says so, this place's act, and a last save. In the end
// each prize that anyone took must be in the wallet once and under its key.
TEST_P(WeeklyRolloverInTwoPlaces, EachPrizeIsPaidOnceWhicheverPlacePaysIt) {
    const RolloverCase& test = GetParam();
    // Set before the log-in, so that the account and its schedule start within the chosen week and
    // not at the machine's own date.
    ServerTime::Instance().SetServerTime(Noon);
    LogIn();
    const auto records = std::make_shared<Interleaved>(Services::Detail::installed<Services::PlayerRecords>);
    Services::Install<Services::PlayerRecords>(records);

    // The week's first day: one objective finished, the others collected, and the bar's first tier reached.
    const auto week = ObjectivesSchedule::Instance()->GetWeekly();
    // Both are needed by nearly every line below, so a schedule without a week or a bar ends the
    // test here and not in a null pointer.
    ASSERT_TRUE(week && week->ProgressTieredAwards);
    const auto day = week->GetObjectivesFromSubPeriod(0);
    ASSERT_FALSE(day.empty());
    const auto finished = day.front();
    for (const auto& objective : day)
        objective->MarkCollected();
    // Undoes the mark for one objective and fills its progress to the goal: finished and not yet
    // collected is the state in which its prize is owed.
    finished->Collected = false;
    finished->Progress = finished->GetDefinition()->Goal;
    const auto& firstTier = week->ProgressTieredAwards->Awards.front();
    // Exactly on the threshold, so one tier is reached and nothing beyond it.
    Account().SetInt(week->key + ObjectivesScheduleElement::PROGRESSION_SUFFIX, firstTier->Threshold);
    // This record is the base for both places. The balance is read after it, so the sums below
    // contain the prizes alone.
    ASSERT_TRUE(Await(monitor.Save(true)));
    const int64_t coins = Account().wallet.Get("Coins");
    // Only the currencies of the prize are counted, as coins are what this test compares.
    const int64_t prize = finished->GetPrize().CurrenciesPaid().Get("Coins");
    const int64_t tier = firstTier->Award.CurrenciesPaid().Get("Coins");
    ASSERT_GT(prize, 0);
    ASSERT_GT(tier, 0);
    // Keys and mail id name the week, and the rollover moves this same object on to the next one.
    // Taken later they would name the wrong week.
    const std::string prizeKey = finished->PrizeOnceKey(), tierKey = week->TierOnceKey(0);
    const std::string mailId = Format("{0}_weekly_rollover_{1}", week->key, week->GetPeriodName());

    // The other place, from the same record, collects what it finished, or mails it at its rollover and starts the
    // next week, as its payments write it. It mails once the week is over, for both places alike.
    const bool thereHadThePrize = test.there != Took::Nothing && !test.onlyHereFinishedIt;
    // Worked out while the schedule still stands in the old week, for the same reason as the keys.
    const DateTime nextWeek = week->GetStartTimeRemote() + TimeSpan::FromDays(7);
    if (test.there == Took::Mailed)
        ServerTime::Instance().SetServerTime(Noon + TimeSpan::FromDays(7));
    // The hook is only prepared here. It runs within the first SaveHere after this, and where that
    // call stands decides when the news arrives.
    if (test.there != Took::Nothing)
        records->otherPlace = [&](const CloudRecord& held) {
            SimplePropertiesStorage properties = FromJsonText<SimplePropertiesStorage>(held.at("GamePropertyStorage"));
            Wallet wallet = FromJsonText<Wallet>(held.at("CloudWallet"));
            // A payment has two halves, the key and the coins. A key without coins would lose the
            // prize, and coins without the key would look like a separate gain that the merge
            // keeps.
            const auto pay = [&](const std::string& onceKey, int64_t paid) {
                properties.SetString(Format("{0}{1}", PlayerAccountData::PaidOncePrefix, onceKey),
                                     ToJsonText(Wallet{{"Coins", paid}}));
                wallet.Add("Coins", paid);
            };
            if (thereHadThePrize)
                pay(prizeKey, prize);
            // The tier is paid whether or not the objective was, since both places reached it.
            pay(tierKey, tier);
            if (test.there == Took::Mailed) {
                // The mail as a whole has a key beside those of its prizes. It is noted with 0
                // coins because the prizes were already credited under their own keys.
                pay("event-prize:" + mailId, 0);
                // The other place has begun the next week: the stored start moves on by seven days
                // and the points go back to 0. This place can receive that either before or after
                // its own rollover.
                properties.SetLong(week->GetTimeSaveKey(), nextWeek.Ticks());
                properties.SetInt(week->key + ObjectivesScheduleElement::PROGRESSION_SUFFIX, 0);
            }
            return Json(Json::Object{{"GamePropertyStorage", ToJsonText(properties)},
                                     {"CloudWallet", ToJsonText(wallet)},
                                     {"WriteToken", "the other place's"}});
        };
    // The news comes first: this place learns what was paid before it acts, so its own act should
    // leave those prizes out.
    if (test.arrives == When::First)
        SaveHere();

    if (test.here == Took::Collected) {
        // Runs in the same way where the other place already paid. The payment under the prize's
        // key is then refused, and the tier loop finds nothing unpaid.
        finished->Collect();
        Wallet paid;
        for (const auto& reached : week->NoteReachedTiersPaid())
            paid.Add(reached->Award.CurrenciesPaid());
        Await(Account().AddToWallet(paid, "Test", "ProgressReward"));
        week->ConsumeCurrentProgress();
    } else if (test.here == Took::Mailed) {
        ServerTime::Instance().SetServerTime(Noon + TimeSpan::FromDays(7));
        // The rollover happens here: the schedule sees that its week is over, puts what is owed in
        // a mail, and starts the next week.
        ObjectivesScheduleBuilder::UpdateSchedules();
        // What the other place paid, where this one knows of it, is not mailed.
        const bool knew = test.arrives == When::First && test.there != Took::Nothing;
        // The order matters in the comparison below: the objective's prize stands before the tier.
        // If the other place collected both and this one knows, the list is empty; if it mailed
        // the tier alone, the objective's prize is left.
        std::vector<std::string> mailed;
        if (!(knew && thereHadThePrize))
            mailed.push_back(prizeKey);
        if (!knew)
            mailed.push_back(tierKey);
        const auto mail = MailboxLocalData::Instance().GetMessageById(mailId);
        // No mail counts as a mail without prizes, so a rollover with nothing to pay passes
        // whether or not it left a message.
        EXPECT_EQ(mail ? Mapped(mail->OncePrizes, &MailMessage::OncePrize::OnceKey) : std::vector<std::string>(),
                  mailed);
        // The next week's first day, wherever it started.
        EXPECT_EQ(week->GetPeriodName(), nextWeek.ToString("yyyy-MM-dd"));
        // The new week must be usable and not just named: as many objectives as on the first day
        // before, all of this week, none marked as collected. Marks carried over from the old week
        // would show here.
        const auto next = week->GetAllVisible();
        EXPECT_EQ(Count(next), Count(day));
        EXPECT_TRUE(std::ranges::all_of(next, [&](const auto& objective) {
            return objective->Week == week->GetPeriodName() && !objective->Collected;
        }));
        // The narrowest moment: the mail is already in the box, and the prizes in it are paid
        // elsewhere before it is opened.
        if (test.arrives == When::BeforeThePayment)
            SaveHere();
        PayTheMail();
        // The mail has to go even if each prize in it turned out to be paid, or it would return at
        // each opening.
        EXPECT_TRUE(MailboxManager::GetMessagesBySource(MailboxSourceEnum::Event).empty());
    }
    // Where the news comes last, the hook runs in this save. In the other cases it sends this
    // place's own payments to the cloud.
    SaveHere();
    // What the account is due, by either place's doing. Where only this place finished the
    // objective and both mailed, the prize comes from here and the tier counts once for both.
    const bool prizeOwed = thereHadThePrize || test.here != Took::Nothing;
    const bool tierOwed = test.there != Took::Nothing || test.here != Took::Nothing;
    const int64_t owed = (prizeOwed ? prize : 0) + (tierOwed ? tier : 0);
    // Tells a prize paid twice or lost from the right sum, as both amounts were found to be above
    // 0.
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + owed);

    Services::Install(records->records);
    ASSERT_EQ(LogInAfresh(), CloudLoadResult::Loaded);
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + owed);
    // The keys must agree with the coins. A prize that nobody took stays open, so its key must not
    // have been set by the merge.
    EXPECT_EQ(Account().WasPaidOnce(prizeKey), prizeOwed);
    EXPECT_EQ(Account().WasPaidOnce(tierKey), tierOwed);
}

// The cases cover each place collecting, mailing or doing nothing, with the news before, between
// or after. The suite's prefix is left empty, so a test is named by its suite and the case's own
// text.
INSTANTIATE_TEST_SUITE_P(
    , WeeklyRolloverInTwoPlaces,
    testing::Values(RolloverCase{"CollectedThereThenMailedHere", Took::Collected, When::First, Took::Mailed},
                    RolloverCase{"MailedHereWhileCollectedThere", Took::Collected, When::Last, Took::Mailed},
                    RolloverCase{"MailedThereThenMailedHere", Took::Mailed, When::First, Took::Mailed},
                    RolloverCase{"MailedInBothAtOnce", Took::Mailed, When::Last, Took::Mailed},
                    RolloverCase{"MailedInBothAndPaidThereFirst", Took::Mailed, When::BeforeThePayment, Took::Mailed},
                    RolloverCase{"MailedInBothAndPaidThereFirstWithoutAPrizeThatOnlyHereHad", Took::Mailed,
                                 When::BeforeThePayment, Took::Mailed, true},
                    RolloverCase{"MailedThereWithoutAPrizeThatOnlyHereHadThenMailedHere", Took::Mailed, When::First,
                                 Took::Mailed, true},
                    RolloverCase{"CollectedHereWhileMailedThere", Took::Mailed, When::Last, Took::Collected},
                    RolloverCase{"MailedThereThenCollectedHere", Took::Mailed, When::First, Took::Collected},
                    RolloverCase{"CollectedInBoth", Took::Collected, When::Last, Took::Collected},
                    RolloverCase{"MailedHereOnly", Took::Nothing, When::Last, Took::Mailed},
                    RolloverCase{"MailedThereOnly", Took::Mailed, When::Last, Took::Nothing}),
    [](const testing::TestParamInfo<RolloverCase>& info) { return std::string(info.param.what); });

// Rollover mail exists in two forms: with a list of prizes that have their own keys, and in an
// earlier form with one bundle under the mail's id. Both have to load from one file and pay once,
// each under its own kind of key.
TEST_F(RecordMerge, RolloverMailKeptOnTheDeviceComesBackWithItsPrizesAndMailKeptBeforeThemPaysAsItDid) {
    LogIn();
    const int64_t coins = Account().wallet.Get("Coins");
    // A message kept before prizes had keys of their own pays all it holds under its id.
    const std::string before =
        R"({"Id":"DailyObjectives_weekly_rollover_2026-02-25","Subject":"Weekly Objectives Rollover",)"
        R"("Rewards":{"Awards":[{"Type":"Currency","Currency":"Coins","Amount":300}]},"Source":"Event Prize"})";
    // The new form is made as an object and written by the mailbox, so its text is what the game
    // saves. The old form above is fixed text, since it has to stay as it was once written.
    auto message = std::make_shared<MailMessage>(MailMessage{
        .Id = "DailyObjectives_weekly_rollover_2026-03-04", .Source = "Event Prize", .OncePrizes = {{"prize:a", {}}}});
    message->OncePrizes[0].Awards.AddAward(Award::OfCurrency("Coins", 100));
    MailboxLocalData::Instance().messages = {message};
    MailboxLocalData::Instance().SaveToLocal();
    // Read back through the file and not from memory, which checks that the prizes are written at
    // all.
    const std::string kept = *Services::Files().Read(MailboxLocalData::MailboxFileName);
    // Joins both into one list: the old text as it stands and the single entry that the mailbox
    // just wrote.
    const std::string both = Format("[{0},{1}]", before, Json::Parse(kept).AsArray().at(0).Dump());

    // The mailbox's file as a launch finds it.
    const auto load = [&] {
        // Written at once, so that the load on the next line reads this text and not the file from
        // before.
        Services::Files().WriteNow(MailboxLocalData::MailboxFileName, both);
        MailboxLocalData::Instance().LoadFromLocal();
        return MailboxLocalData::Instance().messages;
    };
    const auto read = load();
    // Guards the indexes below. The order of the file is kept: the old message first, then the
    // new.
    ASSERT_EQ(read.size(), 2u);
    // The absent list reads as empty, and that marks the message as one to be paid whole under its
    // id.
    EXPECT_TRUE(read[0]->OncePrizes.empty());
    ASSERT_EQ(read[1]->OncePrizes.size(), 1u);
    EXPECT_EQ(read[1]->OncePrizes[0].OnceKey, "prize:a");
    EXPECT_EQ(read[1]->OncePrizes[0].Awards.CurrenciesPaid().Get("Coins"), 100);

    const auto pay = [&] {
        // Loading again puts both messages back in the box, though an earlier call may have paid
        // and removed them.
        load();
        const Ref<SceneObject> host = SceneObject::Create("Popups");
        Await(host->AddComponent<PopupSystemsManager>()->ShowLeaderboardRolloverPopup());
        DestroyImmediate(host);
        EXPECT_TRUE(MailboxLocalData::Instance().messages.empty());
        // Measured from the start of the test and not from the last call, so the second call
        // returns 400 again if it paid nothing, and 800 if it paid both once more.
        return Account().wallet.Get("Coins") - coins;
    };
    // 300 from the old message and 100 from the new.
    EXPECT_EQ(pay(), 400);
    // The old message is noted under its id and with its whole amount, the new one under its
    // prize's key. The second round relies on both notes.
    EXPECT_EQ(Account().PaidOnce("event-prize:DailyObjectives_weekly_rollover_2026-02-25")->Get("Coins"), 300);
    EXPECT_EQ(Account().PaidOnce("prize:a")->Get("Coins"), 100);
    // Posted again, as a game killed before its mailbox learnt of the payment posts it, it pays nothing.
    EXPECT_EQ(pay(), 400);
}
