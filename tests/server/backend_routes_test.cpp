/*
 * Drives the back end's operations over loopback HTTP and a push connection, and checks that what
 * a call may touch is settled by its session token, whatever the body says. The fixture builds a
 * pool of stores on an SQLite file, routes over those stores and a front that serves them, and a
 * test can put another front with other settings on the same stores. The last test leaves the
 * front out: it takes an origin from the sign-up limits and hands it straight to a store with
 * times of its own, so that each wait can be checked to the second.
 */
#include "server/composition.h"
#include "server/sign_ups.h"
#include "server_fixture.h"
#include "services/local/storage/sqlite_database.h"

using namespace ServerTests;

namespace {

/// The back end's own operations behind the front, on an SQLite file: what the server runs, on the other store.
class BackEndRoutesTest : public testing::Test {
protected:
    // Each test gets a file named after itself, so that tests in one run share no accounts. A file
    // left by an earlier run is removed first: its devices would already have accounts, and the
    // sign-up counts would start above zero.
    void SetUp() override {
        const auto file = TestFile(std::string("server_routes_") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(file);
        auto settings = LoopbackSettings();
        // The factory holds its own copy of the path, as the pool lives on after this method
        // returns.
        stores = Server::MakeStoresPool(
            Services::BackEndContent::Load(), [file] { return std::make_unique<Services::SqliteDatabase>(file); }, 2);
        front = std::make_unique<Server::Front>(settings, Server::BackEndRoutes(settings, *stores), hub);
    }

    /// A new guest's session: its player and token.
    std::pair<std::string, std::string> SignIn(Client& client, const std::string& device) {
        // The check is an EXPECT because gtest's ASSERT macros return without a value, which a
        // function returning a pair can't do.
        const auto reply = client.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
        EXPECT_EQ(reply.status, 200u) << reply.body.Dump();
        return {reply.body["result"]["playerId"].AsString(), reply.body["result"]["accessToken"].AsString()};
    }

    // The order matters: members are destroyed in reverse, so the front goes first, while the
    // stores its routes use and the hub it reports to still exist.
    Server::PushHub hub;
    std::unique_ptr<Server::StoresPool> stores;
    std::unique_ptr<Server::Front> front;
};

TEST_F(BackEndRoutesTest, CallsRunAsTheSessionTokensPlayerOnly) {
    Client client(front->Port());
    const auto [ann, annToken] = SignIn(client, "ann-device-secret-0123456789");
    const auto [bob, bobToken] = SignIn(client, "bob-device-secret-0123456789");
    // If both devices came to the same player, the checks below on whose records are whose would
    // prove nothing.
    ASSERT_NE(ann, bob);

    EXPECT_EQ(client.Post("records.save", R"({"visibility": "private", "items": {"coins": 5}})", annToken).status,
              200u);
    // A player named in the body changes nothing: the caller is the token's.
    const auto loaded =
        client.Post("records.load", R"({"visibility": "private", "playerId": ")" + bob + R"("})", annToken);
    ASSERT_EQ(loaded.status, 200u) << loaded.body.Dump();
    EXPECT_NE(loaded.body["result"].Dump().find("coins"), std::string::npos) << loaded.body.Dump();
    // The same request as Ann's but with Bob's token finds no coins, so her save went under her
    // player alone.
    const auto bobs = client.Post("records.load", R"({"visibility": "private"})", bobToken);
    EXPECT_EQ(bobs.body["result"].Dump().find("coins"), std::string::npos) << bobs.body.Dump();

    // The refused operations in the last three cases are sent with a valid token, so their 404
    // comes from the operation not being served and not from the session. The forged token is a
    // real one with a character added, which must fail as a missing one does.
    struct Case {
        const char* what;
        std::string operation, body, token;
        unsigned status;
        std::string kind;
    } cases[] = {
        {"no token", "records.load", R"({"visibility": "private"})", "", 401, "Authentication"},
        {"a forged token", "records.load", R"({"visibility": "private"})", annToken + "x", 401, "Authentication"},
        {"a member missing", "signIn.guest", "{}", "", 400, "Validation"},
        {"a member of another type", "records.save", R"({"visibility": 3, "items": {}})", annToken, 400, "Validation"},
        {"what stands in for an identity provider", "provider.issueToken", "{}", annToken, 404, "RequestFailed"},
        {"the stand-in store, which is off", "store.unfinished", R"({"account": "a"})", annToken, 404, "RequestFailed"},
        {"no such operation", "records.steal", "{}", annToken, 404, "RequestFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = client.Post(c.operation, c.body, c.token);
        EXPECT_EQ(reply.status, c.status) << reply.body.Dump();
        EXPECT_EQ(reply.kind(), c.kind) << reply.body.Dump();
    }

    // The client reads each refusal back into the error the embedded back end throws.
    const auto invalid = client.Post("signIn.guest", "{}", "");
    // Rethrow turns the error member of the answer back into a typed exception. Catching the
    // validation type and reading its first detail shows that the field's name survives the trip
    // through JSON.
    try {
        Services::Api::Rethrow(invalid.body["error"]);
    } catch (const Services::ValidationError& error) {
        EXPECT_EQ(error.details.at(0).field, "deviceSecret");
    } catch (...) {
        ADD_FAILURE() << "Not a validation error: " << invalid.body.Dump();
    }
    EXPECT_EQ(client.Send(http::verb::get, "/v1/health").body["database"].AsString(), "ok");
}

TEST_F(BackEndRoutesTest, TheStandInStoreKeepsEachPlayerInTheirOwnAccount) {
    // Assigning alone would build the new front while the old one still ran; the reset ends the
    // old one first. The stores stay as they are, and only the settings differ.
    front.reset();
    auto settings = LoopbackSettings();
    settings.standInStore = true;
    front = std::make_unique<Server::Front>(settings, Server::BackEndRoutes(settings, *stores), hub);
    Client client(front->Port());
    const auto [ann, annToken] = SignIn(client, "ann-device-secret-0123456789");
    const auto [bob, bobToken] = SignIn(client, "bob-device-secret-0123456789");
    // Every call through here must answer 200, and that includes Bob's attempts on Ann's
    // transaction: they are answered normally and simply have no effect.
    const auto call = [&](const std::string& operation, const std::string& body, const std::string& token) {
        const auto reply = client.Post(operation, body, token);
        EXPECT_EQ(reply.status, 200u) << operation << " " << reply.body.Dump();
        return reply.body["result"];
    };
    // An answer that isn't an array counts as 99, which matches none of the expected counts of 0,
    // 1 and 2, so a wrong shape fails and can't pass for an empty list.
    const auto count = [](const Engine::Json& entries) { return entries.IsArray() ? entries.AsArray().size() : 99u; };

    // Ann buys, naming Bob's device account: the transaction is hers all the same.
    const Engine::Json bought =
        call("store.record",
             R"({"account": "store-bob", "productId": "coins.small", "type": "consumable", "paid": true})", annToken);
    const std::string id = bought["id"].AsString();
    EXPECT_EQ(bought["account"].AsString(), "player:" + ann);
    const std::string receipt = bought["receipt"].AsString();

    // Bob, whatever account he names, sees none of it and changes none of it.
    for (const std::string& account : {std::string("store-bob"), "player:" + ann, bought["account"].AsString()}) {
        SCOPED_TRACE(account);
        // One body serves all the calls that need a transaction, and names Ann's real id, so an
        // empty answer isn't owed to an unknown one.
        const std::string named = R"({"account": ")" + account + R"(", "transactionId": ")" + id + R"("})";
        EXPECT_EQ(count(call("store.unfinished", named, bobToken)), 0u);
        EXPECT_EQ(count(call("store.transactions", named, bobToken)), 0u);
        EXPECT_EQ(count(call("store.restore", named, bobToken)["unfinished"]), 0u);
        EXPECT_FALSE(call("store.hasOpenTransaction",
                          R"({"account": ")" + account + R"(", "productId": "coins.small"})", bobToken)
                         .AsBool());
        // What these two calls did shows only after the loop: a finish that got through would
        // leave Ann no unfinished transaction, and a refund would set its refunded member.
        call("store.finish", named, bobToken);
        call("store.refund", named, bobToken);
    }
    const auto anns = call("store.unfinished", R"({"account": "x"})", annToken);
    ASSERT_EQ(count(anns), 1u);
    EXPECT_EQ(anns.AsArray()[0]["id"].AsString(), id);
    EXPECT_EQ(anns.AsArray()[0]["refunded"].AsBool(), false);
    // Validation is called with no token, on the receipt alone. It comes after Bob's refunds, so a
    // 200 also shows that they didn't reach this receipt. The body is built as JSON so that the
    // receipt's text is escaped.
    EXPECT_EQ(client
                  .Post("purchases.validate",
                        Engine::Json(Engine::Json::Object{{"productId", "coins.small"}, {"receipt", receipt}}).Dump(),
                        "")
                  .status,
              200u);
    // Bob settling pays nothing of Ann's pending purchase.
    call("store.record", R"({"account": "x", "productId": "coins.large", "type": "consumable", "paid": false})",
         annToken);
    // Ann now has two transactions, one paid and one pending, and only the paid one is listed as
    // unfinished. Had Bob's settling paid the other, the unfinished count below would be 2 and not
    // 1.
    EXPECT_EQ(count(call("store.settlePayments", R"({"account": "x"})", bobToken)), 0u);
    EXPECT_EQ(count(call("store.transactions", R"({"account": "x"})", annToken)), 2u);
    EXPECT_EQ(count(call("store.unfinished", R"({"account": "x"})", annToken)), 1u);

    // Without a session the store is closed; the stand-in identity provider stays off.
    EXPECT_EQ(client.Post("store.unfinished", R"({"account": "x"})", "").status, 401u);
    EXPECT_EQ(client.Post("provider.issueToken", "{}", annToken).status, 404u);
    // Ann finishes her own.
    call("store.finish", R"({"account": "x", "transactionId": ")" + id + R"("})", annToken);
    EXPECT_EQ(count(call("store.unfinished", R"({"account": "x"})", annToken)), 0u);
}

TEST_F(BackEndRoutesTest, ThePushChannelKnowsThePlayerByTheSessionToken) {
    Client client(front->Port());
    const auto [ann, annToken] = SignIn(client, "ann-device-secret-0123456789");
    const auto open = [&](const std::string& token) {
        Client push(front->Port());
        return push.Raw("GET /v1/push HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\nAuthorization: Bearer " +
                        token + "\r\n\r\n");
    };
    EXPECT_TRUE(open(annToken + "x").starts_with("HTTP/1.1 401"));

    Client push(front->Port());
    // This request is written by hand, as the connection has to stay open for the notice. The
    // write blocks until all is sent, so the temporary string outlives its use.
    asio::write(push.Socket(), asio::buffer("GET /v1/push HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n"
                                            "Authorization: Bearer " +
                                            annToken + "\r\n\r\n"));
    // The front adds the player to the hub on a thread of its own, so the test waits up to 2
    // seconds (200 tries of 10 ms). A notice delivered before that would find nobody there.
    for (int tries = 0; tries < 200 && hub.Count() == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The notice is addressed to Ann's player id, which the request never mentioned; its arrival
    // shows that the front got the id from the token.
    hub.Deliver(Server::Notice{"social", {ann}});
    std::string received;
    char chunk[1024];
    boost::system::error_code error;
    // A read returns whatever has come so far, perhaps only the response's headers, so the pieces
    // are gathered until the notice shows or the connection fails.
    while (received.find("social") == std::string::npos && !error)
        received.append(chunk, push.Socket().read_some(asio::buffer(chunk), error));
    EXPECT_NE(received.find(R"(data: {"changed":"social"})"), std::string::npos) << received;
}

} // namespace

TEST_F(BackEndRoutesTest, GuestSignUpsAreLimitedPerClientAddressAndKnownDevicesSignInStill) {
    auto settings = LoopbackSettings();
    // The test's clients connect from this machine, so it is the loopback limit that applies to
    // them.
    settings.limits.loopbackGuestSignUpsPerHour = 3;
    Server::Front limited(settings, Server::BackEndRoutes(settings, *stores), hub);
    Client client(limited.Port());
    const auto signIn = [&](const std::string& device) {
        return client.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
    };
    // Sign-ins that fail make no account, and count for nothing.
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(signIn("").status, 400u);
    for (int device = 0; device < 3; ++device)
        EXPECT_EQ(signIn("sign-up-device-secret-" + std::to_string(device)).status, 200u);
    // The fourth new account of the hour is refused as the other limits are, with when to try again.
    const auto refused = signIn("sign-up-device-secret-3");
    EXPECT_EQ(refused.status, 429u) << refused.body.Dump();
    EXPECT_EQ(refused.kind(), "RateLimited");
    // The oldest of the three sign-ups is only moments old, so almost the whole 3600 seconds
    // remain; 3500 leaves room for a slow run.
    EXPECT_GT(refused.body["error"]["retryAfter"].AsInt(), 3500);
    // Sent raw to see the header itself. Content-Length is the exact size of the body, 46 bytes,
    // and must change with it.
    const std::string answer = Client(limited.Port())
                                   .Raw("POST /v1/signIn.guest HTTP/1.1\r\nHost: x\r\nContent-Length: 46\r\n"
                                        "Connection: close\r\n\r\n{\"deviceSecret\": \"sign-up-device-secret-4567\"}");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 429")) << answer;
    EXPECT_NE(answer.find("Retry-After: "), std::string::npos) << answer;
    // A device that has its account signs in again, and other calls go on.
    EXPECT_EQ(signIn("sign-up-device-secret-1").status, 200u);
    // The fixture's own front shares these stores but not the limit of three, so it takes the
    // device just refused: the refusal left nothing behind against it.
    EXPECT_EQ(Client(front->Port()).Post("signIn.guest", R"({"deviceSecret": "sign-up-device-secret-3"})", "").status,
              200u);
}

TEST(GuestSignUps, EachAddressMakesItsHoursMostAndOneSubscribersIPv6AddressesCountAsOne) {
    const Server::GuestSignUps signUps(2, 5);
    // An IPv6 address is cut to its first four groups, so the aaaa and bbbb addresses share a key,
    // and an IPv4 address written as IPv6 gets the key of the plain one. Text that is no address
    // is its own key, under the stricter limit of 2.
    const struct {
        std::string client, key;
        bool loopback;
    } keys[] = {{"203.0.113.7", "203.0.113.7", false},
                {"::ffff:203.0.113.7", "203.0.113.7", false},
                {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64", false},
                {"2001:db8:1:2:bbbb::9", "2001:db8:1:2::/64", false},
                {"not an address", "not an address", false},
                {"127.0.0.1", "127.0.0.1", true},
                {"127.8.9.10", "127.8.9.10", true},
                {"::ffff:127.0.0.1", "127.0.0.1", true},
                {"::1", "::/64", true},
                {"localhost", "localhost", true}};
    for (const auto& [client, key, loopback] : keys) {
        EXPECT_EQ(Server::GuestSignUps::KeyOf(client), key) << client;
        const auto origin = signUps.OriginOf(client);
        EXPECT_EQ(origin.address, key) << client;
        EXPECT_EQ(origin.mostPerHour, loopback ? 5 : 2) << client;
    }

    // The store counts them, as the server has it.
    const auto file = TestFile("guest_sign_ups.sqlite");
    std::filesystem::remove(file);
    Services::CloudStore store([file] { return std::make_unique<Services::SqliteDatabase>(file); });
    constexpr int64_t Now = 1'800'000'000;
    int devices = 0;
    // Gives 0 when an account was made, or else the seconds to wait. Each call uses a new device,
    // even after a refusal, because a known one would sign in without being counted.
    const auto retryAfter = [&](const std::string& client, int64_t at) {
        try {
            store.SignInAsGuest("guest-device-secret-" + std::to_string(devices++), at, signUps.OriginOf(client));
        } catch (const Services::RateLimitedError& error) {
            return error.RetryAfter;
        }
        return 0;
    };
    EXPECT_EQ(retryAfter("2001:db8:1:2:aaaa::1", Now), 0);
    EXPECT_EQ(retryAfter("2001:db8:1:2:bbbb::9", Now + 100), 0);
    // Two sign-ups, at 0 and 100 seconds, fill this network's limit. The older leaves the hour at
    // 3600, so at 200 the wait is 3600 - 200 = 3400.
    EXPECT_EQ(retryAfter("2001:db8:1:2:cccc::2", Now + 200), 3400);
    EXPECT_EQ(retryAfter("203.0.113.7", Now + 200), 0);
    for (int signUp = 0; signUp < 5; ++signUp)
        EXPECT_EQ(retryAfter("127.0.0.1", Now), 0);
    EXPECT_EQ(retryAfter("127.0.0.1", Now), 3600);
    // Refusals count for nothing: an hour after the first, one more comes.
    EXPECT_EQ(retryAfter("2001:db8:1:2::5", Now + 3600), 0);
    // The sign-ups at 100 and 3600 now count. The older one leaves at 3700, 99 seconds from 3601.
    EXPECT_EQ(retryAfter("2001:db8:1:2::5", Now + 3601), 99);
    // A device that has its account signs in from an address at its most.
    EXPECT_NO_THROW(store.SignInAsGuest("guest-device-secret-0", Now + 3601, signUps.OriginOf("2001:db8:1:2::5")));
    EXPECT_EQ(retryAfter("127.0.0.1", Now + 3599), 1);
    // What is let go of counts no longer; what is younger than an hour still does.
    store.ForgetOldGuestSignUps(Now + 3700);
    EXPECT_EQ(retryAfter("2001:db8:1:2::5", Now + 3701), 0);
    // The sign-ups at 3600 and 3701 count, and the older leaves at 7200: 7200 - 3702 = 3498. Had
    // the clean-up dropped the one from 3600, there would be room and the result would be 0.
    EXPECT_EQ(retryAfter("2001:db8:1:2::5", Now + 3702), 3498);
    // No most refuses every new account for an hour.
    EXPECT_EQ(Server::GuestSignUps(0, 0).OriginOf("198.51.100.1").mostPerHour, 0);
    try {
        // With a limit of zero there is no earlier sign-up to measure from, so the wait is the
        // full hour.
        store.SignInAsGuest("guest-device-secret-new", Now, Server::GuestSignUps(0, 0).OriginOf("198.51.100.1"));
        ADD_FAILURE() << "A most of none made an account";
    } catch (const Services::RateLimitedError& error) {
        EXPECT_EQ(error.RetryAfter, 3600);
    }
}
