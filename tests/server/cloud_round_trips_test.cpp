#include "one_connection_server.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server_fixture.h"
#include "services/backend/api.h"
#include "services/backend/limits.h"

#include <unistd.h>

using namespace ServerTests;

namespace {

// What the most frequent calls of the records, the economy and presence cost PostgreSQL in round trips, once their
// statements are prepared: each round trip wakes the database, so one more is a cost that every such call pays.
TEST(CloudRoundTrips, EachFrequentCallCostsTheRoundTripsItNeeds) {
    Services::Limits::Load();
    const OneConnectionServer served("cloud_trips_");
    Client client(served.Port());
    const auto session = client.Post("signIn.guest", R"({"deviceSecret": "trips-device-secret-0123456789abcdef"})", "");
    ASSERT_EQ(session.status, 200u) << session.body.Dump();
    const std::string token = session.body["result"]["accessToken"].AsString();

    struct Case {
        const char* operation;
        const char* body;
        int64_t roundTrips;
    };
    // A write: its BEGIN, the session's check and its reads, then its writes with the COMMIT. A read of one statement:
    // the check and the statement, without a transaction. A call-in that need not move the time seen: its check alone.
    const Case cases[] = {
        {"records.save", R"({"visibility": "private", "items": {"save": {"coins": 12}}})", 2},
        // The keys it stands on are looked at with its other checks.
        {"records.save",
         R"({"visibility": "private", "items": {"save": {"coins": 12}, "extra": 1},
             "unchanged": [{"key": "save", "lastRead": {"coins": 12}}, {"key": "wallet"}]})",
         2},
        {"records.load", R"({"visibility": "private"})", 1},
        {"economy.balances", R"({"itemsPerPage": 20})", 2},
        {"social.callIn", "{}", 1},
    };
    for (const Case& call : cases) {
        SCOPED_TRACE(call.operation);
        // The first prepares the statements and may move the time seen.
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(client.Post(call.operation, call.body, token).status, 200u);
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        const auto reply = client.Post(call.operation, call.body, token);
        EXPECT_EQ(reply.status, 200u) << reply.body.Dump();
        EXPECT_EQ(Server::PostgresDatabase::RoundTrips() - before, call.roundTrips);
    }
}

// A login of a known device is its one look, without a BEGIN or a COMMIT. A sign-up is that look; its address's count,
// the account and the device's binding with the BEGIN; then the COMMIT: three, far from the address's most or near it,
// where it holds every shard of the count. A provider's sign-in of a bound device reads the signing secret, which
// verifies the token, then the identity with the device: two, without a transaction; binding a new device adds its
// BEGIN and its COMMIT.
TEST(CloudRoundTrips, ALoginIsOneRoundTripAndASignUpThree) {
    Services::Limits::Load();
    // Its notices wait in its outbox, as the server's do.
    const auto outbox = std::make_shared<Server::NoticeOutbox>();
    outbox->SetListening(true);
    Services::BackEndStores stores(
        Services::BackEndContent::Load(), [schema = "sign_in_trips_" + std::to_string(getpid()), outbox] {
            return std::make_unique<Server::PostgresDatabase>(TestDatabase(), schema, outbox);
        });
    const auto tripsOf = [&](std::string_view operation, const Engine::Json& body, int most) {
        const Services::CloudStore::Caller caller{
            .now = Server::Now(), .guestOrigin = Services::CloudStore::GuestOrigin{"198.51.100.7", most}};
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        Services::Api::Run(stores, operation, caller, body);
        return Server::PostgresDatabase::RoundTrips() - before;
    };
    const auto secretOf = [](const char* device) {
        return std::string(device) + "-sign-in-trips-device-secret-0123456789";
    };
    const auto guest = [&](const char* device) -> Engine::Json {
        return Engine::Json::Object{{"deviceSecret", secretOf(device)}};
    };
    const auto provider = [&](const char* device) -> Engine::Json {
        const std::string token = stores.cloud.IssueProviderToken(
            Services::Provider::Google, {.subject = "trips", .expiresAt = Server::Now() + 600});
        return Engine::Json::Object{{"provider", "google"}, {"token", token}, {"deviceSecret", secretOf(device)}};
    };
    // The first sign-up and login prepare their statements.
    tripsOf("signIn.guest", guest("first"), 100);
    tripsOf("signIn.guest", guest("first"), 100);
    tripsOf("signIn.provider", provider("phone"), 100);
    struct Case {
        const char* what;
        const char* operation;
        Engine::Json body;
        int most;
        int64_t roundTrips;
    };
    const Case cases[] = {
        {"a sign-up far from the most", "signIn.guest", guest("far"), 100, 3},
        {"its login", "signIn.guest", guest("far"), 100, 1},
        {"a sign-up near the most", "signIn.guest", guest("near"), 4, 3},
        {"its login at the most", "signIn.guest", guest("near"), 3, 1},
        {"a provider's sign-in of a bound device", "signIn.provider", provider("phone"), 100, 2},
        {"a provider's sign-in that binds a device", "signIn.provider", provider("tablet"), 100, 4},
    };
    for (const Case& call : cases) {
        SCOPED_TRACE(call.what);
        EXPECT_EQ(tripsOf(call.operation, call.body, call.most), call.roundTrips);
    }
}

// A balance's call past the caller's rate is refused as too many, though what it asks is wrong too: the rate's count,
// which goes with the call's next statement, refuses before the call's own checks, as on the game's own store.
TEST(CloudRoundTrips, AnEconomyCallPastItsRateIsRefusedAsSuchBeforeItsOwnFaults) {
    Services::Limits::Load();
    Services::Limits::Settings limits = Services::Limits::Current();
    limits.economyCall = {.most = 1, .seconds = 3600, .atOnce = 1};
    Services::Limits::Set(limits);
    Services::BackEndStores stores(Services::BackEndContent::Load(),
                                   [schema = "cloud_trips_order_" + std::to_string(getpid())] {
                                       return std::make_unique<Server::PostgresDatabase>(TestDatabase(), schema);
                                   });
    const Engine::Json session =
        Services::Api::Run(stores, "signIn.guest", {"", Server::Now()},
                           Engine::Json::Object{{"deviceSecret", "order-device-secret-0123456789abcdef"}});
    const Services::CloudStore::Caller caller{session["accessToken"].AsString(), Server::Now()};
    const auto code = [&](std::string_view operation, const Engine::Json& body) -> int64_t {
        try {
            Services::Api::Run(stores, operation, caller, body);
            return 0;
        } catch (const std::exception& error) {
            return Services::Api::EncodeError(error)["code"].AsInt();
        }
    };
    ASSERT_EQ(code("economy.balances", Engine::Json::Object{{"itemsPerPage", 5}}), 0);
    struct Case {
        const char* operation;
        Engine::Json body;
    };
    const Case cases[] = {
        {"economy.balances", Engine::Json::Object{{"itemsPerPage", 0}}},
        {"economy.increment", Engine::Json::Object{{"currencyId", ""}, {"amount", 1}}},
    };
    for (const Case& call : cases) {
        SCOPED_TRACE(call.operation);
        EXPECT_EQ(code(call.operation, call.body), Services::ErrorCode::TooManyRequests);
    }
    Services::Limits::Load();
}

} // namespace
