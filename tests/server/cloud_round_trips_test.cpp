#include "one_connection_server.h"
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
