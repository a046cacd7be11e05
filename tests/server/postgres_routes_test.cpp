#include "server/composition.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server_fixture.h"
#include "services/backend/attack_functions.h"
#include "services/backend/limits.h"
#include "services/backend/offer_functions.h"

#include <future>
#include <latch>
#include <map>
#include <unistd.h>

using namespace ServerTests;

namespace {

struct Served {
    /// With an outbox, the stores' transactions leave their notices there, as brisquay-server's do.
    explicit Served(const std::string& name, const std::string& database = TestDatabase(),
                    std::shared_ptr<Server::NoticeOutbox> outbox = nullptr, Server::Settings with = LoopbackSettings())
        : settings(std::move(with)),
          stores(Server::MakeStoresPool(
              Services::BackEndContent::Load(),
              [database, schema = name + std::to_string(getpid()), outbox] {
                  return std::make_unique<Server::PostgresDatabase>(database, schema, outbox);
              },
              2)),
          front(settings, Server::BackEndRoutes(settings, *stores), hub) {}

    Server::Settings settings;
    std::unique_ptr<Server::StoresPool> stores;
    Server::PushHub hub;
    Server::Front front;
};

TEST(PostgresRoutes, ThreeClaimsOfFortyMillionWithoutRoundsTakeNothingAndEachRoundOnlyItsShare) {
    Services::Limits::Load();
    Services::AddAttackFunctions();
    Served served("server_drain_");
    Client client(served.front.Port());
    const auto signIn = [&](const std::string& device) {
        const auto session = client.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
        EXPECT_EQ(session.status, 200u) << session.body.Dump();
        return std::pair{session.body["result"]["playerId"].AsString(),
                         session.body["result"]["accessToken"].AsString()};
    };
    const auto [rich, richToken] = signIn("rich-device-secret-0123456789abcdef");
    const auto [mallory, malloryToken] = signIn("mallory-device-secret-0123456789abc");
    ASSERT_EQ(client
                  .Post("records.save", R"({"visibility": "public", "items": {"playerName": "Rich", "playerXP": 120,
                                              "ftue-first-casino-completed": true}})",
                        richToken)
                  .status,
              200u);
    const auto attack = [&](int64_t coins) {
        return Client(served.front.Port())
            .Post("functions.call",
                  R"({"name": "SocialAttackPlayer", "parameters": {"targetId": ")" + rich +
                      R"(", "featureType": "RaidMinigame", "shieldUsed": false, "coinsStolen": )" +
                      std::to_string(coins) + "}}",
                  malloryToken);
    };

    // The drain: three calls claiming 40,000,000 between them, with no round opened, are refused.
    for (const int64_t claim : {15'000'000, 15'000'000, 10'000'000}) {
        const auto refused = attack(claim);
        EXPECT_EQ(refused.status, 403u) << refused.body.Dump();
        EXPECT_EQ(refused.body["error"]["code"].AsInt(), Services::ErrorCode::Forbidden) << refused.body.Dump();
    }
    // Behind a raid at the highest bet, which Mallory's saved Moves allow, a claim takes that round's most, once.
    ASSERT_EQ(client
                  .Post("records.save",
                        R"({"visibility": "private", "items": {"CloudWallet":
                                "{\"Deposits\":[{\"Type\":\"Moves\",\"Amount\":1000}]}"}})",
                        malloryToken)
                  .status,
              200u);
    const auto ticket = client.Post(
        "functions.call",
        R"({"name": "SocialAttackTicket", "parameters": {"featureType": "RaidMinigame", "betMultiplier": 100}})",
        malloryToken);
    ASSERT_EQ(ticket.status, 200u) << ticket.body.Dump();
    EXPECT_EQ(attack(40'000'000).status, 400u) << "past any round's";
    const auto paid = attack(15'000'000);
    ASSERT_EQ(paid.status, 200u) << paid.body.Dump();
    EXPECT_EQ(Engine::Json::Parse(paid.body["result"].AsString())["coinsStolen"].AsInt(), 1'500'000);
    EXPECT_EQ(attack(15'000'000).status, 403u) << "a ticket pays one attack";

    // What the target finds is that one attack.
    const auto inbox = client.Post("records.load", R"({"visibility": "private"})", richToken);
    ASSERT_EQ(inbox.status, 200u);
    const auto* attacks = inbox.body["result"].Find("incomingAttacks");
    ASSERT_TRUE(attacks) << inbox.body.Dump();
    int64_t taken = 0;
    const auto records = Engine::Json::Parse(attacks->AsString());
    for (const auto& record : records.AsArray())
        taken += record["coinsStolen"].AsInt();
    EXPECT_EQ(taken, 1'500'000);
    const auto others =
        client.Post("records.load", R"({"visibility": "private", "playerId": ")" + rich + R"("})", malloryToken);
    // A player id in the body names nobody: the caller is the token's, so Mallory reads only her own records.
    ASSERT_EQ(others.status, 200u) << others.body.Dump();
    EXPECT_FALSE(others.body["result"].Find("incomingAttacks")) << others.body.Dump();
}

TEST(PostgresRoutes, TwoServersOfOneDatabaseShareOneCountOfAnAddresssGuestSignUps) {
    auto settings = LoopbackSettings();
    settings.limits.loopbackGuestSignUpsPerHour = 40;
    Served first("server_sign_ups_", TestDatabase(), nullptr, settings);
    Served second("server_sign_ups_", TestDatabase(), nullptr, settings);
    const auto signUp = [&](const Served& served, const std::string& device) {
        return Client(served.front.Port())
            .Post("signIn.guest", R"({"deviceSecret": "sign-up-device-secret-)" + device + R"("})", "");
    };
    ASSERT_EQ(signUp(first, "known").status, 200u);
    // New devices from one address at once, half on each server: the two make forty accounts between them, those
    // far from the most counted at once and those near it one at a time.
    std::vector<std::future<ServerTests::Reply>> replies;
    for (int device = 0; device < 60; ++device)
        replies.push_back(std::async(
            std::launch::async, [&, device] { return signUp(device % 2 ? first : second, std::to_string(device)); }));
    int made = 0, refused = 0;
    for (auto& reply : replies) {
        const auto answer = reply.get();
        made += answer.status == 200;
        refused +=
            answer.status == 429 && answer.kind() == "RateLimited" && answer.body["error"]["retryAfter"].AsInt() > 3500;
    }
    EXPECT_EQ(made, 39);
    EXPECT_EQ(refused, 21);
    // Known devices sign in on either server still.
    EXPECT_EQ(signUp(second, "known").status, 200u);
    EXPECT_EQ(signUp(first, "known").status, 200u);
}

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

/// What a newer server would leave: `statement` run on the test's own schema.
void AsNewerServer(const std::string& database, const std::string& schema, const std::string& statement) {
    PGconn* newer = PQconnectdb(database.c_str());
    PGresult* done = PQexec(newer, ("SET search_path TO " + schema + "; " + statement).c_str());
    EXPECT_TRUE(PQresultStatus(done) == PGRES_COMMAND_OK || PQresultStatus(done) == PGRES_TUPLES_OK)
        << PQerrorMessage(newer);
    PQclear(done);
    PQfinish(newer);
}

TEST(PostgresRoutes, AServerThatANewerOneUpgradedPastRefusesEveryCallAndSaysSoUntilItIsBack) {
    // A store that looks at the schema in each transaction, and one that looks again only when its server's listener
    // hears that a newer server changed it.
    for (const bool listens : {false, true}) {
        SCOPED_TRACE(listens ? "told by a notice" : "looking each time");
        const std::string database = listens ? DatabaseOfItsOwn("server_newer_schema") : TestDatabase();
        const auto outbox = listens ? std::make_shared<Server::NoticeOutbox>() : nullptr;
        Served served("server_newer_schema_", database, outbox);
        const auto listener =
            listens ? std::make_unique<Server::NoticeListener>(database, served.hub, outbox) : nullptr;
        for (int tries = 0; tries < 300 && listener && !listener->IsListening(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string schema = "server_newer_schema_" + std::to_string(getpid());
        Client client(served.front.Port());
        const auto session = client.Post("signIn.guest", R"({"deviceSecret": "newer-schema-device-0123456789ab"})", "");
        ASSERT_EQ(session.status, 200u) << session.body.Dump();
        const auto token = session.body["result"]["accessToken"].AsString();
        const auto save = [&](int coins) {
            return client.Post("records.save",
                               R"({"visibility": "private", "items": {"coins": )" + std::to_string(coins) + "}}",
                               token);
        };
        const auto saved = [&] {
            return client.Post("records.load", R"({"visibility": "private"})", token).body["result"]["coins"];
        };
        ASSERT_EQ(save(1).status, 200u);
        ASSERT_EQ(client.Send(http::verb::get, "/v1/health").status, 200u);

        // A newer server upgrades the schema as a whole, then one of its parts (the accounts' births, which the
        // sign-up prepared here), while this one runs, and tells the servers: from each on, this one writes nothing
        // and says why.
        for (const std::string upgrade :
             {"UPDATE schema_version SET version = version + 1",
              "UPDATE schema_parts SET version = version + 1 WHERE name = 'account_births'"}) {
            SCOPED_TRACE(upgrade);
            const uint64_t news = outbox ? outbox->SchemaNews() : 0;
            AsNewerServer(database, schema,
                          "BEGIN; " + upgrade +
                              R"(; SELECT pg_notify('brisquay_changes', '{"changed":"schema"}'); COMMIT)");
            for (int tries = 0; tries < 200 && outbox && outbox->SchemaNews() == news; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto refused = save(2);
            EXPECT_EQ(refused.status, 503u) << refused.body.Dump();
            EXPECT_EQ(refused.kind(), "Database");
            EXPECT_NE(refused.body["error"]["message"].AsString().find("newer server"), std::string::npos)
                << refused.body.Dump();
            const auto health = client.Send(http::verb::get, "/v1/health");
            EXPECT_EQ(health.status, 503u);
            EXPECT_EQ(health.body["database"], "newer schema") << health.body.Dump();
            AsNewerServer(database, schema,
                          "UPDATE schema_version SET version = 1; UPDATE schema_parts SET version = 1 "
                          "WHERE name = 'account_births'");
            EXPECT_EQ(saved(), 1) << "the refused save wrote nothing";
        }
        // Put back, as a restore would, the schema is this server's again.
        EXPECT_EQ(save(3).status, 200u);
        EXPECT_EQ(saved(), 3);
        EXPECT_EQ(client.Send(http::verb::get, "/v1/health").status, 200u);
    }
}

} // namespace

// A NUL, which PostgreSQL cannot keep, is the client's bad input wherever it comes: a 400 that names the field, which
// the game does not take for an outage and try again.
TEST(PostgresRoutes, ANulCharacterIsRefusedAsBadInputNotAsAnOutage) {
    Services::AddOfferFunctions();
    Served served("server_nul_");
    Client client(served.front.Port());
    const auto session = client.Post("signIn.guest", R"({"deviceSecret": "nul-device-secret-0123456789abcdef"})", "");
    ASSERT_EQ(session.status, 200u) << session.body.Dump();
    const auto token = session.body["result"]["accessToken"].AsString();
    ASSERT_EQ(client.Post("chat.join", R"({"channel": "GlobalChat"})", token).status, 200u);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"chat.send", R"({"channel": "GlobalChat", "text": "a\u0000b"})", "text"},
        {"chat.join", R"({"channel": "Global\u0000"})", "channel"},
        {"records.save", R"({"visibility": "private", "items": {"key\u0000": 1}})", "key"},
        {"functions.call", R"({"name": "referralLink", "parameters": {"referralPlayerId": "\u0000"}})", "text"},
    };
    for (const auto& [operation, body, field] : cases) {
        const auto refused = client.Post(operation, body, token);
        EXPECT_EQ(refused.status, 400u) << operation << " " << refused.body.Dump();
        EXPECT_EQ(refused.body["error"]["kind"].AsString(), "Validation") << operation << " " << refused.body.Dump();
        EXPECT_EQ(refused.body["error"]["details"].AsArray().at(0)["field"].AsString(), field) << refused.body.Dump();
    }
    // A NUL inside a record's value is JSON's escape, which any store keeps.
    EXPECT_EQ(client.Post("records.save", R"({"visibility": "private", "items": {"key": "a\u0000b"}})", token).status,
              200u);
}

// A score for the asking is refused as bad input over HTTP too, and a new account's honest first score is taken.
TEST(PostgresRoutes, AScorePastWhatPlayCouldHaveEarnedIsRefused) {
    Served served("server_scores_");
    Client client(served.front.Port());
    const auto session = client.Post("signIn.guest", R"({"deviceSecret": "score-device-secret-0123456789abcdef"})", "");
    ASSERT_EQ(session.status, 200u) << session.body.Dump();
    const auto token = session.body["result"]["accessToken"].AsString();
    const auto asked =
        client.Post("leaderboards.addScore", R"({"leaderboardId": "CompetitiveEvent", "score": 1e18})", token);
    EXPECT_EQ(asked.status, 400u) << asked.body.Dump();
    EXPECT_EQ(asked.body["error"]["kind"].AsString(), "Validation") << asked.body.Dump();
    EXPECT_EQ(asked.body["error"]["details"].AsArray().at(0)["field"].AsString(), "score") << asked.body.Dump();
    const auto honest =
        client.Post("leaderboards.addScore", R"({"leaderboardId": "CompetitiveEvent", "score": 24})", token);
    EXPECT_EQ(honest.status, 200u) << honest.body.Dump();
    EXPECT_EQ(honest.body["result"]["score"].AsDouble(), 24) << honest.body.Dump();
}

// Two hundred players raid one victim at once, through a server whose calls conflict over the victim's rows: each raid
// runs again until it is taken (or, out of time, refused as a limit), and none is answered as an outage.
TEST(PostgresRoutes, TwoHundredAttackersAtOnceOnOneVictimAreNeverAnsweredAsAnOutage) {
    Services::Limits::Load();
    Services::AddAttackFunctions();
    const auto database = TestDatabase();
    const auto schema = "server_raids_" + std::to_string(getpid());
    auto settings = LoopbackSettings();
    settings.threads = 4;
    settings.poolSize = 16;
    // Few runs by count: the time a call may go on running again is what takes them all (with none of it, two thirds
    // of the raids are refused).
    settings.retries = 2;
    auto stores = Server::MakeStoresPool(
        Services::BackEndContent::Load(),
        [database, schema] { return std::make_unique<Server::PostgresDatabase>(database, schema); }, 16);
    Server::PushHub hub;
    Server::Front front(settings, Server::BackEndRoutes(settings, *stores), hub);
    Client client(front.Port());
    const auto signIn = [&](Client& on, const std::string& device) {
        const auto session = on.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
        EXPECT_EQ(session.status, 200u) << session.body.Dump();
        return std::pair{session.body["result"]["playerId"].AsString(),
                         session.body["result"]["accessToken"].AsString()};
    };
    const auto [victim, victimToken] = signIn(client, "victim-device-secret-0123456789abcdef");
    ASSERT_EQ(client.Post("records.save", R"({"visibility": "public", "items": {"playerName": "Victim"}})", victimToken)
                  .status,
              200u);

    constexpr int Attackers = 200;
    std::vector<std::string> tokens;
    for (int attacker = 0; attacker < Attackers; ++attacker) {
        const std::string token =
            signIn(client, "attacker-device-secret-" + std::to_string(attacker) + "-0123456789abcdef").second;
        const auto ticket =
            client.Post("functions.call",
                        R"({"name": "SocialAttackTicket", "parameters": {"featureType": "RaidMinigame"}})", token);
        ASSERT_EQ(ticket.status, 200u) << ticket.body.Dump();
        tokens.push_back(token);
    }
    std::vector<std::unique_ptr<Client>> clients;
    for (int attacker = 0; attacker < Attackers; ++attacker)
        clients.push_back(std::make_unique<Client>(front.Port()));
    std::latch start(Attackers);
    std::vector<std::future<Reply>> raids;
    for (int attacker = 0; attacker < Attackers; ++attacker)
        raids.push_back(std::async(std::launch::async, [&, attacker] {
            start.arrive_and_wait();
            return clients[attacker]->Post("functions.call",
                                           R"({"name": "SocialAttackPlayer", "parameters": {"targetId": ")" + victim +
                                               R"(", "featureType": "RaidMinigame", "coinsStolen": 1000}})",
                                           tokens[attacker]);
        }));
    std::map<unsigned, int> statuses;
    for (auto& raid : raids) {
        const Reply reply = raid.get();
        ++statuses[reply.status];
        EXPECT_TRUE(reply.status == 200 || reply.status == 429) << reply.status << " " << reply.body.Dump();
    }
    EXPECT_EQ(statuses[503], 0);
    EXPECT_EQ(statuses[200], Attackers);
}

// A server on an empty database makes its whole schema before it serves: the first calls of many players at once, of
// every part of the back end (the store's ledger among them), never race to make tables, and none is an outage.
TEST(PostgresRoutes, AFreshDatabasesFirstCallsAtOnceFindEveryTableMade) {
    Services::Limits::Load();
    Services::AddOfferFunctions();
    Services::AddAttackFunctions();
    const auto database = TestDatabase();
    const auto schema = "server_fresh_" + std::to_string(getpid());
    auto settings = LoopbackSettings();
    settings.threads = 4;
    settings.poolSize = 8;
    settings.standInStore = true;
    auto stores = Server::MakeStoresPool(
        Services::BackEndContent::Load(),
        [database, schema] { return std::make_unique<Server::PostgresDatabase>(database, schema); }, 8);
    Server::PrepareSchema(*stores, settings.retries);
    Server::PushHub hub;
    Server::Front front(settings, Server::BackEndRoutes(settings, *stores), hub);

    constexpr int Players = 16;
    std::latch start(Players);
    std::vector<std::future<std::vector<std::string>>> players;
    for (int player = 0; player < Players; ++player)
        players.push_back(std::async(std::launch::async, [&, player] {
            Client own(front.Port());
            std::vector<std::string> failures;
            start.arrive_and_wait();
            const auto session =
                own.Post("signIn.guest",
                         R"({"deviceSecret": "fresh-device-secret-)" + std::to_string(player) + R"(-0123456789"})", "");
            if (session.status != 200)
                return std::vector<std::string>{"signIn.guest: " + session.body.Dump()};
            const std::string token = session.body["result"]["accessToken"].AsString();
            const std::pair<const char*, const char*> calls[] = {
                {"store.unfinished", "{}"},
                {"leaderboards.addScore", R"({"leaderboardId": "PlayerXP_Global", "score": 1})"},
                {"chat.join", R"({"channel": "GlobalChat"})"},
                {"friends.lists", "{}"},
                {"functions.call", R"({"name": "SocialAttackTicket", "parameters": {"featureType": "RaidMinigame"}})"},
                {"records.save", R"({"visibility": "public", "items": {"playerXP": 1}})"},
            };
            for (const auto& [operation, body] : calls)
                if (const auto reply = own.Post(operation, body, token); reply.status >= 500)
                    failures.push_back(std::string(operation) + ": " + reply.body.Dump());
            return failures;
        }));
    for (auto& player : players)
        for (const std::string& failure : player.get())
            ADD_FAILURE() << failure;
}

// One player's public record at its largest, and two raids: the saves past each key's size (here within the test
// server's small body) are refused as bad input,
// and what the victim loads at launch, and every player's list of targets, stay small.
TEST(PostgresRoutes, NoPlayerLocksAnotherOutThroughTheirPublicRecord) {
    Services::Limits::Load();
    Services::AddAttackFunctions();
    Served served("server_lockout_");
    Client client(served.front.Port());
    const auto signIn = [&](const std::string& device) {
        const auto session = client.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
        EXPECT_EQ(session.status, 200u) << session.body.Dump();
        return std::pair{session.body["result"]["playerId"].AsString(),
                         session.body["result"]["accessToken"].AsString()};
    };
    const auto [victim, victimToken] = signIn("victim-device-secret-0123456789abcd");
    const auto [mallory, malloryToken] = signIn("mallory-device-secret-0123456789abc");
    const auto [other, otherToken] = signIn("other-device-secret-0123456789abcde");
    const std::string large(3000, 'x');
    for (const std::string key : {"profileImageUrl", "avatarFilename", "latestCasino", "status"}) {
        const auto refused =
            client.Post("records.save", R"({"visibility": "public", "items": {")" + key + R"(": ")" + large + R"("}})",
                        malloryToken);
        EXPECT_EQ(refused.status, 400u) << key;
        EXPECT_EQ(refused.body["error"]["kind"], Engine::Json("Validation")) << refused.body.Dump().substr(0, 200);
        EXPECT_EQ(refused.body["error"]["details"].AsArray().at(0)["field"], Engine::Json(key));
    }
    const std::string saved = std::to_string(std::time(nullptr));
    ASSERT_EQ(client
                  .Post("records.save",
                        R"({"visibility": "public", "items": {"playerName": "Mallory", "latestCasino": ")" +
                            std::string(250, 'c') + R"(", "LastSaveTimestamp": ")" + saved + R"("}})",
                        malloryToken)
                  .status,
              200u);
    for (int raid = 0; raid < 2; ++raid) {
        ASSERT_EQ(client
                      .Post("functions.call",
                            R"({"name": "SocialAttackTicket", "parameters": {"featureType": "RaidMinigame"}})",
                            malloryToken)
                      .status,
                  200u);
        const auto raided = client.Post("functions.call",
                                        R"({"name": "SocialAttackPlayer", "parameters": {"targetId": ")" + victim +
                                            R"(", "featureType": "RaidMinigame", "coinsStolen": 0}})",
                                        malloryToken);
        ASSERT_EQ(raided.status, 200u) << raided.body.Dump();
    }
    const auto launch = client.Post("records.load", R"({"visibility": "private"})", victimToken);
    ASSERT_EQ(launch.status, 200u);
    EXPECT_LT(launch.body.Dump().size(), size_t{4096});
    EXPECT_EQ(Engine::Json::Parse(launch.body["result"]["incomingAttacks"].AsString()).AsArray().size(), 2u);
    const auto targets = client.Post(
        "functions.call",
        R"({"name": "GetActivePlayers", "parameters": {"playerLimit": 50, "offlineThresholdMinutes": 0}})", otherToken);
    ASSERT_EQ(targets.status, 200u);
    EXPECT_LT(targets.body.Dump().size(), size_t{4096});
    EXPECT_NE(targets.body.Dump().find(mallory), std::string::npos);
}
