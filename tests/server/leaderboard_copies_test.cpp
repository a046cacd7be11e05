#include "kept_socket.h"
#include "served_stores.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"

#include <unistd.h>

using namespace ServerTests;
using Engine::Json;

namespace {

constexpr const char* Xp = "PlayerXP_Global";

/// A page's entry at its place.
const Json& At(const Json& page, size_t place) {
    return page["entries"].AsArray().at(place);
}

} // namespace

// Two servers of one database: a submission on one shows on the other's first page and in its ranks well within a
// second, through a notice that no player's socket is sent, while a copy that no notice touched serves on past a
// second. A server whose listener is not listening reads its copies once a second.
TEST(LeaderboardCopies, ASubmissionOnOneServerShowsOnTheOthersKeptPageAndRankWellWithinASecond) {
    const auto database = DatabaseOfItsOwn("leaderboard_copies_test");
    const std::string schema = "leaderboard_copies_" + std::to_string(getpid());
    ServedStores first(database, schema), second(database, schema);
    for (int tries = 0; tries < 300 && !(first.listener->IsListening() && second.listener->IsListening()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(first.listener->IsListening() && second.listener->IsListening());

    std::vector<Json> players;
    std::vector<std::shared_ptr<KeptSocket>> sockets;
    for (const char* name : {"ann", "bob", "cid"}) {
        auto lease = first.stores->Acquire();
        players.push_back(
            Services::Api::Run(*lease, "signIn.guest", {"", Server::Now()},
                               Json::Object{{"deviceSecret", std::string(name) + "-copies-device-secret-0123456789"}}));
        sockets.push_back(std::make_shared<KeptSocket>());
        second.hub.Add(players.back()["playerId"].AsString(), sockets.back());
    }
    const auto submit = [&](ServedStores& server, int player, double score) {
        server.Call(players[player], "leaderboards.addScore", Json::Object{{"leaderboardId", Xp}, {"score", score}});
    };
    submit(first, 0, 10);
    submit(first, 1, 20);
    submit(first, 2, 30);
    const auto page = [&] {
        return second.Call(players[1], "leaderboards.page",
                           Json::Object{{"leaderboardId", Xp}, {"offset", 0}, {"limit", 10}});
    };
    const auto rank = [&] {
        return second.Call(players[1], "leaderboards.playerScore", Json::Object{{"leaderboardId", Xp}})["rank"].AsInt();
    };
    // The second server keeps its copies once the first's notices have come.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Json kept = page();
    ASSERT_EQ(At(kept, 0)["playerId"], players[2]["playerId"]);
    EXPECT_EQ(rank(), 1);

    // A change that tells no server (a name set by hand) stays unseen past a second.
    PGconn* administrator = PQconnectdb(database.c_str());
    PQclear(PQexec(administrator, ("UPDATE " + schema + ".players SET name = 'Renamed' WHERE id = '" +
                                   players[2]["playerId"].AsString() + "'")
                                      .c_str()));
    PQfinish(administrator);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(At(page(), 0)["playerName"], At(kept, 0)["playerName"]);

    // Ann's rise on the first server shows on the second's page, and in Bob's rank, well within a second.
    auto submitted = std::chrono::steady_clock::now();
    submit(first, 0, 50);
    const auto within = [&](const std::function<bool()>& shows, std::chrono::milliseconds time) {
        while (!shows() && std::chrono::steady_clock::now() - submitted < time)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return shows();
    };
    EXPECT_TRUE(
        within([&] { return At(page(), 0)["playerId"] == players[0]["playerId"]; }, std::chrono::milliseconds(400)));
    EXPECT_TRUE(within([&] { return rank() == 2; }, std::chrono::milliseconds(400)));
    EXPECT_EQ(At(page(), 1)["playerName"], "Renamed");
    // A rename through the game's own call tells the servers too: it shows on the other's page once the copy read
    // just now is a second old.
    submitted = std::chrono::steady_clock::now();
    const std::string renamed = first.Call(players[2], "account.rename", Json::Object{{"name", "Cid"}}).AsString();
    EXPECT_TRUE(
        within([&] { return At(page(), 1)["playerName"].AsString() == renamed; }, std::chrono::milliseconds(1500)));
    for (const auto& socket : sockets)
        EXPECT_EQ(socket->Take(), std::vector<std::string>{});
    // A server that does not know such a notice would hand it to no player either.
    const auto unknown =
        Server::ParseNotice(Services::LeaderboardCache::NoticeOf(Xp, Services::LeaderboardCache::Part::Top));
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->everyone);
    EXPECT_TRUE(unknown->players.empty());

    // Without its listener the second server reads its copies again a second after it read them.
    second.listener.reset();
    submitted = std::chrono::steady_clock::now();
    submit(first, 1, 60);
    EXPECT_TRUE(
        within([&] { return At(page(), 0)["playerId"] == players[1]["playerId"]; }, std::chrono::milliseconds(2500)));
}
