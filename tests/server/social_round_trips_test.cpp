#include "server/composition.h"
#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/postgres/retries.h"
#include "server_fixture.h"
#include "services/backend/api.h"
#include "services/backend/limits.h"
#include "services/cloud/friends.h"

#include <future>
#include <set>
#include <unistd.h>

using namespace ServerTests;
using Engine::Json;

namespace {

/// The back end's calls on the server's store, as brisquay-server makes it: its listener listens, so the calls'
/// notices wait in its outbox.
struct Social {
    explicit Social(const std::string& name) : schema(name + std::to_string(getpid())) { outbox->SetListening(true); }

    std::unique_ptr<Services::BackEndStores> Stores() const {
        return std::make_unique<Services::BackEndStores>(
            Services::BackEndContent::Load(), [database = TestDatabase(), schema = schema, outbox = outbox] {
                return std::make_unique<Server::PostgresDatabase>(database, schema, outbox);
            });
    }
    struct Player {
        std::string id, token;
    };
    Player SignIn(const std::string& device) {
        const Json session = Services::Api::Run(*game, "signIn.guest", {"", Server::Now()},
                                                Json::Object{{"deviceSecret", device + "-device-secret-0123456789"}});
        return {session["playerId"].AsString(), session["accessToken"].AsString()};
    }
    Json Call(const Player& caller, std::string_view operation, const Json& body) {
        return Services::Api::Run(*game, operation, {caller.token, Server::Now()}, body);
    }
    /// What the call answers or refuses, as the server's answer tells it.
    Json Answer(const Player& caller, std::string_view operation, const Json& body) {
        try {
            return Call(caller, operation, body);
        } catch (const std::exception& error) {
            return Json::Object{{"error", Services::Api::EncodeError(error)}};
        }
    }

    std::string schema;
    std::shared_ptr<Server::NoticeOutbox> outbox = std::make_shared<Server::NoticeOutbox>();
    std::unique_ptr<Services::BackEndStores> game = Stores();
};

Json Towards(const Social::Player& player) {
    return Json::Object{{"playerId", player.id}};
}

} // namespace

// The round trips to the database that each of the friends' and the chat's calls in the game's mix costs, refusals
// among them: a change that adds one shows here. A write costs two (its BEGIN, the session's check and its reads; its
// writes and the COMMIT), a read of the friends one.
TEST(SocialRoundTrips, EachCallCostsTheRoundTripsOfItsTable) {
    Services::Limits::Load();
    Social social("social_trips_");
    const Social::Player ann = social.SignIn("ann"), bob = social.SignIn("bob"), cid = social.SignIn("cid"),
                         dee = social.SignIn("dee");
    const Json global = Json::Object{{"channel", "GlobalChat"}};
    const Json line = Json::Object{{"channel", "GlobalChat"}, {"text", "hi"}};
    social.Call(ann, "account.rename", Json::Object{{"name", "Ann"}});
    // Each call once before, so that the connection has its statements prepared and the session's key kept.
    // A call rolled back has the connection look again at which tables there are, which a friends list asks, so the
    // refusals go first.
    social.Answer(ann, "friends.add", Towards(ann));
    social.Answer(dee, "chat.send", line);
    social.Call(ann, "friends.add", Towards(bob));
    social.Call(bob, "friends.add", Towards(ann));
    social.Call(ann, "friends.lists", nullptr);
    social.Call(ann, "chat.join", global);
    social.Call(ann, "chat.send", line);
    social.Call(ann, "chat.sendDirect", Json::Object{{"playerId", bob.id}, {"text", "psst"}});

    struct Case {
        const char* what;
        const Social::Player& caller;
        const char* operation;
        Json body;
        int64_t roundTrips;
        int refused = 0; ///< The error code of a refusal, or 0.
    };
    const Case cases[] = {
        {"a request", ann, "friends.add", Towards(cid), 2},
        {"an accepted request", cid, "friends.add", Towards(ann), 2},
        {"the lists", ann, "friends.lists", nullptr, 1},
        {"a request to a friend, refused", ann, "friends.add", Towards(cid), 2, Services::ErrorCode::Conflict},
        {"a request to nobody, refused", ann, "friends.add", Json::Object{{"playerId", "nobody"}}, 2,
         Services::ErrorCode::NotFound},
        {"a join", cid, "chat.join", global, 2},
        {"a join again", cid, "chat.join", global, 2},
        {"a line", ann, "chat.send", line, 2},
        {"a line outside the channel, refused", dee, "chat.send", line, 2, Services::ErrorCode::Invalid},
        {"a direct message", ann, "chat.sendDirect", Json::Object{{"playerId", dee.id}, {"text", "psst"}}, 2},
        {"a direct message to nobody, refused", ann, "chat.sendDirect",
         Json::Object{{"playerId", "nobody"}, {"text", "psst"}}, 2, Services::ErrorCode::NotFound},
    };
    for (const Case& call : cases) {
        SCOPED_TRACE(call.what);
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        const Json answer = social.Answer(call.caller, call.operation, call.body);
        EXPECT_EQ(Server::PostgresDatabase::RoundTrips() - before, call.roundTrips);
        const Json* error = answer.IsObject() ? answer.Find("error") : nullptr;
        EXPECT_EQ(error ? (*error)["code"].AsInt() : 0, call.refused) << answer.Dump();
    }

    // What the calls did: Ann and Cid are friends, and the lines went out under Ann's name with the ids they hold.
    const auto lists = Services::Api::Decode<Services::FriendLists>(social.Call(ann, "friends.lists", nullptr));
    ASSERT_EQ(lists.friends.size(), 2u);
    EXPECT_EQ(lists.friends[1].member->id, cid.id);
    const auto sent = Services::Api::Decode<Services::ChatServiceMessage>(social.Call(ann, "chat.send", line));
    const auto history = Services::Api::Decode<std::vector<Services::ChatServiceMessage>>(
        social.Call(cid, "chat.channelHistory", Json::Object{{"channel", "GlobalChat"}, {"count", 1}}));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].id, sent.id);
    EXPECT_EQ(sent.senderPlayerId, ann.id);
    EXPECT_TRUE(sent.senderDisplayName.starts_with("Ann#")) << sent.senderDisplayName;
    EXPECT_EQ(history[0].senderDisplayName, sent.senderDisplayName);
    EXPECT_EQ(sent.text, "hi");
    const auto direct = Services::Api::Decode<Services::ChatServiceMessage>(
        social.Call(ann, "chat.sendDirect", Json::Object{{"playerId", cid.id}, {"text", "psst"}}));
    const auto directs = Services::Api::Decode<std::vector<Services::ChatServiceMessage>>(
        social.Call(cid, "chat.directHistory", Json::Object{{"playerId", ann.id}, {"count", 1}}));
    ASSERT_EQ(directs.size(), 1u);
    EXPECT_EQ(directs[0].id, direct.id);
    EXPECT_EQ(direct.senderDisplayName, sent.senderDisplayName);
    EXPECT_EQ(directs[0].senderDisplayName, sent.senderDisplayName);
    EXPECT_EQ(direct.channelName, "");
}

// A line to a channel that the caller is not in is refused as such, and not as too many lines, though the caller's
// lines ran out too: the membership's check goes with the count, and refuses first.
TEST(SocialRoundTrips, ALineOutsideTheChannelIsRefusedAsSuchBeforeTheCountOfLines) {
    Services::Limits::Load();
    Services::Limits::Settings limits = Services::Limits::Current();
    limits.chatLine = {.most = 1, .seconds = 3600, .atOnce = 1};
    Services::Limits::Set(limits);
    Social social("social_trips_order_");
    const Social::Player ann = social.SignIn("ann");
    const Json global = Json::Object{{"channel", "GlobalChat"}};
    const Json line = Json::Object{{"channel", "GlobalChat"}, {"text", "hi"}};
    social.Call(ann, "chat.join", global);
    social.Call(ann, "chat.send", line);
    social.Call(ann, "chat.leave", global);
    EXPECT_EQ(social.Answer(ann, "chat.send", line)["error"]["code"].AsInt(), Services::ErrorCode::Invalid);
    social.Call(ann, "chat.join", global);
    EXPECT_EQ(social.Answer(ann, "chat.send", line)["error"]["code"].AsInt(), Services::ErrorCode::TooManyRequests);
}

// Players who ask each other at once, each on a connection of its own and run again after a conflict as the server
// runs a call: both calls are taken, one as the request and the other as its acceptance, and each pair ends friends
// by one link. One player asking twice at once is refused once as already asked.
TEST(SocialRoundTrips, PlayersAskingEachOtherAtOnceEndFriendsByOneLink) {
    Services::Limits::Load();
    Social social("social_trips_race_");
    constexpr int Pairs = 6;
    std::vector<std::pair<Social::Player, Social::Player>> pairs;
    for (int pair = 0; pair < Pairs; ++pair)
        pairs.emplace_back(social.SignIn("one" + std::to_string(pair)), social.SignIn("two" + std::to_string(pair)));
    const Social::Player eve = social.SignIn("eve"), fay = social.SignIn("fay");

    struct Asking {
        const Social::Player& from;
        const Social::Player& to;
    };
    std::vector<Asking> askings;
    for (const auto& [one, two] : pairs) {
        askings.push_back({one, two});
        askings.push_back({two, one});
    }
    askings.push_back({eve, fay});
    askings.push_back({eve, fay});
    // Each on stores of its own, begun together.
    std::vector<std::unique_ptr<Services::BackEndStores>> stores;
    for (size_t i = 0; i < askings.size(); ++i)
        stores.push_back(social.Stores());
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    std::vector<std::future<int>> answers;
    for (size_t i = 0; i < askings.size(); ++i)
        answers.push_back(std::async(std::launch::async, [&, i] {
            started.wait();
            try {
                Server::RunWithRetries([&] {
                    return Services::Api::Run(*stores[i], "friends.add", {askings[i].from.token, Server::Now()},
                                              Towards(askings[i].to));
                });
                return 0;
            } catch (const std::exception& error) {
                return static_cast<int>(Services::Api::EncodeError(error)["code"].AsInt());
            }
        }));
    start.set_value();
    std::vector<int> codes;
    for (auto& answer : answers)
        codes.push_back(answer.get());
    for (int pair = 0; pair < Pairs; ++pair) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(codes[2 * pair], 0);
        EXPECT_EQ(codes[2 * pair + 1], 0);
        const auto lists =
            Services::Api::Decode<Services::FriendLists>(social.Call(pairs[pair].first, "friends.lists", nullptr));
        ASSERT_EQ(lists.friends.size(), 1u);
        EXPECT_EQ(lists.friends[0].member->id, pairs[pair].second.id);
        EXPECT_TRUE(lists.incoming.empty() && lists.outgoing.empty());
    }
    EXPECT_EQ(std::multiset<int>(codes.end() - 2, codes.end()), (std::multiset<int>{0, Services::ErrorCode::Conflict}));
    const auto asked = Services::Api::Decode<Services::FriendLists>(social.Call(fay, "friends.lists", nullptr));
    EXPECT_EQ(asked.incoming.size(), 1u);
}
