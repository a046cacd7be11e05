// The back end's operations as a server takes them: a body of JSON text in, a result of JSON text out, on either
// store.

#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/local/cloud/cloud_link.h"
#include "support/services_fixture.h"

#include <set>

using namespace Engine;
using namespace Services;

namespace {

// Runs the back end's operations through JSON text in both directions, with each test repeated on
// SQLite and on Postgres. Call is the common path: the body is dumped and parsed, Api::Run
// executes on the stores that CloudLink holds, and either the result or the encoded error comes
// back as text, the error being thrown again on the caller's side. The stores keep their state
// between the calls of one test, so later steps lean on accounts, names and records that earlier
// ones made. The first test checks that no operation is left out, and the others cover refusals,
// errors that cross as text and saves that carry a condition.
class BackEndApi : public ServicesFixture, public testing::WithParamInterface<StoreKind> {
protected:
    // GetParam can be read this early because googletest sets the parameter before it constructs
    // the fixture.
    BackEndApi() : ServicesFixture(GetParam()) {}

    /// Runs the operation with the body's text and the result's text in between, as the token's player.
    Json Call(std::string_view operation, const Json& body, const std::string& token = "",
              const std::string& environment = "production") {
        // The name is noted before the operation runs, so one that ends in a refusal counts as
        // covered too.
        covered.emplace(operation);
        // Dumping and parsing again means the operation sees only what survives as text, as it
        // would from a request.
        const Json sent = Json::Parse(body.Dump());
        std::string answer;
        // Stays empty when the operation returns. A refusal is caught inside the callback and kept
        // here as JSON, so that the error also takes the route through text and does not leave
        // CallNow as the original C++ object.
        std::optional<Json> refusal;
        Get<CloudLink>().CallNow([&](BackEndStores& stores, int64_t now) {
            try {
                // Token, time and environment travel beside the body, not in it. Only text leaves
                // the callback, so the result holds on to nothing of the stores.
                answer = Api::Run(stores, operation, {token, now, environment}, sent).Dump();
            } catch (const std::exception& error) {
                refusal = Json::Parse(Api::EncodeError(error).Dump());
            }
        });
        // This has to come before the parse below: after a refusal the answer is still an empty
        // string.
        if (refusal)
            Api::Rethrow(*refusal);
        return Json::Parse(answer);
    }

    /// A new guest's session.
    CloudStore::Session Guest() {
        // A fresh secret for each call makes each guest an account of its own. The secret is not
        // kept, so these sessions are used by their access token and cannot be renewed in a test.
        return Api::Decode<CloudStore::Session>(
            Call("signIn.guest", Json::Object{{"deviceSecret", Crypto::NewSecret()}}));
    }

    // googletest builds a new fixture for each test, so this holds the names of one test's calls
    // only. The transparent comparator lets a lookup take other string types without building a
    // std::string.
    std::set<std::string, std::less<>> covered;
};
INSTANTIATE_TEST_SUITE_P(Stores, BackEndApi, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

// Error is named at the call, since it cannot be deduced from a lambda passed as a std::function.
// The catch also takes types derived from Error; an exception of an unrelated type passes through
// and fails the test in googletest. ADD_FAILURE records the missing refusal without throwing.
template <class Error>
void ExpectRefusal(const std::function<void()>& call, const std::function<void(const Error&)>& check) {
    try {
        call();
        ADD_FAILURE() << "no refusal";
    } catch (const Error& error) {
        check(error);
    }
}

} // namespace

// One long scenario, because the loop at its end needs every operation's name in the same
// fixture's set. Order matters: Ann's new name, for instance, is looked for later among Bob's
// friends and in the chat.
TEST_P(BackEndApi, EveryOperationRunsFromABodyToAResult) {
    // An operation that needs nothing from its body is called with null, which has to survive the
    // trip through text like any object.
    Call("backEnd.open", nullptr);
    EXPECT_TRUE(Call("backEnd.time", Json::Object()).IsInteger());
    EXPECT_TRUE(
        Call("config.settings", Json::Object{{"attributes", Json::Object()}, {"keys", Json::Array()}}).IsObject());

    // Accounts.
    const CloudStore::Session ann = Guest(), bob = Guest();
    ASSERT_NE(ann.playerId, bob.playerId);
    // Kept in a variable, as the same secret has to sign in first and then renew the session.
    const std::string secret = Crypto::NewSecret();
    const std::string appleToken =
        Call("provider.issueToken", Json::Object{{"provider", "apple"}, {"userId", "apple-user"}}).AsString();
    EXPECT_EQ(Api::Decode<TokenClaims>(
                  Call("provider.verifyToken", Json::Object{{"provider", "apple"}, {"token", appleToken}}))
                  .subject,
              "apple-user");
    const auto cid = Api::Decode<CloudStore::Session>(
        Call("signIn.provider", Json::Object{{"provider", "apple"}, {"token", appleToken}, {"deviceSecret", secret}}));
    // Renewing needs the secret together with the player it belongs to. With Cid's secret, Cid's
    // id gives a session of the same player, while Ann's id gives null, an ordinary result and not
    // an error.
    const auto renewed = Call("signIn.renew", Json::Object{{"deviceSecret", secret}, {"playerId", cid.playerId}});
    EXPECT_EQ(Api::Decode<CloudStore::Session>(renewed).playerId, cid.playerId);
    EXPECT_TRUE(Call("signIn.renew", Json::Object{{"deviceSecret", secret}, {"playerId", ann.playerId}}).IsNull());

    const std::string facebookToken =
        Call("provider.issueToken", Json::Object{{"provider", "facebook"}, {"userId", "fb"}, {"nonce", "n"}})
            .AsString();
    Call("account.link", Json::Object{{"provider", "facebook"}, {"token", facebookToken}, {"mode", "onlyIfFree"}},
         ann.accessToken);
    Call("account.unlink", Json::Object{{"provider", "facebook"}}, ann.accessToken);
    // Ann has chosen no name yet, so "generate" has to produce one; an empty string would mean
    // that it was not done.
    EXPECT_NE(Call("account.name", Json::Object{{"ifUnnamed", "generate"}}, ann.accessToken).AsString(), "");
    // The back end adds "#" and more to the name asked for, so only the start can be compared,
    // here and in the checks of friends and chat.
    EXPECT_TRUE(Call("account.rename", Json::Object{{"name", "Ann"}}, ann.accessToken).AsString().starts_with("Ann#"));
    // Cid is the one deleted because Ann and Bob are needed to the end. The access token issued
    // before the deletion must stop working with it.
    Call("account.delete", nullptr, cid.accessToken);
    EXPECT_THROW(Call("records.load", Json::Object{{"visibility", "private"}}, cid.accessToken), AuthenticationError);

    // Records: one's own, and others' public ones; the conditional write.
    Call("records.save", Json::Object{{"visibility", "public"}, {"items", Json::Object{{"xp", 5}}}}, ann.accessToken);
    Call("records.save", Json::Object{{"visibility", "private"}, {"items", Json::Object{{"coins", 1}}}},
         ann.accessToken);
    // The comparison is with the whole object, so it also shows that Ann's private coins do not
    // reach Bob.
    EXPECT_EQ(Call("records.loadPublic", Json::Object{{"playerId", ann.playerId}}, bob.accessToken),
              Json(Json::Object{{"xp", 5}}));
    // Without lastRead the save stands on the key being absent. The first goes through and stores
    // null; the next, with the same condition, meets a conflict, because a key that holds null
    // exists.
    Call("records.saveIfUnchanged", Json::Object{{"key", "inbox"}, {"value", nullptr}}, ann.accessToken);
    ExpectRefusal<RequestFailedError>(
        [&] { Call("records.saveIfUnchanged", Json::Object{{"key", "inbox"}, {"value", 1}}, ann.accessToken); },
        [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::Conflict); });
    // A null that was read is a value, not an absent key.
    Call("records.saveIfUnchanged", Json::Object{{"key", "inbox"}, {"lastRead", nullptr}, {"value", 2}},
         ann.accessToken);
    EXPECT_EQ(Call("records.load", Json::Object{{"visibility", "private"}}, ann.accessToken),
              Json(Json::Object{{"coins", 1}, {"inbox", 2}}));
    Call("records.delete", Json::Object{{"visibility", "private"}, {"key", "coins"}}, ann.accessToken);
    EXPECT_EQ(Call("records.load", Json::Object{{"visibility", "private"}}, ann.accessToken),
              Json(Json::Object{{"inbox", 2}}));

    // Balances and functions.
    EXPECT_EQ(Call("economy.increment", Json::Object{{"currencyId", "COINS"}, {"amount", 5}}, ann.accessToken),
              Json(5));
    // The balance went from nothing to 5 and now to 3. It is apart from the "coins" of 1 that the
    // private record held, which none of these calls touches.
    EXPECT_EQ(Call("economy.decrement", Json::Object{{"currencyId", "COINS"}, {"amount", 2}}, ann.accessToken),
              Json(3));
    const auto balances =
        Api::Decode<BalancesPage>(Call("economy.balances", Json::Object{{"itemsPerPage", 10}}, ann.accessToken));
    // ASSERT and not EXPECT, because the lines below index the first element and an empty page has
    // to stop the test here.
    ASSERT_EQ(balances.Balances.size(), 1u);
    EXPECT_EQ(balances.Balances[0].CurrencyId, "COINS");
    EXPECT_EQ(balances.Balances[0].Balance, 3);
    EXPECT_EQ(Call("functions.call", Json::Object{{"name", "UpdateUserState_Prod"}}, ann.accessToken),
              Json("User state updated"));

    // Friends: a request withdrawn, one declined, one accepted and the friend removed.
    Call("social.callIn", nullptr, bob.accessToken);
    EXPECT_EQ(Api::Decode<FriendLists>(Call("friends.start", nullptr, ann.accessToken)).playerId, ann.playerId);
    const Json towardsBob = Json::Object{{"playerId", bob.playerId}},
               towardsAnn = Json::Object{{"playerId", ann.playerId}};
    Call("friends.add", towardsBob, ann.accessToken);
    // Ann asks, withdraws and asks again, so Bob's list must show exactly one request although two
    // were sent.
    Call("friends.deleteOutgoing", towardsBob, ann.accessToken);
    Call("friends.add", towardsBob, ann.accessToken);
    const auto asked = Api::Decode<FriendLists>(Call("friends.lists", nullptr, bob.accessToken));
    ASSERT_EQ(asked.incoming.size(), 1u);
    EXPECT_EQ(asked.incoming[0].member->id, ann.playerId);
    EXPECT_EQ(asked.incoming[0].member->presence->availability, Availability::Online);
    // Bob declines, which is why Ann has to ask once more before he can accept.
    Call("friends.deleteIncoming", towardsAnn, bob.accessToken);
    Call("friends.add", towardsBob, ann.accessToken);
    // There is no separate call to accept: adding the player whose request is waiting makes the
    // two friends. Ann's request must therefore come first.
    Call("friends.add", towardsAnn, bob.accessToken);
    const auto befriended = Api::Decode<FriendLists>(Call("friends.lists", nullptr, ann.accessToken));
    ASSERT_EQ(befriended.friends.size(), 1u);
    EXPECT_EQ(befriended.friends[0].member->id, bob.playerId);
    // The same friendship read from Bob's side, where it must carry the name that Ann took by
    // account.rename. A missing name becomes "" and fails the check.
    const auto ofBob = Api::Decode<FriendLists>(Call("friends.lists", nullptr, bob.accessToken));
    ASSERT_EQ(ofBob.friends.size(), 1u);
    EXPECT_TRUE(ofBob.friends[0].member->profile->name.value_or("").starts_with("Ann#"));
    Call("friends.delete", towardsBob, ann.accessToken);
    EXPECT_TRUE(Api::Decode<FriendLists>(Call("friends.lists", nullptr, ann.accessToken)).friends.empty());

    // The chat.
    EXPECT_EQ(Call("chat.signIn", nullptr, ann.accessToken)["playerId"], Json(ann.playerId));
    const Json channel = Json::Object{{"channel", "GlobalChat"}};
    // The mark to read from: only lines with a later id come back below, so the one line expected
    // there is the one Ann sends next.
    const int64_t newest = Call("chat.join", channel, ann.accessToken)["newestId"].AsInt();
    Call("chat.join", channel, bob.accessToken);
    // A line goes out under its sender's name as the back end holds it, whatever name the body gives.
    const auto sent = Api::Decode<ChatServiceMessage>(Call(
        "chat.send", Json::Object{{"channel", "GlobalChat"}, {"senderName", "Bob"}, {"text", "hi"}}, ann.accessToken));
    const auto after = Api::Decode<std::vector<ChatServiceMessage>>(
        Call("chat.messagesAfter", Json::Object{{"afterId", newest}, {"channels", Json::Array{"GlobalChat"}}},
             bob.accessToken));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, sent.id);
    EXPECT_EQ(after[0].senderPlayerId, ann.playerId);
    EXPECT_EQ(after[0].text, "hi");
    EXPECT_TRUE(after[0].senderDisplayName.starts_with("Ann#")) << after[0].senderDisplayName;
    // The answer to the sender and the line that the reader gets must agree on the name.
    EXPECT_EQ(sent.senderDisplayName, after[0].senderDisplayName);
    EXPECT_EQ(Api::Decode<std::vector<ChatServiceMessage>>(
                  Call("chat.channelHistory", Json::Object{{"channel", "GlobalChat"}, {"count", 25}}, bob.accessToken))
                  .size(),
              1u);
    // The body again claims the name "Bob"; the check of the direct history expects Ann's own
    // name, as in the channel.
    Call("chat.sendDirect", Json::Object{{"playerId", bob.playerId}, {"senderName", "Bob"}, {"text", "psst"}},
         ann.accessToken);
    const auto direct = Api::Decode<std::vector<ChatServiceMessage>>(
        Call("chat.directHistory", Json::Object{{"playerId", ann.playerId}, {"count", 25}}, bob.accessToken));
    ASSERT_EQ(direct.size(), 1u);
    // A direct line belongs to no channel, which shows as an empty channel name.
    EXPECT_EQ(direct[0].channelName, "");
    EXPECT_EQ(direct[0].senderDisplayName, after[0].senderDisplayName);

    // Once-only claims: the first takes it and says what it pays; any later one is refused. A line of chat is no gift.
    EXPECT_THROW(
        Call("gifts.claim", Json::Object{{"playerId", ann.playerId}, {"messageId", direct[0].id}}, bob.accessToken),
        RequestFailedError);
    // What makes a direct line a gift is its text, OnceClaims::GiftText; "psst" above was refused
    // for want of it. Sender and message id together name the claim.
    const auto sentGift = Api::Decode<ChatServiceMessage>(Call(
        "chat.sendDirect", Json::Object{{"playerId", bob.playerId}, {"text", OnceClaims::GiftText}}, ann.accessToken));
    const Json gift = Json::Object{{"playerId", ann.playerId}, {"messageId", sentGift.id}};
    EXPECT_EQ(Call("gifts.claim", gift, bob.accessToken)["payment"], Json(Json::Object{{"from", ann.playerId}}));
    // A repeated claim is an ordinary result with a reason, whereas claiming a line that is no
    // gift throws.
    const Json refused = Json::Object{{"taken", false}, {"reason", "already collected"}};
    EXPECT_EQ(Call("gifts.claim", gift, bob.accessToken), refused);
    const Json mail = Json::Object{{"messageId", "prize"}, {"rewards", Json::Object{{"Awards", Json::Array()}}}};
    // A mail's payment is the rewards given with the claim, while a gift's names its sender.
    EXPECT_EQ(Call("mail.claim", mail, bob.accessToken)["payment"], mail["rewards"]);
    EXPECT_EQ(Call("mail.claim", mail, bob.accessToken), refused);
    const Json mailClaims = Json::Object{{"kind", "mail"}};
    const Json claimed = Call("claims.list", mailClaims, bob.accessToken);
    ASSERT_EQ(claimed.AsArray().size(), 1u);
    EXPECT_EQ(claimed.AsArray().at(0)["key"], Json("prize"));
    // Taking a claim and paying it are two steps: the claim is listed at once, but as unpaid until
    // claims.paid names its key.
    EXPECT_EQ(claimed.AsArray().at(0)["paid"], Json(false));
    const Json payment = Json::Object{{"kind", "mail"}, {"key", "prize"}};
    // takePayment grants nothing for this claim just taken, although it is still listed as unpaid.
    EXPECT_EQ(Call("claims.takePayment", payment, bob.accessToken)["granted"], Json(false));
    Call("claims.paid", Json::Object{{"kind", "mail"}, {"keys", Json::Array{"prize"}}}, bob.accessToken);
    EXPECT_EQ(Call("claims.list", mailClaims, bob.accessToken).AsArray().at(0)["paid"], Json(true));
    // Claims are listed for the player who took them. Bob collected the gift, so Ann, who sent it,
    // has none.
    EXPECT_TRUE(Call("claims.list", Json::Object{{"kind", "gift"}}, ann.accessToken).AsArray().empty());

    Call("chat.block", Json::Object{{"playerId", ann.playerId}, {"blocked", true}}, bob.accessToken);
    // The block does not refuse Ann's line; it only keeps it from Bob, as the next read shows.
    Call("chat.send", Json::Object{{"channel", "GlobalChat"}, {"text", "still there?"}}, ann.accessToken);
    // Reading starts after "hi", so the blocked line is the only one that could turn up. A message
    // carries its id as text and the body wants a number, hence stoll.
    EXPECT_TRUE(Api::Decode<std::vector<ChatServiceMessage>>(
                    Call("chat.messagesAfter",
                         Json::Object{{"afterId", std::stoll(sent.id)}, {"channels", Json::Array{"GlobalChat"}}},
                         bob.accessToken))
                    .empty());
    Call("chat.leave", channel, ann.accessToken);

    // Leaderboards.
    const Json board = Json::Object{{"leaderboardId", "CompetitiveEvent"}};
    const auto entry = Api::Decode<LeaderboardEntry>(
        Call("leaderboards.addScore",
             Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"score", 12.5}, {"metadata", Json::Object{{"a", 1}}}},
             ann.accessToken));
    EXPECT_EQ(entry.playerId, ann.playerId);
    // 12.5 is exact in binary, so plain equality holds even after the trip through JSON text.
    EXPECT_EQ(entry.score, 12.5);
    EXPECT_EQ(Api::Decode<LeaderboardEntry>(Call("leaderboards.playerScore", board, ann.accessToken)).updatedTime,
              entry.updatedTime);
    const auto page = Api::Decode<LeaderboardPage>(
        Call("leaderboards.page",
             Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"limit", 10}, {"includeMetadata", true}},
             ann.accessToken));
    ASSERT_FALSE(page.entries.empty());
    // Metadata goes in as an object and is decoded as its JSON text, so the comparison is with a
    // string.
    EXPECT_EQ(page.entries[0].metadata, R"({"a":1})");
    EXPECT_FALSE(Api::Decode<LeaderboardScores>(
                     Call("leaderboards.range", Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"rangeLimit", 2}},
                          ann.accessToken))
                     .entries.empty());
    const auto byIds = Api::Decode<LeaderboardScoresByIds>(
        Call("leaderboards.byPlayerIds",
             Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"playerIds", Json::Array{ann.playerId, "nobody"}}},
             ann.accessToken));
    EXPECT_EQ(byIds.entries.size(), 1u);
    // An id without a score is reported beside the entries found and does not fail the call.
    EXPECT_EQ(byIds.entriesNotFound, std::vector<std::string>{"nobody"});
    const auto versions = Api::Decode<LeaderboardVersions>(Call(
        "leaderboards.versions", Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"limit", 1}}, ann.accessToken));
    EXPECT_TRUE(versions.nextReset.has_value());
    // The current version's id is used, so the two calls by version must find the score that Ann
    // has just added.
    const Json version = Json::Object{{"leaderboardId", "CompetitiveEvent"}, {"versionId", versions.currentVersionId}};
    EXPECT_EQ(
        Api::Decode<LeaderboardVersionEntry>(Call("leaderboards.versionPlayerScore", version, ann.accessToken)).score,
        12.5);
    EXPECT_FALSE(
        Api::Decode<LeaderboardPage>(Call("leaderboards.versionScores", version, ann.accessToken)).entries.empty());

    // The store's ledger, and the back end's check of a receipt.
    const Json account = Json::Object{{"account", "store-test"}};
    // These store calls carry no token: the body's account says whose ledger is meant. The next
    // test shows when that is not enough.
    const auto bought = Api::Decode<PurchaseLedger::Entry>(Call(
        "store.record",
        Json::Object{{"account", "store-test"}, {"productId", "coins.small"}, {"type", "consumable"}, {"paid", true}}));
    EXPECT_EQ(bought.state, PurchaseLedger::State::Unfinished);
    Call("purchases.validate", Json::Object{{"productId", "coins.small"}, {"receipt", bought.receipt}});
    EXPECT_EQ(Call("store.hasOpenTransaction", Json::Object{{"account", "store-test"}, {"productId", "coins.small"}}),
              Json(true));
    // Validating the receipt does not close the purchase. It stays unfinished until store.finish
    // names its transaction.
    EXPECT_EQ(Api::Decode<std::vector<PurchaseLedger::Entry>>(Call("store.unfinished", account)).size(), 1u);
    Call("store.finish", Json::Object{{"account", "store-test"}, {"transactionId", bought.id}});
    const Json restored = Call("store.restore", account);
    EXPECT_TRUE(Api::Decode<std::vector<PurchaseLedger::Entry>>(restored["unfinished"]).empty());
    Call("store.record",
         Json::Object{{"account", "store-test"}, {"productId", "vip"}, {"type", "subscription"}, {"paid", false}});
    // Recorded with paid false, the subscription waits for its payment. Only that one is settled,
    // so the list holds one entry although the account has two transactions.
    const auto settled = Api::Decode<std::vector<PurchaseLedger::Entry>>(Call("store.settlePayments", account));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].type, ProductType::Subscription);
    EXPECT_EQ(Api::Decode<std::vector<PurchaseLedger::Entry>>(Call("store.transactions", account)).size(), 2u);
    Call("store.refund", Json::Object{{"transactionId", bought.id}});
    // The very receipt that passed before the refund must now be refused.
    EXPECT_THROW(Call("purchases.validate", Json::Object{{"productId", "coins.small"}, {"receipt", bought.receipt}}),
                 ValidationError);

    // A new operation without a call in this test fails here by its name. Only the names are
    // compared; what an operation returns has to be checked above.
    for (const Api::Operation& operation : Api::Operations())
        EXPECT_TRUE(covered.contains(operation.name)) << operation.name << " is not run here";
}

// Each case pairs a malformed body with the field that the first detail of the error must name. A
// body that is no object is reported as "body".
TEST_P(BackEndApi, MalformedBodiesAreRefusedByTheMemberAtFault) {
    // With a valid session, the refusals below can only come from the body.
    const std::string token = Guest().accessToken;
    // The cases hold plain pointers, so this string needs a name of its own to outlive the loop
    // that reads it.
    const std::string manyKeys = Json(Json::Object{{"kind", "mail"}, {"keys", Json::Array(201, Json("k"))}}).Dump();
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"records.save", R"([1])", "body"},
        {"records.save", R"({"visibility": "secret", "items": {}})", "visibility"},
        {"records.save", R"({"visibility": "public"})", "items"},
        {"records.save", R"({"visibility": "public", "items": [1]})", "items"},
        {"records.loadPublic", R"({"playerId": 7})", "playerId"},
        {"economy.increment", R"({"currencyId": "COINS", "amount": "5"})", "amount"},
        {"economy.increment", R"({"currencyId": "COINS", "amount": -5})", "amount"},
        {"economy.balances", R"({"itemsPerPage": 99999999999})", "itemsPerPage"},
        {"functions.call", R"({"name": "UpdateUserState_Prod", "parameters": [1]})", "parameters"},
        {"config.settings", R"({"attributes": 5})", "attributes"},
        {"friends.add", R"({})", "playerId"},
        {"chat.block", R"({"playerId": "x", "blocked": "yes"})", "blocked"},
        {"chat.messagesAfter", R"({"afterId": 0, "channels": [1]})", "channels"},
        {"leaderboards.page", R"({"leaderboardId": "PlayerXP_Global", "limit": null})", "limit"},
        {"leaderboards.addScore", R"({"leaderboardId": "PlayerXP_Global", "score": "high"})", "score"},
        {"signIn.guest", R"({"deviceSecret": null})", "deviceSecret"},
        {"signIn.guest", R"({"deviceSecret": ""})", "deviceSecret"},
        {"signIn.renew", R"({"deviceSecret": "", "playerId": "p"})", "deviceSecret"},
        {"signIn.provider", R"({"provider": "apple", "token": "t", "deviceSecret": ""})", "deviceSecret"},
        {"store.record", R"({"account": "a", "productId": "p", "type": "gold", "paid": true})", "type"},
        {"store.unfinished", R"({"account": ""})", "account"},
        {"mail.claim", R"({"messageId": 5, "rewards": {}})", "messageId"},
        {"mail.claim", R"({"messageId": "m"})", "rewards"},
        {"gifts.claim", R"({"playerId": "p"})", "messageId"},
        {"claims.list", R"({"kind": "coins"})", "kind"},
        {"claims.paid", R"({"kind": "mail", "keys": [1]})", "keys"},
        {"claims.paid", manyKeys.c_str(), "keys"},
        // A NUL is bad input that no store can keep, wherever it comes: a member, a record's key, a function's text.
        {"chat.join", R"({"channel": "Global\u0000Chat"})", "channel"},
        {"chat.send", R"({"channel": "GlobalChat", "text": "hi\u0000"})", "text"},
        {"chat.messagesAfter", R"({"afterId": 0, "channels": ["\u0000"]})", "channels"},
        {"records.save", R"({"visibility": "private", "items": {"a\u0000b": 1}})", "key"},
        {"functions.call", R"({"name": "referralLink", "parameters": {"referralPlayerId": "a\u0000"}})", "text"},
    };
    for (const auto& [operation, body, field] : cases) {
        ExpectRefusal<ValidationError>([&] { Call(operation, Json::Parse(body), token); },
                                       [&](const ValidationError& error) {
                                           // ASSERT returns from this lambda only: it guards the
                                           // index below, and the loop goes on with the next case.
                                           ASSERT_FALSE(error.details.empty()) << operation << " " << body;
                                           EXPECT_EQ(error.details[0].field, field) << operation << " " << body;
                                       });
    }

    // Unknown operations, and calls without a session.
    ExpectRefusal<RequestFailedError>(
        [&] { Call("records.drop", Json::Object(), token); },
        [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::NotFound); });
    // The stand-in identity provider runs only where the stores offer stand-ins; elsewhere the stand-in store acts
    // only for the signed-in caller, in the caller's own account.
    Get<CloudLink>().CallNow([](BackEndStores& stores, int64_t) { stores.offersStandIns = false; });
    // The refusal has the same code as an operation that does not exist, such as records.drop
    // above.
    ExpectRefusal<RequestFailedError>(
        [&] { Call("provider.issueToken", Json::Object{{"provider", "apple"}, {"userId", "u"}}); },
        [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::NotFound); });
    const Json record =
        Json::Object{{"account", "a"}, {"productId", "coins.small"}, {"type", "consumable"}, {"paid", true}};
    EXPECT_THROW(Call("store.record", record), AuthenticationError);
    // With a token the purchase is recorded, but under the caller's own account and not under the
    // "a" that the body names.
    const auto own = Api::Decode<PurchaseLedger::Entry>(Call("store.record", record, token));
    EXPECT_NE(own.account, "a");
    // Switched back on because the next check asks about account "a" without a token, which is
    // refused while this is off.
    Get<CloudLink>().CallNow([](BackEndStores& stores, int64_t) { stores.offersStandIns = true; });
    // The device account that the body named holds none of it.
    EXPECT_EQ(Call("store.hasOpenTransaction", Json::Object{{"account", "a"}, {"productId", "coins.small"}}), false);
    ExpectRefusal<AuthenticationError>(
        [&] { Call("records.load", Json::Object{{"visibility", "private"}}); },
        [](const AuthenticationError& error) { EXPECT_EQ(error.code, ErrorCode::Unauthorized); });
    // Metadata that is a list is refused by the leaderboards with their own error type, not as a
    // ValidationError like the cases above.
    EXPECT_THROW(Call("leaderboards.addScore",
                      Json::Object{{"leaderboardId", "PlayerXP_Global"}, {"score", 1}, {"metadata", Json::Array{1}}},
                      token),
                 LeaderboardError);

    // The environment is the back end's: a body that names one changes nothing.
    const Json referral =
        Json::Object{{"visibility", "private"}, {"items", Json::Object{{"referral_count", 9}}}, {"environment", "dev"}};
    // The body says "dev", yet the call runs as production, where saving this key is refused.
    ExpectRefusal<RequestFailedError>(
        [&] { Call("records.save", referral, token); },
        [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::Unauthorized); });
    // The same body and token pass once the environment given beside the body is "dev", so the
    // refusal above came from the environment alone.
    Call("records.save", referral, token, "dev");
}

TEST_P(BackEndApi, ARefusalCrossesAsTheSameError) {
    // Takes the error as std::exception, so EncodeError has to find the real type by itself. The
    // exception_ptr keeps whatever type came back for the caller to catch.
    const auto crossed = [](const std::exception& error) -> std::exception_ptr {
        try {
            Api::Rethrow(Json::Parse(Api::EncodeError(error).Dump()));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };
    // Error is deduced from the first argument, which is why the checks are wrapped in
    // std::function. The catch would also accept a derived type, so the kinds are compared as well
    // as the messages.
    const auto same = [&]<class Error>(const Error& error, const std::function<void(const Error&)>& check) {
        try {
            std::rethrow_exception(crossed(error));
        } catch (const Error& back) {
            EXPECT_EQ(KindOf(back), KindOf(error));
            EXPECT_STREQ(back.what(), error.what());
            check(back);
        } catch (const std::exception& other) {
            ADD_FAILURE() << error.what() << " came back as another type: " << other.what();
        }
    };
    same(ValidationError("items", "must be an object"),
         std::function([](const ValidationError& error) { EXPECT_EQ(error.details[0].field, "items"); }));
    // The code is not given here but follows from the reason, and it must still be right after the
    // crossing. The next case adds the seconds to wait, 7.
    same(LeaderboardError(LeaderboardReason::VersionNotFound, "no such version"),
         std::function([](const LeaderboardError& error) {
             EXPECT_EQ(error.reason, LeaderboardReason::VersionNotFound);
             EXPECT_EQ(error.code, ErrorCode::NotFound);
         }));
    same(LeaderboardError(LeaderboardReason::TooManyRequests, "at most 240 in 60 s", 7),
         std::function([](const LeaderboardError& error) {
             EXPECT_EQ(error.reason, LeaderboardReason::TooManyRequests);
             EXPECT_EQ(error.code, ErrorCode::TooManyRequests);
             EXPECT_EQ(error.retryAfter, 7);
         }));
    same(
        FriendsServiceError(FriendsService::Conflict, "already friends"),
        std::function([](const FriendsServiceError& error) { EXPECT_EQ(error.httpStatus, FriendsService::Conflict); }));
    // The wait must come back as a number of its own and not only within the message.
    same(RateLimitedError(7, "ChatLine: at most 60 in 60 s"),
         std::function([](const RateLimitedError& error) { EXPECT_EQ(error.RetryAfter, 7); }));
    same(AuthenticationError(ErrorCode::AlreadyLinked, "linked elsewhere"),
         std::function([](const AuthenticationError& error) { EXPECT_EQ(error.code, ErrorCode::AlreadyLinked); }));
    same(RequestFailedError(ErrorCode::Conflict, "changed"),
         std::function([](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::Conflict); }));
    // The transport status and the HTTP status are separate values, and both have to survive.
    same(WebError("gone", TransportStatus::NameResolutionFailure, 502), std::function([](const WebError& error) {
             EXPECT_EQ(error.status, TransportStatus::NameResolutionFailure);
             EXPECT_EQ(error.httpStatus, 502);
         }));
    // This error has nothing beyond its kind and message, which are already compared for every
    // case. The same goes for the plain standard exception below.
    same(ServiceError(ErrorKind::Database, "locked"), std::function([](const ServiceError&) {}));
    same(std::runtime_error("odd"), std::function([](const std::runtime_error&) {}));
}

TEST_P(BackEndApi, ASaveThatStandsOnTheWalletItReadIsWrittenWholeOrRefusedWhole) {
    const CloudStore::Session ann = Guest();
    // Saves the items on condition that the wallet still holds lastRead. With nullopt the member
    // is left out, which means "there was none"; a JSON null would be a value that was read.
    const auto save = [&](Json items, std::optional<Json> lastRead) {
        Json body = Json::Object{{"visibility", "private"}, {"items", std::move(items)}};
        Json unchanged = Json::Object{{"key", "CloudWallet"}};
        if (lastRead)
            unchanged["lastRead"] = std::move(*lastRead);
        body["unchanged"] = std::move(unchanged);
        Call("records.save", body, ann.accessToken);
    };
    const auto record = [&] { return Call("records.load", Json::Object{{"visibility", "private"}}, ann.accessToken); };
    const auto expectConflict = [&](Json items, std::optional<Json> lastRead) {
        ExpectRefusal<RequestFailedError>(
            [&] { save(std::move(items), std::move(lastRead)); },
            [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::Conflict); });
    };

    // The first wallet stands on there being none.
    save(Json::Object{{"CloudWallet", "{\"Coins\":100}"}}, std::nullopt);
    // The same condition as the save before it, but a wallet now exists, so it is refused and the
    // 100 coins stay.
    expectConflict(Json::Object{{"CloudWallet", "{\"Coins\":1}"}}, std::nullopt);
    const Json read = record()["CloudWallet"];

    // Here reads; there saves a purchase's coins; here's batch, a claim's consumed list with its coins, then meets it:
    // nothing of the batch is written, and the purchase stands.
    Call("records.save",
         Json::Object{{"visibility", "private"}, {"items", Json::Object{{"CloudWallet", "{\"Coins\":5100}"}}}},
         ann.accessToken);
    // The batch was worked out from 100 coins plus 30, while the store now holds 5,100. Written
    // anyway, its 130 would wipe out the purchase.
    expectConflict(Json::Object{{"MailboxConsumed", "[\"gift\"]"}, {"CloudWallet", "{\"Coins\":130}"}}, read);
    // Comparing the whole record shows that the consumed list was not written either.
    EXPECT_EQ(record(), Json(Json::Object{{"CloudWallet", "{\"Coins\":5100}"}}));

    // Standing on what it now reads, the carried batch is written whole.
    save(Json::Object{{"MailboxConsumed", "[\"gift\"]"}, {"CloudWallet", "{\"Coins\":5130}"}}, record()["CloudWallet"]);
    // 5,100 read plus the claim's 30 gives 5,130, with the consumed list written in the same save.
    EXPECT_EQ(record(), Json(Json::Object{{"CloudWallet", "{\"Coins\":5130}"}, {"MailboxConsumed", "[\"gift\"]"}}));
    // A condition without its key is bad input.
    EXPECT_THROW(Call("records.save",
                      Json::Object{{"visibility", "private"}, {"items", Json::Object{}}, {"unchanged", Json::Object{}}},
                      ann.accessToken),
                 ValidationError);
}

// A value that a failing disk or a hand edit left as no JSON goes out as its text; a save that stands on that text, as
// the game's save that sets it aside and writes a new wallet does, is written, and one that stands on another is not.
TEST_P(BackEndApi, ASaveStandsOnAValueStoredDamagedAsTheTextThatWentOut) {
    // The damaged value is put straight into the store below, since Call dumps its body and so
    // could only save well-formed JSON.
    const CloudStore::Session ann = Guest();
    Get<CloudLink>().CallNow([&](BackEndStores& stores, int64_t now) {
        stores.cloud.Save({ann.accessToken, now}, Visibility::Private, {{"CloudWallet", "{not json"}}, {});
    });
    const auto record = [&] { return Call("records.load", Json::Object{{"visibility", "private"}}, ann.accessToken); };
    const Json read = record()["CloudWallet"];
    // The raw text comes out wrapped as a JSON string, so the result as a whole is still valid
    // JSON.
    EXPECT_EQ(read, Json("{not json"));
    const auto save = [&](const Json& lastRead) {
        Call("records.save",
             Json::Object{{"visibility", "private"},
                          {"items", Json::Object{{"CloudWallet", "{\"Coins\":1}"}}},
                          {"unchanged", Json::Object{{"key", "CloudWallet"}, {"lastRead", lastRead}}}},
             ann.accessToken);
    };
    // One letter differs and the length is the same, so a conflict here means that the text itself
    // is compared, not merely that both are unreadable.
    ExpectRefusal<RequestFailedError>(
        [&] { save(Json("{not jsom")); },
        [](const RequestFailedError& error) { EXPECT_EQ(error.code, ErrorCode::Conflict); });
    EXPECT_EQ(record()["CloudWallet"], read);
    // Sends back exactly what was read, which has to match the raw text in the store although one
    // is a JSON string and the other is not.
    save(read);
    EXPECT_EQ(record()["CloudWallet"], Json("{\"Coins\":1}"));
}
