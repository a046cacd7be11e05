#include "one_connection_server.h"
#include "server/postgres/postgres_database.h"
#include "server_fixture.h"
#include "services/backend/attack_functions.h"
#include "services/backend/limits.h"

#include <unistd.h>

using namespace ServerTests;

// What a raid or a heist costs the database, once its statements are prepared: its ticket, then its report, each in two
// round trips whatever it reads (its BEGIN, the session's check, the count of attacks and its reads; its writes with
// the COMMIT). A change that sends one more fails here.
TEST(AttackRoundTrips, ATicketAndItsReportEachCostTheirRoundTrips) {
    Services::Limits::Load();
    Services::AddAttackFunctions();
    const OneConnectionServer served("attack_trips_");
    Client client(served.Port());
    const auto signIn = [&](const std::string& device) {
        const auto session = client.Post("signIn.guest", R"({"deviceSecret": ")" + device + R"("})", "");
        EXPECT_EQ(session.status, 200u) << session.body.Dump();
        return std::pair{session.body["result"]["playerId"].AsString(),
                         session.body["result"]["accessToken"].AsString()};
    };
    const auto [target, targetToken] = signIn("target-device-secret-0123456789abcdef");
    const auto [shielded, shieldedToken] = signIn("shielded-device-secret-0123456789abc");
    const auto attackerToken = signIn("attacker-device-secret-0123456789abc").second;
    const auto save = [&](const std::string& token, const std::string& items) {
        ASSERT_EQ(client.Post("records.save", R"({"visibility": "public", "items": )" + items + "}", token).status,
                  200u);
    };
    save(targetToken, R"({"playerName": "Target", "playerXP": 120})");
    save(shieldedToken, R"({"playerName": "Shielded", "CloudWallet": "{\"Deposits\": [{\"Type\": \"Shields\", )"
                        R"(\"Amount\": 9}]}"})");
    save(attackerToken, R"({"playerName": "Attacker", "avatarFilename": "fox", "CloudWallet": "{\"Deposits\": )"
                        R"([{\"Type\": \"Moves\", \"Amount\": 1000}]}"})");

    const auto call = [&](const std::string& name, const std::string& parameters) {
        return client.Post("functions.call", R"({"name": ")" + name + R"(", "parameters": )" + parameters + "}",
                           attackerToken);
    };
    int64_t lastTicket = 0;
    const auto ticket = [&](const std::string& feature) {
        return R"({"featureType": ")" + feature + R"(", "betMultiplier": 100})";
    };
    const auto report = [&](const std::string& on, const std::string& feature, bool named) {
        return R"({"targetId": ")" + on + R"(", "featureType": ")" + feature + R"(", "coinsStolen": 1000)" +
               (named ? R"(, "ticket": )" + std::to_string(lastTicket) : std::string()) + "}";
    };
    const struct {
        std::string name;
        std::function<std::string()> parameters;
        int64_t roundTrips;
        const char* answered; ///< A member of the answer that shows which way the call went.
    } calls[] = {
        {"SocialAttackTicket", [&] { return ticket("RaidMinigame"); }, 2, "ticket"},
        {"SocialAttackPlayer", [&] { return report(target, "RaidMinigame", true); }, 2, "newCount"},
        {"SocialAttackTicket", [&] { return ticket("RaidMinigame"); }, 2, "ticket"},
        {"SocialAttackPlayer", [&] { return report(target, "RaidMinigame", false); }, 2, "newCount"},
        {"SocialAttackTicket", [&] { return ticket("VaultHeist"); }, 2, "ticket"},
        // Its first pick breaks a shield: it takes nothing, and counts no loss.
        {"SocialAttackPlayer", [&] { return report(shielded, "VaultHeist", true); }, 2, "newCount"},
        // The same round reported again, as after an answer lost: a look at its ticket tells it spent.
        {"SocialAttackPlayer", [&] { return report(shielded, "VaultHeist", true); }, 3, "alreadyReported"},
    };
    // The first time round, the connection prepares each statement.
    for (const bool measured : {false, true})
        for (const auto& [name, parameters, roundTrips, answered] : calls) {
            const std::string sent = parameters();
            const int64_t before = Server::PostgresDatabase::RoundTrips();
            const Reply reply = call(name, sent);
            if (measured)
                EXPECT_EQ(Server::PostgresDatabase::RoundTrips() - before, roundTrips) << name << " " << sent;
            ASSERT_EQ(reply.status, 200u) << reply.body.Dump();
            const auto answer = Engine::Json::Parse(reply.body["result"].AsString());
            EXPECT_TRUE(answer.Find(answered)) << name << " " << answer.Dump();
            if (const auto* serial = answer.Find("ticket"))
                lastTicket = serial->AsInt();
        }
}
