#include "kept_socket.h"
#include "served_stores.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"
#include "services/backend/session_cache.h"

#include <unistd.h>

using namespace ServerTests;
using Services::CloudStore;

namespace {

/// The stores' steady clock: it moves on by a tick at each reading and by what the test ages it, so that a secret or
/// a binding that a store trusts stays trusted until the test says otherwise, however slowly the test runs.
std::atomic<CloudStore::SteadyClock::rep> ticks = CloudStore::SteadyClock::now().time_since_epoch().count();
CloudStore::SteadyClock::time_point Ticking() {
    return CloudStore::SteadyClock::time_point(CloudStore::SteadyClock::duration(ticks++));
}
void Age(CloudStore::SteadyClock::duration time) {
    ticks += time.count();
}

/// The round trips of a call that reads nothing but its session (as the push channel's sign-in does) on that store;
/// -1 if it is refused as no longer signed in.
int64_t TripsOf(Services::BackEndStores& stores, const CloudStore::Session& session) {
    const int64_t before = Server::PostgresDatabase::RoundTrips();
    try {
        stores.cloud.AsPlayer({session.accessToken, Server::Now()}, Services::Database::Access::Read,
                              [](Services::Database&, const std::string&) { return 0; });
    } catch (const Services::AuthenticationError&) {
        return -1;
    }
    return Server::PostgresDatabase::RoundTrips() - before;
}

bool Within(const std::function<bool()>& holds, std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (holds())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// Two servers of one database, two stores each. A binding that one store's check found serves every store of its
// server without a statement. A device bound to another player, or a player removed, is refused at once on both stores
// of the server that committed it, and on the other's once its notice came, which no player's socket is sent; while a
// server hears no notices, a binding serves a second after its check, and while it does, half a minute at most.
TEST(SessionCopies, AMovedDeviceOrARemovedPlayerIsRefusedOnEveryServerOnceItsNoticeCame) {
    CloudStore::SetSteadyClock(&Ticking);
    const auto database = DatabaseOfItsOwn("session_copies_test");
    const std::string schema = "session_copies_" + std::to_string(getpid());
    ServedStores servers[2] = {ServedStores(database, schema), ServedStores(database, schema)};
    ASSERT_TRUE(Within([&] { return servers[0].listener->IsListening() && servers[1].listener->IsListening(); },
                       std::chrono::seconds(3)));
    // The first two of the first server, the last two of the second.
    std::vector<Server::StoresPool::Lease> stores;
    for (ServedStores& server : servers)
        for (int store = 0; store < 2; ++store)
            stores.push_back(server.stores->Acquire());
    const auto secretOf = [](std::string_view name) {
        return std::string(name) + "-session-copies-device-secret-0123";
    };
    std::map<std::string, CloudStore::Session> players;
    for (const char* name : {"ann", "bob", "cid", "dee", "eve"})
        players[name] = stores[0]->cloud.SignInAsGuest(secretOf(name), Server::Now());
    const std::string bobs = stores[0]->cloud.IssueProviderToken(Services::Provider::Google,
                                                                 {.subject = "bob", .expiresAt = Server::Now() + 600});
    stores[0]->cloud.Link({players["bob"].accessToken, Server::Now()}, Services::Provider::Google, bobs,
                          Services::LinkMode::OnlyIfFree);
    auto socket = std::make_shared<KeptSocket>();
    for (ServedStores& server : servers)
        for (const char* name : {"ann", "cid"})
            server.hub.Add(players[name].playerId, socket);

    // Each store reads the secret once; then a binding that one store of a server checked serves its other one.
    for (auto& store : stores)
        ASSERT_GT(TripsOf(*store, players["dee"]), 0);
    for (const char* name : {"ann", "cid", "eve"})
        for (size_t store = 0; store < stores.size(); ++store) {
            SCOPED_TRACE(testing::Message() << name << " on store " << store);
            EXPECT_EQ(TripsOf(*stores[store], players[name]) > 0, store % 2 == 0);
        }

    // Ann's device signs in to Bob's account on the first server; Cid's account goes on the second.
    const struct {
        const char* player;
        int server;
        std::function<void()> change;
    } changes[] = {
        {"ann", 0,
         [&] { stores[0]->cloud.SignInWith(Services::Provider::Google, bobs, secretOf("ann"), Server::Now()); }},
        {"cid", 1, [&] { stores[3]->cloud.DeleteAccount({players["cid"].accessToken, Server::Now()}); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.player);
        change.change();
        const auto& session = players[change.player];
        const int other = 1 - change.server;
        for (int store : {2 * change.server, 2 * change.server + 1})
            EXPECT_EQ(TripsOf(*stores[store], session), -1) << "on the committing server's store " << store;
        for (int store : {2 * other, 2 * other + 1})
            EXPECT_TRUE(Within([&] { return TripsOf(*stores[store], session) == -1; }, std::chrono::seconds(1)))
                << "on the other server's store " << store;
    }
    EXPECT_GE(TripsOf(*stores[2], stores[2]->cloud.SignInAsGuest(secretOf("ann"), Server::Now())), 0);
    EXPECT_EQ(socket->Take(), std::vector<std::string>{});
    // A server that does not know such a notice would hand it to no player either.
    const auto unknown = Server::ParseNotice(Services::SessionCache::NoticeOfDevice("device"));
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->everyone);
    EXPECT_TRUE(unknown->players.empty());

    // The second server stops hearing notices; then Eve's device is unbound by hand, which tells no server. After a
    // second and a half, once each store read the secret again, the server that hears notices still takes Eve's
    // binding; the other no longer does. After half a minute neither does.
    servers[1].listener.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // The first server sees it gone meanwhile.
    // Each store that found a device unbound reads the secret at its next check. The stopping dropped what the second
    // server kept; the first, which saw the other stop cleanly, keeps its own.
    for (int store : {0, 2})
        ASSERT_GT(TripsOf(*stores[store], players["dee"]), 0);
    EXPECT_EQ(TripsOf(*stores[0], players["eve"]), 0);
    EXPECT_GT(TripsOf(*stores[2], players["eve"]), 0);
    PGconn* administrator = PQconnectdb(database.c_str());
    PQclear(PQexec(administrator,
                   ("DELETE FROM " + schema + ".devices WHERE player = '" + players["eve"].playerId + "'").c_str()));
    PQfinish(administrator);
    for (int store : {0, 2})
        EXPECT_EQ(TripsOf(*stores[store], players["eve"]), 0);
    struct Aged {
        CloudStore::SteadyClock::duration by;
        int64_t heard, unheard;
    };
    for (const Aged aged : {Aged{std::chrono::milliseconds(1500), 0, -1}, Aged{std::chrono::seconds(30), -1, -1}}) {
        Age(aged.by);
        for (int store : {0, 2})
            ASSERT_GT(TripsOf(*stores[store], players["dee"]), 0);
        EXPECT_EQ(TripsOf(*stores[0], players["eve"]), aged.heard);
        EXPECT_EQ(TripsOf(*stores[2], players["eve"]), aged.unheard);
    }

    // Another server's outbox that overflowed sends that all may have changed in place of what it lost: every binding
    // goes.
    ASSERT_GT(TripsOf(*stores[0], players["dee"]), 0); // The secret, read again after Eve's refusal.
    ASSERT_EQ(TripsOf(*stores[0], players["dee"]), 0);
    administrator = PQconnectdb(database.c_str());
    PQclear(PQexec(administrator, R"(SELECT pg_notify('brisquay_changes', '{"changed":"all"}'))"));
    PQfinish(administrator);
    EXPECT_TRUE(Within([&] { return TripsOf(*stores[0], players["dee"]) > 0; }, std::chrono::seconds(1)));
    CloudStore::SetSteadyClock(nullptr);
}
