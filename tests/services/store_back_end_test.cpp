/*
 * Runs the cloud store, the purchase ledger and the offer functions against a real database, once
 * on SQLite and once on PostgreSQL. The fixture opens one store and builds the ledger over it; the
 * offer functions are called by name through CallFunction as a signed-in player. No test waits for
 * time to pass: a caller carries its own time in seconds, so a later number stands for a later
 * day. Some checks look at the same database through a second connection.
 */
#include "engine/base/text_utility.h"
#include "engine/data/json.h"
#include "services/backend/cloud_store.h"
#include "services/backend/database.h"
#include "services/backend/offer_functions.h"
#include "services/backend/purchase_ledger.h"
#include "support/services_fixture.h"

using namespace Services;
using Engine::Json;
using State = PurchaseLedger::State;

namespace {

class StoreBackEnd : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    StoreBackEnd() : ServicesFixture(GetParam()) { AddOfferFunctions(); }

    // Signs in on every call. The same device gets the same account until that account is deleted,
    // so a test can name a player by device alone. The time given serves both the sign-in and the
    // caller.
    CloudStore::Caller Guest(const std::string& device, int64_t now = 0) {
        return {store.SignInAsGuest(device, now).accessToken, now};
    }
    std::string IdOf(const std::string& device) { return store.SignInAsGuest(device, 0).playerId; }
    Json Call(const CloudStore::Caller& caller, const std::string& name, const Json& parameters = Json::Object()) {
        return Json::Parse(store.CallFunction(caller, name, parameters));
    }
    // Returns the answer unparsed, since it is plain text rather than JSON. The inviter is a Json
    // so that a test can also pass a value of the wrong type, such as 7.
    std::string Refer(const CloudStore::Caller& caller, Json inviter) {
        return store.CallFunction(caller, "referralLink", Json::Object{{"referralPlayerId", std::move(inviter)}});
    }
    /// The validation's refusal; empty when the receipt holds.
    std::string RefusalOf(const std::string& productId, const std::string& receipt) {
        try {
            ledger.Validate(productId, receipt);
        } catch (const ServiceError& error) {
            return error.what();
        }
        return "";
    }
    // Gives 0 when the call goes through. Exceptions other than RequestFailedError are not caught
    // here and fail the test.
    int CodeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const RequestFailedError& error) {
            return error.code;
        }
        return 0;
    }

    // The ledger is built over the store, so the store must be declared first. Both are destroyed
    // before the base class removes the data folder.
    CloudStore store{StoreOf("world")};
    PurchaseLedger ledger{store};
    const ProductDefinition coins{"coins.5000", ProductType::Consumable};
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreBackEnd, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

} // namespace

TEST_P(StoreBackEnd, OnlyAnIssuedPaidUnrefundedReceiptForItsProductValidates) {
    const auto paid = ledger.Record("device-a", coins, true, 10);
    const auto unpaid = ledger.Record("device-a", {"moves.20", ProductType::Consumable}, false, 11);
    EXPECT_EQ(RefusalOf("coins.5000", paid.receipt), "");

    // The forgery changes the product inside Payload and is then offered for that same product, so
    // a mere comparison of products would not refuse it.
    Json forged = Json::Parse(paid.receipt);
    forged["Payload"] = Engine::Replace(forged["Payload"].AsString(), "coins.5000", "coins.100000");
    const struct {
        std::string productId, receipt, refusal;
    } cases[] = {
        {"coins.100000", paid.receipt, "receipt: is for another product"},
        {"coins.100000", forged.Dump(), "receipt: was not issued by this store"},
        {"moves.20", unpaid.receipt, "receipt: is for a transaction that is not paid"},
        {"coins.5000", "not a receipt", "receipt: is not a receipt of this store"},
        {"coins.5000", "{\"Store\": \"LocalStore\"}", "receipt: is not a receipt of this store"},
    };
    for (const auto& [productId, receipt, refusal] : cases)
        EXPECT_EQ(RefusalOf(productId, receipt), refusal) << receipt;

    // Comes last because the checks above need the receipt to hold. Its text does not change, so
    // the refusal must come from what the ledger has recorded.
    ledger.Refund(paid.id);
    EXPECT_EQ(RefusalOf("coins.5000", paid.receipt), "receipt: is for a transaction that was refunded");
}

TEST_P(StoreBackEnd, ATransactionStaysOpenAndRedeliverableUntilFinishedByItsOwnAccount) {
    const auto bought = ledger.Record("device-a", coins, true, 10);
    EXPECT_TRUE(ledger.HasOpenTransaction("device-a", "coins.5000"));
    EXPECT_FALSE(ledger.HasOpenTransaction("device-b", "coins.5000"));

    // Another account cannot finish it; a new connection to the file still sees it.
    ledger.Finish("device-b", bought.id);
    CloudStore afterKill{StoreOf("world")};
    ASSERT_EQ(PurchaseLedger(afterKill).Unfinished("device-a").size(), 1u);
    EXPECT_EQ(PurchaseLedger(afterKill).Unfinished("device-a")[0].receipt, bought.receipt);

    ledger.Finish("device-a", bought.id);
    EXPECT_TRUE(ledger.Unfinished("device-a").empty());
    EXPECT_FALSE(ledger.HasOpenTransaction("device-a", "coins.5000"));
    EXPECT_TRUE(ledger.Owned("device-a").empty()) << "a consumable is not owned";

    const auto pending = ledger.Record("device-a", coins, false, 20);
    EXPECT_TRUE(ledger.HasOpenTransaction("device-a", "coins.5000"));
    EXPECT_TRUE(ledger.Unfinished("device-a").empty()) << "unpaid, it is not delivered";
    // Finishing an unpaid transaction does not close it: once SettlePayments has run, it is there
    // as Unfinished and still waits to be delivered.
    ledger.Finish("device-a", pending.id);
    const auto settled = ledger.SettlePayments("device-a");
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].state, State::Unfinished);
    EXPECT_EQ(ledger.Unfinished("device-a").size(), 1u);
}

TEST_P(StoreBackEnd, AReferralCountsEachInviteeOnceForAKnownInviterOnly) {
    const std::string inviter = IdOf("inviter");
    const auto invitee = Guest("invitee");
    EXPECT_EQ(Refer(invitee, inviter), "Referral counted");
    EXPECT_EQ(Refer(invitee, inviter), "Referral already counted");
    // Uses another device, because one device counts only once in a day. The total of 2 below
    // shows that the repeated call added nothing.
    EXPECT_EQ(Refer(Guest("second"), inviter), "Referral counted");
    EXPECT_EQ(store.Load(Guest("inviter"), Visibility::Private), (CloudStore::Items{{"referral_count", "\"2\""}}));

    EXPECT_EQ(CodeOf([&] { Refer(Guest("inviter"), inviter); }), ErrorCode::Invalid);
    EXPECT_EQ(CodeOf([&] { Refer(invitee, "nobody"); }), ErrorCode::NotFound);
    EXPECT_EQ(CodeOf([&] { Refer(invitee, 7); }), ErrorCode::Invalid);

    // Only the back end writes the count, and the mailbox; the development back end lets a client simulate one.
    for (const std::string key : {"referral_count", "Mailbox"})
        EXPECT_EQ(CodeOf([&] { store.Save(invitee, Visibility::Private, {{key, "\"9\""}}); }), ErrorCode::Unauthorized);
    CloudStore::Caller dev = invitee;
    dev.environment = "dev";
    // Needs no expectation: a refused save would throw and fail the test.
    store.Save(dev, Visibility::Private, {{"referral_count", "\"9\""}});
}

TEST_P(StoreBackEnd, OnlyANewAccountCountsAsAReferralAndADeviceCountsOnlySoManyInAWhile) {
    constexpr int64_t Day = 86400;
    const OfferFunctions::ReferralRules rules = OfferFunctions::CurrentReferralRules();
    // The times and answers below are worked out for these rules, so a changed rule stops the test
    // here rather than failing further down without a clear reason.
    ASSERT_EQ(rules.newAccountSeconds, Day);
    ASSERT_EQ(rules.perDevice, 1);
    ASSERT_EQ(rules.perDeviceSeconds, Day);
    const auto countOf = [&](const std::string& device) {
        // The count is stored as a JSON string that holds a number, so it is parsed twice: first
        // to the text 2, then to the integer 2. A player without a count gets 0.
        for (const auto& [key, value] : store.Load(Guest(device, 10 * Day), Visibility::Private))
            if (key == "referral_count")
                return Json::Parse(Json::Parse(value).AsString()).AsInt();
        return int64_t{0};
    };
    // A file of a game from before the back end kept when accounts were made: its accounts are of no known age.
    const auto veteran = Guest("veteran", 100);
    // The table and its row in schema_parts go together, so that the store finds no trace of
    // either, as in a file that never had them.
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        database.Execute("DROP TABLE account_births");
        database.Execute("DELETE FROM schema_parts WHERE name = 'account_births'");
    });
    // At 1100 this account is only 600 s old, well within the day. It is refused all the same: it
    // was made at 500, before the inviter's account at 1000.
    const auto older = Guest("older", 500);
    const std::string inviter = store.SignInAsGuest("inviter", 1000).playerId;
    store.SignInAsGuest("late", 1010);

    const struct {
        CloudStore::Caller caller;
        std::string answer;
    } cases[] = {
        {{veteran.accessToken, 1100}, "Referral not counted: only a new account counts"},
        {{older.accessToken, 1100}, "Referral not counted: only a new account counts"},
        // An account of a day and more names its inviter too late.
        {Guest("late", 1010 + Day + 1), "Referral not counted: only a new account counts"},
        {Guest("phone", 2000), "Referral counted"},
    };
    for (const auto& [caller, answer] : cases)
        EXPECT_EQ(Refer(caller, inviter), answer);
    EXPECT_EQ(countOf("inviter"), 1);

    // The phone's player deletes the account and signs in again: a fresh guest account on the same device, which
    // counts only once the device's day is over.
    const auto again = [&](int64_t now) {
        // The first sign-in finds the account to delete and the second makes a new one at the same
        // moment, so the account's age cannot be what refuses the referral.
        store.DeleteAccount(Guest("phone", now));
        return Guest("phone", now);
    };
    try {
        Refer(again(2100), inviter);
        ADD_FAILURE() << "a second referral from the device within its day";
    } catch (const RateLimitedError& error) {
        // The device's day runs from its counted referral at 2000, so at 2100 there are 2000 +
        // 86400 - 2100 = 86300 s left. At exactly 88400 the wait is over and the next one counts.
        EXPECT_EQ(error.RetryAfter, 2000 + Day - 2100);
        EXPECT_NE(std::string(error.what()).find("from this device: at most 1 in 86400 s"), std::string::npos);
    }
    EXPECT_EQ(countOf("inviter"), 1);
    EXPECT_EQ(Refer(again(2000 + Day), inviter), "Referral counted");
    EXPECT_EQ(countOf("inviter"), 2);
}

// Fresh installs each bring a device of their own, which the device's rule cannot tell apart: one inviter is credited
// only so many in a day, however many devices name them, and the day after counts again.
TEST_P(StoreBackEnd, AnInviterIsCreditedOnlySoManyReferralsInADay) {
    constexpr int64_t Day = 86400;
    const OfferFunctions::ReferralRules rules = OfferFunctions::CurrentReferralRules();
    ASSERT_EQ(rules.perInviter, 5);
    ASSERT_EQ(rules.perInviterSeconds, Day);
    const std::string inviter = store.SignInAsGuest("inviter", 1000).playerId;
    const std::string other = store.SignInAsGuest("other", 1000).playerId;
    // Each number is a new device with an account made at that very moment, so neither the
    // device's limit nor the account's age gets in the way of the inviter's limit.
    const auto install = [&](int number, int64_t now) { return Guest("install " + std::to_string(number), now); };
    for (int number = 0; number < 5; ++number)
        EXPECT_EQ(Refer(install(number, 2000 + number), inviter), "Referral counted");
    try {
        Refer(install(5, 3000), inviter);
        ADD_FAILURE() << "a sixth referral within the inviter's day";
    } catch (const RateLimitedError& error) {
        // The wait is counted from the first of the five referrals, not the last: 2000 + 86400 -
        // 3000 = 85400 s.
        EXPECT_EQ(error.RetryAfter, 2000 + Day - 3000);
        EXPECT_NE(std::string(error.what()).find("for this player: at most 5 in 86400 s"), std::string::npos);
    }
    EXPECT_EQ(Refer(install(6, 3000), other), "Referral counted") << "another inviter has a day of their own";
    EXPECT_EQ(store.Load(Guest("inviter", 3000), Visibility::Private),
              (CloudStore::Items{{"referral_count", "\"5\""}}));
    EXPECT_EQ(Refer(install(7, 2000 + Day + 1), inviter), "Referral counted");
}

TEST_P(StoreBackEnd, TheStarterPackSellsForItsTimeFromTheFirstCallAndNeverAgainOnceClaimed) {
    const Json first = Call(Guest("a", 1000), "Starter_Pack");
    EXPECT_EQ(first["availability"], Json(true));
    // The offer's length is in seconds but the answer is in milliseconds.
    EXPECT_EQ(first["remainingTime"], Json(OfferFunctions::StarterPackSeconds * 1000));
    EXPECT_EQ(first["error"], Json(""));

    const Json later = Call(Guest("a", 1000 + 3600), "Starter_Pack");
    EXPECT_EQ(later["remainingTime"], Json((OfferFunctions::StarterPackSeconds - 3600) * 1000));
    // The end is exclusive: exactly StarterPackSeconds after the first call at 1000, the offer is
    // already closed.
    EXPECT_EQ(Call(Guest("a", 1000 + OfferFunctions::StarterPackSeconds), "Starter_Pack")["availability"], Json(false));
    EXPECT_EQ(Call(Guest("b", 5000), "Starter_Pack")["availability"], Json(true)) << "each player has a clock";

    // The next call comes just 1 s after this player's clock started, so it is the claim and not
    // the time that ends the offer.
    store.Save(Guest("b", 5000), Visibility::Private,
               {{"STARTER_PACK_STATUS", Json(Json::Object{{"claimed", true}, {"startTimer", 0}}).Dump()}});
    const Json claimed = Call(Guest("b", 5001), "Starter_Pack");
    EXPECT_EQ(claimed["availability"], Json(false));
    EXPECT_EQ(claimed["remainingTime"], Json(0));
}

TEST_P(StoreBackEnd, ANewerLedgerOrOfferTableIsNeitherReadNorWritten) {
    const auto caller = Guest("a");
    const auto file = StoreOf("world")();
    {
        // Nothing may use the ledger or the offers before this insert: name is the primary key, so
        // a row already there for either would make the insert fail.
        file->ExecuteScript("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL);"
                            "INSERT INTO schema_parts VALUES ('store', 99), ('offers', 99)");
    }
    EXPECT_THROW(ledger.Record("account", coins, true, 0), ServiceError);
    EXPECT_THROW(ledger.Unfinished("account"), ServiceError);
    EXPECT_THROW(Call(caller, "Starter_Pack"), ServiceError);
    EXPECT_THROW(Refer(Guest("b"), IdOf("a")), ServiceError);

    // The refusal has to come before any table is made, and it must leave the recorded versions at
    // 99.
    EXPECT_FALSE(file->HasTable("store_transactions"));
    EXPECT_FALSE(file->HasTable("starter_packs"));
    EXPECT_EQ(file->QueryInteger("SELECT count(*) FROM schema_parts WHERE version = 99"), 2);

    // A file from before the versions were recorded takes them on.
    file->ExecuteScript("DELETE FROM schema_parts");
    EXPECT_EQ(ledger.Record("account", coins, true, 0).state, State::Unfinished);
    EXPECT_EQ(Call(caller, "Starter_Pack")["availability"], Json(true));
    EXPECT_EQ(file->QueryInteger("SELECT version FROM schema_parts WHERE name = 'store'"), 2);
    EXPECT_EQ(file->QueryInteger("SELECT version FROM schema_parts WHERE name = 'offers'"), 1);
}
