#include "kept_socket.h"
#include "server/composition.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"

#include <unistd.h>

using namespace ServerTests;
using Engine::Json;

namespace {

constexpr const char* Social = R"({"changed":"social"})";
constexpr const char* Chat = R"({"changed":"chat"})";

} // namespace

TEST(SocialNotices, AChangeReachesThePlayersItConcernsWithinASecondWhicheverServerEachIsOn) {
    // Of its own, so that no other test's notices reach these players; the tables in a schema of this run's own.
    const auto database = DatabaseOfItsOwn("social_notices_test");
    const std::string schema = "social_notices_" + std::to_string(getpid());
    // The first server's calls leave their notices in its outbox, as brisquay-server's do.
    const auto outbox = std::make_shared<Server::NoticeOutbox>();
    Services::BackEndStores game(Services::BackEndContent::Load(),
                                 [&] { return std::make_unique<Server::PostgresDatabase>(database, schema, outbox); });
    const auto caller = [](const Json& session) {
        return Services::Api::Caller{session["accessToken"].AsString(), Server::Now()};
    };
    const auto call = [&](const Json& session, std::string_view operation, Json body) {
        return Services::Api::Run(game, operation, caller(session), body);
    };

    // Two servers, each with its listener; Ann and Cid on the first, Bob and Dee on the second.
    Server::PushHub hubs[2];
    std::vector<std::unique_ptr<Server::NoticeListener>> listeners;
    listeners.push_back(std::make_unique<Server::NoticeListener>(database, hubs[0], outbox));
    listeners.push_back(std::make_unique<Server::NoticeListener>(database, hubs[1]));
    std::vector<Json> sessions;
    std::vector<std::shared_ptr<KeptSocket>> sockets;
    for (const char* name : {"ann", "bob", "cid", "dee"}) {
        sessions.push_back(
            Services::Api::Run(game, "signIn.guest", {"", Server::Now()},
                               Json::Object{{"deviceSecret", std::string(name) + "-device-secret-0123456789"}}));
        sockets.push_back(std::make_shared<KeptSocket>());
        hubs[sockets.size() % 2 == 1 ? 0 : 1].Add(sessions.back()["playerId"].AsString(), sockets.back());
    }
    const Json &ann = sessions[0], &bob = sessions[1];
    for (int tries = 0; tries < 300 && !(listeners[0]->IsListening() && listeners[1]->IsListening()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(listeners[0]->IsListening() && listeners[1]->IsListening());

    // What each of Ann, Bob, Cid and Dee is told of a change within a second, and in the 300 ms after.
    const auto told = [&](const std::function<void()>& change, std::initializer_list<int> concerned) {
        const auto sent = std::chrono::steady_clock::now();
        change();
        const auto reached = [&] {
            return std::ranges::all_of(concerned, [&](int player) { return sockets[player]->Count() > 0; });
        };
        while (!reached() && std::chrono::steady_clock::now() - sent < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(reached()) << "within a second";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<std::vector<std::string>> messages;
        for (const auto& socket : sockets)
            messages.push_back(socket->Take());
        return messages;
    };
    using Told = std::vector<std::vector<std::string>>;
    const Json towardsBob = Json::Object{{"playerId", bob["playerId"]}};
    const Json towardsAnn = Json::Object{{"playerId", ann["playerId"]}};
    EXPECT_EQ(told([&] { call(ann, "friends.add", towardsBob); }, {0, 1}), (Told{{Social}, {Social}, {}, {}}));
    EXPECT_EQ(told([&] { call(bob, "friends.add", towardsAnn); }, {0, 1}), (Told{{Social}, {Social}, {}, {}}));
    EXPECT_EQ(told([&] { call(ann, "chat.sendDirect", Json::Object{{"playerId", bob["playerId"]}, {"text", "gift"}}); },
                   {0, 1}),
              (Told{{Social}, {Social}, {}, {}}));
    // A channel's line reaches everyone.
    call(ann, "chat.join", Json::Object{{"channel", "GlobalChat"}});
    EXPECT_EQ(
        told([&] { call(ann, "chat.send", Json::Object{{"channel", "GlobalChat"}, {"text", "hi"}}); }, {0, 1, 2, 3}),
        (Told{{Chat}, {Chat}, {Chat}, {Chat}}));
    // What is refused, and rolled back, tells nobody.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_ANY_THROW(call(ann, "friends.add", towardsBob)); // Already friends.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& socket : sockets)
        EXPECT_TRUE(socket->Take().empty());
}

TEST(SocialNotices, WhatTheServersListenerCannotVouchForGoesOutWithTheCommit) {
    const auto database = DatabaseOfItsOwn("social_notices_unheard_test");
    const std::string schema = "social_notices_unheard_" + std::to_string(getpid());
    // This server's listener has not started yet, or connects again: its outbox does not listen.
    const auto outbox = std::make_shared<Server::NoticeOutbox>();
    const auto connect = [&] { return std::make_unique<Server::PostgresDatabase>(database, schema, outbox); };
    Services::BackEndStores game(Services::BackEndContent::Load(), connect);
    // Another server's listener, whose outbox counts what it hears of the schema.
    const auto otherOutbox = std::make_shared<Server::NoticeOutbox>();
    Server::PushHub hub;
    Server::NoticeListener other(database, hub, otherOutbox);
    for (int tries = 0; tries < 300 && !other.IsListening(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(other.IsListening());
    const auto heard = [&](const std::function<bool()>& what) {
        for (int tries = 0; tries < 100 && !what(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return what();
    };
    const auto news = otherOutbox->SchemaNews();
    std::vector<Json> sessions;
    std::vector<std::shared_ptr<KeptSocket>> sockets;
    for (const char* name : {"ann", "bob", "cid"}) {
        sessions.push_back(
            Services::Api::Run(game, "signIn.guest", {"", Server::Now()},
                               Json::Object{{"deviceSecret", std::string(name) + "-unheard-secret-0123456789"}}));
        sockets.push_back(std::make_shared<KeptSocket>());
        hub.Add(sessions.back()["playerId"].AsString(), sockets.back());
    }
    const auto befriend = [&](int from, int to) {
        Services::Api::Run(game, "friends.add", {sessions[from]["accessToken"].AsString(), Server::Now()},
                           Json::Object{{"playerId", sessions[to]["playerId"]}});
    };
    // The tables this server made, and a friend request: the other server hears of each, though a server that died
    // now would go unseen, and nothing waits in this one's outbox.
    EXPECT_TRUE(heard([&] { return otherOutbox->SchemaNews() != news; }));
    befriend(0, 1);
    EXPECT_TRUE(heard([&] { return sockets[1]->Count() > 0; }));
    EXPECT_EQ(sockets[1]->Take(), std::vector<std::string>{Social});
    EXPECT_TRUE(outbox->IsEmpty());

    // Listening, the outbox keeps a call's notice for its listener; but a change of the schema goes with its commit,
    // so that an older server hears of it even if this one dies before it sends what it keeps.
    outbox->SetListening(true);
    befriend(2, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(sockets[1]->Take().empty());
    const auto listened = otherOutbox->SchemaNews();
    {
        Server::PostgresDatabase upgrading(database, schema, outbox);
        Services::Database::Transaction transaction(upgrading, Services::Database::Access::Write);
        upgrading.LockSchema();
        transaction.Commit();
    }
    EXPECT_TRUE(heard([&] { return otherOutbox->SchemaNews() != listened; }));
    EXPECT_EQ(outbox->Take().size(), 1u) << "only the friend request's notice waits";
}
