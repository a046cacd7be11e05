#include "server/composition.h"
#include "server/postgres/postgres_database.h"
#include "server_fixture.h"

#include <future>
#include <unistd.h>

using namespace ServerTests;

namespace {

TEST(PostgresRoutes, ConcurrentCallsOnOnePlayerEachCountOnce) {
    const auto database = TestDatabase();
    const auto schema = "server_routes_" + std::to_string(getpid());
    auto settings = LoopbackSettings();
    settings.poolSize = 4;
    settings.retries = 20;
    auto stores = Server::MakeStoresPool(
        Services::BackEndContent::Load(),
        [database, schema] { return std::make_unique<Server::PostgresDatabase>(database, schema); }, 4);
    Server::PushHub hub;
    Server::Front front(settings, Server::BackEndRoutes(settings, *stores), hub);

    Client client(front.Port());
    const auto session = client.Post("signIn.guest", R"({"deviceSecret": "retries-device-secret-0123456789"})", "");
    ASSERT_EQ(session.status, 200u) << session.body.Dump();
    const auto token = session.body["result"]["accessToken"].AsString();

    // Four players' worth of calls at once on one balance: each reads it and writes it plus one, so they conflict,
    // and each conflict runs the call again rather than failing it or losing its count.
    std::vector<std::future<int>> callers;
    for (int index = 0; index < 4; ++index)
        callers.push_back(std::async(std::launch::async, [&] {
            Client own(front.Port());
            int failed = 0;
            for (int call = 0; call < 10; ++call)
                failed += own.Post("economy.increment", R"({"currencyId": "coins", "amount": 1})", token).status != 200;
            return failed;
        }));
    for (auto& caller : callers)
        EXPECT_EQ(caller.get(), 0);
    const auto balance = client.Post("economy.increment", R"({"currencyId": "coins", "amount": 0})", token);
    EXPECT_EQ(balance.body["result"].AsInt(), 40) << balance.body.Dump();
}

} // namespace
