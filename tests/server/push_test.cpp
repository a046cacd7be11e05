/*
 * Follows a change from a pg_notify on brisquay_changes, through the NoticeListener and the
 * PushHub, to the WebSockets and event streams that players hold open on the Front. The fixture
 * runs those parts on a real database, so its tests wait for the listener, and then for the hub to
 * count their sockets, before they notify. The last two tests drive EveryoneNotices and
 * NoticeOutbox alone; the first hands in its own times, so it checks intervals without sleeping.
 */
#include "server/libpq_connection.h"
#include "server/postgres/notice_outbox.h"
#include "server_fixture.h"

#include <boost/beast/websocket.hpp>
#include <cctype>
#include <poll.h>
#include <unistd.h>

using namespace ServerTests;
namespace websocket = beast::websocket;

namespace {

/// A game's push channel: a WebSocket to /v1/push with the player's session token.
class PushClient {
public:
    PushClient(uint16_t port, const std::string& token) : socket(context) {
        auto& tcp = beast::get_lowest_layer(socket);
        tcp.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        // Without a limit, the blocking read in Next would hang the test when a notice never
        // comes.
        TimeOut(tcp, 3);
        // Must be set before the handshake, whose upgrade request it changes. A refused upgrade
        // makes the handshake throw, which the refusal test relies on.
        socket.set_option(websocket::stream_base::decorator(
            [token](websocket::request_type& request) { request.set(http::field::authorization, "Bearer " + token); }));
        socket.handshake("127.0.0.1", "/v1/push");
    }

    /// The next notice, or "" if none comes within the socket's time.
    std::string Next() {
        beast::flat_buffer buffer;
        boost::system::error_code error;
        socket.read(buffer, error);
        // A closed connection gives "" too, so a caller cannot tell it from a wait that ran out.
        return error ? "" : beast::buffers_to_string(buffer.data());
    }

private:
    // Declared before the socket, which is built on it and must be destroyed first.
    asio::io_context context;
    websocket::stream<tcp::socket> socket;
};

class PushTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test tells everyone things on a database of its own.
        std::string name = "push_";
        // Cut to 50 characters, so test names that agree that far would share a name here. The
        // cast matters because isalnum is undefined for negative values.
        for (const char c : std::string(testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 50))
            name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
        database = DatabaseOfItsOwn(name);
        listener = std::make_unique<Server::NoticeListener>(database, hub);
        front = std::make_unique<Server::Front>(LoopbackSettings(), EchoRoutes(), hub);
        // PostgreSQL delivers a notification only to sessions already listening, so one sent
        // earlier would be lost. This waits about two seconds at most.
        for (int tries = 0; tries < 200 && !listener->IsListening(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(listener->IsListening());
    }

    /// What a back-end transaction does when it changes what others see.
    void Notify(const std::string& payload) {
        Server::LibpqConnection connection(database);
        connection.Execute("SELECT pg_notify('brisquay_changes', $1)", {payload});
    }

    // A client's handshake can return before the hub counts its socket. A failed assertion here
    // leaves only this helper; the calling test runs on.
    void WaitForSockets(int count) {
        for (int tries = 0; tries < 200 && hub.Count() < count; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(hub.Count(), count);
    }

    std::string database;
    // Declared before the listener and the front, which are both given it, so that it outlives
    // them.
    Server::PushHub hub;
    std::unique_ptr<Server::NoticeListener> listener;
    std::unique_ptr<Server::Front> front;
};

TEST_F(PushTest, ANoticeReachesThePlayersItConcernsWithinASecond) {
    PushClient ann(front->Port(), "player-ann");
    PushClient ann2(front->Port(), "player-ann"); // Her second device.
    PushClient bob(front->Port(), "player-bob");
    WaitForSockets(3);

    const auto sent = std::chrono::steady_clock::now();
    // "cid" has no socket open and is passed over. The list of players is not sent on: clients
    // receive only what changed.
    Notify(R"({"changed": "social", "players": ["ann", "cid"]})");
    EXPECT_EQ(ann.Next(), R"({"changed":"social"})");
    EXPECT_EQ(ann2.Next(), R"({"changed":"social"})");
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));

    // The chat channel's notice goes to everyone; Bob's first is that one, so the one before passed him by.
    Notify("not a notice");
    // Naming no players means everyone. Its arrival also shows that the malformed payload before
    // it did not stop the listener.
    Notify(R"({"changed": "chat"})");
    EXPECT_EQ(bob.Next(), R"({"changed":"chat"})");
    EXPECT_EQ(ann.Next(), R"({"changed":"chat"})");
}

TEST_F(PushTest, AClientWithoutWebSocketsTakesTheNoticesAsAStreamOfEvents) {
    Client stream(front->Port());
    asio::write(stream.Socket(),
                asio::buffer(std::string_view("GET /v1/push HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n"
                                              "Authorization: Bearer player-dee\r\n\r\n")));
    // Bytes read past the wanted text are dropped with the string, so the notice is sent only
    // after the header has been read. On an error it returns what came, and the expectation fails.
    const auto readUntil = [&](std::string_view wanted) {
        std::string received;
        char chunk[1024];
        boost::system::error_code error;
        while (received.find(wanted) == std::string::npos && !error)
            received.append(chunk, stream.Socket().read_some(asio::buffer(chunk), error));
        return received;
    };
    const auto header = readUntil("\r\n\r\n");
    EXPECT_TRUE(header.starts_with("HTTP/1.1 200")) << header;
    EXPECT_NE(header.find("text/event-stream"), std::string::npos) << header;
    WaitForSockets(1);
    Notify(R"({"changed": "gifts", "players": ["dee"]})");
    EXPECT_NE(readUntil("data: {\"changed\":\"gifts\"}\n\n").find("data: {\"changed\":\"gifts\"}\n\n"),
              std::string::npos);
}

TEST_F(PushTest, RefusesAChannelWithoutAValidSessionToken) {
    for (const std::string token : {"", "not-a-player"}) {
        SCOPED_TRACE(token);
        try {
            PushClient client(front->Port(), token);
            ADD_FAILURE() << "The upgrade was accepted";
        } catch (const boost::system::system_error& error) {
            // The server must answer the request and decline it; a connection merely dropped would
            // give another error.
            EXPECT_EQ(error.code(), websocket::error::upgrade_declined);
        }
    }
    EXPECT_EQ(hub.Count(), 0);
}

TEST_F(PushTest, TheListenerComesBackAfterItsConnectionIsCutAndTellsEveryoneToFetch) {
    PushClient ann(front->Port(), "player-ann");
    WaitForSockets(1);
    Server::LibpqConnection administrator(database);
    // The process id in the application name confines the cut to this process's listener, though
    // pg_stat_activity lists the whole database server's sessions.
    administrator.Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = $1",
                          {"brisquay-server push " + std::to_string(getpid())});
    // Notifications sent while nobody listens are not kept, so clients must fetch everything
    // again.
    EXPECT_EQ(ann.Next(), R"({"changed":"all"})");
    ASSERT_TRUE(listener->IsListening());
    Notify(R"({"changed": "mail", "players": ["ann"]})");
    EXPECT_EQ(ann.Next(), R"({"changed":"mail"})");
}

} // namespace

TEST(EveryoneNotices, LinesThatComeFastAreToldAFewTimesASecondAndTheLastIsNeverLost) {
    using namespace std::chrono_literals;
    Server::EveryoneNotices everyone(200ms);
    const Server::Notice chat{"chat", {}, true}, social{"social", {}, true};
    const auto start = Server::EveryoneNotices::Clock::now();
    const auto at = [&](std::chrono::milliseconds time) { return start + time; };
    EXPECT_TRUE(everyone.Take(chat, at(0ms))); // After a quiet while, at once.
    EXPECT_FALSE(everyone.Take(chat, at(50ms)));
    EXPECT_TRUE(everyone.Take(social, at(60ms))); // Each kind keeps its own time.
    EXPECT_FALSE(everyone.Take(chat, at(80ms)));
    // Chat was last told at 0 ms, so what was held at 50 and 80 ms falls due at 0 + 200.
    EXPECT_EQ(everyone.NextDue(), at(200ms));
    EXPECT_TRUE(everyone.Due(at(150ms)).empty());
    const auto due = everyone.Due(at(200ms));
    ASSERT_EQ(due.size(), 1u); // Once for both held.
    EXPECT_EQ(due[0].changed, "chat");
    EXPECT_EQ(everyone.NextDue(), std::nullopt);
    EXPECT_FALSE(everyone.Take(chat, at(250ms))); // The interval runs from the one just told.
    EXPECT_EQ(everyone.Due(at(400ms)).size(), 1u);
    // Last told at 400 ms, chat is free again from 600, so at 700 it goes at once.
    EXPECT_TRUE(everyone.Take(chat, at(700ms)));
}

// Notices for the servers alone wait for the next sending of others', up to the outbox's longest wait after the last
// sending; the first that may not wait wakes the sender again, and goes at once with them.
TEST(NoticeOutbox, NoticesForTheServersAloneWaitForOthersUpToALimitAndAnUrgentOneWakesTheSender) {
    Server::NoticeOutbox outbox;
    const auto woken = [&] {
        // A zero timeout only looks at the handle and leaves it readable; Acknowledge or Take
        // quiets it.
        pollfd wake{outbox.WakeHandle(), POLLIN, 0};
        return poll(&wake, 1, 0) == 1;
    };
    EXPECT_EQ(outbox.DueAt(), std::nullopt);
    const auto before = std::chrono::steady_clock::now();
    // Even an empty Take starts the longest wait, and `before` was read earlier, so the bound
    // checked below holds.
    outbox.Take(); // A sending.
    outbox.Post({}, {"board", "board"});
    // The first notice that may wait still wakes the sender, which can then read from DueAt how
    // long to sleep.
    EXPECT_TRUE(woken());
    ASSERT_TRUE(outbox.DueAt());
    EXPECT_GE(*outbox.DueAt(), before + Server::NoticeOutbox::LongestWait);
    outbox.Acknowledge();
    EXPECT_FALSE(woken());
    outbox.Post({}, {"other board"});
    EXPECT_FALSE(woken()) << "another that may wait wakes nobody";
    outbox.Post({"social"});
    EXPECT_TRUE(woken());
    // The clock's zero point is always past, so the sender need not wait.
    EXPECT_EQ(outbox.DueAt(), std::chrono::steady_clock::time_point{});
    // One Take empties both kinds in the order posted, with the repeated "board" kept once.
    EXPECT_EQ(outbox.Take(), (std::vector<std::string>{"board", "other board", "social"}));
    EXPECT_FALSE(woken());
    EXPECT_EQ(outbox.DueAt(), std::nullopt);
}
