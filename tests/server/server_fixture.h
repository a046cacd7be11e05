#pragma once

#include "engine/data/json.h"
#include "server/front.h"
#include "services/cloud/leaderboards.h"
#include "services/errors.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ServerTests {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

/// The connection string of the cluster that the tests' fixture started. Fails the test when there is none.
inline std::string TestDatabase() {
    const char* folder = std::getenv("BRISQUAY_TEST_POSTGRES");
    std::ifstream file(std::string(folder ? folder : "") + "/connection");
    std::string connection;
    std::getline(file, connection);
    if (connection.empty())
        ADD_FAILURE() << "No PostgreSQL cluster: BRISQUAY_TEST_POSTGRES names a folder without a connection file";
    return connection;
}

/// A file of this test process's own in the temporary folder, which builds of other checkouts share.
inline std::string TestFile(const std::string& name) {
    return testing::TempDir() + "brisquay_" + std::to_string(getpid()) + "_" + name;
}

/// A database of the test cluster that only the tests naming it use, made if need be: the notices on its channels reach
/// no other test's listeners (a change watch tells every player on its database). `name` is a plain word.
inline std::string DatabaseOfItsOwn(const std::string& name) {
    const std::string shared = TestDatabase();
    const std::string own = shared.substr(0, shared.rfind('/') + 1) + name;
    for (int tries = 0; tries < 50; ++tries) {
        PGconn* probe = PQconnectdb(own.c_str());
        const bool there = PQstatus(probe) == CONNECTION_OK;
        PQfinish(probe);
        if (there)
            return own;
        // Tests that start together race to make it; the loser's statement fails, and it finds the winner's.
        PGconn* owner = PQconnectdb(shared.c_str());
        PQclear(PQexec(owner, ("CREATE DATABASE " + name).c_str()));
        PQfinish(owner);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "Cannot make the database " << name;
    return own;
}

/// Settings for a front on a free port of loopback, quick to give up on a slow client.
inline Server::Settings LoopbackSettings() {
    Server::Settings settings;
    settings.port = 0;
    settings.database = "unused";
    settings.threads = 2;
    settings.poolSize = 2;
    settings.limits.bodyBytes = 4096;
    settings.limits.headerBytes = 2048;
    settings.limits.readTimeout = std::chrono::seconds(1);
    return settings;
}

struct Reply {
    unsigned status = 0;
    Engine::Json body;
    std::string kind() const { return body["error"]["kind"].IsString() ? body["error"]["kind"].AsString() : ""; }
};

/// A socket that gives up reading after `seconds`.
inline void TimeOut(tcp::socket& socket, int seconds) {
    timeval time{seconds, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
}

/// One blocking HTTP/1.1 client connection.
class Client {
public:
    explicit Client(uint16_t port) : socket(context) {
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        TimeOut(socket, 10);
    }

    Reply Send(http::verb verb, const std::string& target, const std::string& body = {},
               const std::string& token = {}) {
        http::request<http::string_body> request(verb, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!token.empty())
            request.set(http::field::authorization, "Bearer " + token);
        request.body() = body;
        request.prepare_payload();
        http::write(socket, request);
        return Receive();
    }

    Reply Post(const std::string& operation, const std::string& body, const std::string& token = "token") {
        return Send(http::verb::post, "/v1/" + operation, body, token);
    }

    Reply Receive() {
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        Reply reply{response.result_int()};
        if (!response.body().empty())
            reply.body = Engine::Json::Parse(response.body());
        return reply;
    }

    /// Sends the bytes as they are and gives all that comes back until the server closes.
    std::string Raw(std::string_view bytes) {
        asio::write(socket, asio::buffer(bytes));
        return ReadToEnd();
    }

    std::string ReadToEnd() {
        std::string received;
        boost::system::error_code error;
        char chunk[4096];
        while (!error) {
            const auto size = socket.read_some(asio::buffer(chunk), error);
            received.append(chunk, size);
        }
        return received;
    }

    tcp::socket& Socket() { return socket; }

private:
    asio::io_context context;
    tcp::socket socket;
    beast::flat_buffer buffer;
};

/// The routes of a back end that echoes each call, and fails a few as the tests ask.
inline Server::Routes EchoRoutes() {
    Server::Routes routes;
    routes.dispatch = [](const std::string& operation, const std::string& token, const Engine::Json& body,
                         const std::string&) {
        if (operation == "Unknown")
            throw Services::RequestFailedError(Services::ErrorCode::NotFound, "There is no operation Unknown");
        if (token.empty())
            throw Services::AuthenticationError(Services::ErrorCode::Unauthorized, "A session token is needed");
        if (operation == "Sleep")
            std::this_thread::sleep_for(std::chrono::milliseconds(body["ms"].AsInt()));
        if (operation == "Limited")
            throw Services::RateLimitedError(30);
        if (operation == "LimitedScores")
            throw Services::LeaderboardError(Services::LeaderboardReason::TooManyRequests, "at most 240 in 60 s", 12);
        if (operation == "Invalid")
            throw Services::ValidationError("name", "is too long");
        if (operation == "Broken")
            throw std::logic_error("index 7 out of range in table accounts");
        if (operation == "StoreDown")
            throw Services::ServiceError(Services::ErrorKind::Sql, "relation \"accounts\" does not exist");
        return Engine::Json(Engine::Json::Object{{"operation", operation}, {"token", token}, {"body", body}});
    };
    routes.identify = [](const std::string& token) -> std::string {
        if (token.starts_with("player-"))
            return token.substr(7);
        throw Services::AuthenticationError(Services::ErrorCode::Unauthorized, "The session token is not valid");
    };
    return routes;
}

} // namespace ServerTests
