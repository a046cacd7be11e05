/*
 * Drives the server's HTTP front over real loopback connections and checks how its settings are
 * validated, parsed and described. In the HttpTest fixture a test calls Start first, because Port
 * and ExpectHealthy go through front, which is null until then. Requests go out as Send or Post
 * when the parsed reply matters, and as Raw when the exact bytes, a header or the closing of the
 * connection does. Tests that provoke refusals or slow clients end with ExpectHealthy, so a front
 * that answered correctly but stopped serving still fails. The Settings tests need no running
 * server.
 */
#include "server_fixture.h"

#include <future>

using namespace ServerTests;

namespace {

class HttpTest : public testing::Test {
protected:
    // The settings are handed over when the front is built, so a test that needs other limits
    // changes its copy before calling this.
    void Start(Server::Settings settings = LoopbackSettings()) {
        front = std::make_unique<Server::Front>(settings, EchoRoutes(), hub);
    }
    uint16_t Port() const { return front->Port(); }
    // Opens a connection of its own, so it shows that new clients are still accepted, and it needs
    // a free place under the connection limit.
    void ExpectHealthy() {
        Client client(Port());
        EXPECT_EQ(client.Send(http::verb::get, "/v1/health").status, 200u);
    }

    // Declared before front so that it is destroyed after it: the front is built with this hub.
    Server::PushHub hub;
    std::unique_ptr<Server::Front> front;
};

TEST_F(HttpTest, AnswersHealthAndCallsOnOneKeptConnection) {
    Start();
    EXPECT_EQ(front->Address(), "http://127.0.0.1:" + std::to_string(Port()));
    Client client(Port());
    const auto health = client.Send(http::verb::get, "/v1/health");
    EXPECT_EQ(health.status, 200u);
    EXPECT_EQ(health.body["status"].AsString(), "ok");

    // The route echoes the operation, token and body it was given, so these checks show what
    // reached it and not only that it answered. The status is asserted because the lines after it
    // read into the result.
    const auto call = client.Post("SaveRecords", R"({"items": {"a": 1}})", "abc.def");
    ASSERT_EQ(call.status, 200u);
    EXPECT_EQ(call.body["result"]["operation"].AsString(), "SaveRecords");
    EXPECT_EQ(call.body["result"]["token"].AsString(), "abc.def");
    EXPECT_EQ(call.body["result"]["body"]["items"]["a"].AsInt(), 1);

    // An empty body is an empty object.
    EXPECT_EQ(client.Post("Load", "").body["result"]["body"], Engine::Json(Engine::Json::Object{}));
}

TEST_F(HttpTest, RefusesWhatItCannotRunWithClearErrorsAndStaysUp) {
    Start();
    const std::string big(5000, ' ');
    // Each case pairs a request with the HTTP status and the error kind its reply must carry. The
    // same kind can come with different statuses: RequestFailed covers 400, 404 and 405 here.
    struct Case {
        const char* what;
        http::verb verb;
        std::string target, body, token;
        unsigned status;
        std::string kind;
    } cases[] = {
        {"bad JSON", http::verb::post, "/v1/Save", "{\"a\": ", "t", 400, "RequestFailed"},
        {"not an object", http::verb::post, "/v1/Save", "[1, 2]", "t", 400, "RequestFailed"},
        {"too deep", http::verb::post, "/v1/Save", std::string(200, '[') + std::string(200, ']'), "t", 400,
         "RequestFailed"},
        {"unknown operation", http::verb::post, "/v1/Unknown", "{}", "t", 404, "RequestFailed"},
        {"no token", http::verb::post, "/v1/Save", "{}", "", 401, "Authentication"},
        {"not a call", http::verb::post, "/v2/Save", "{}", "t", 404, "RequestFailed"},
        {"a name with a path", http::verb::post, "/v1/a/../b", "{}", "t", 404, "RequestFailed"},
        {"a call by GET", http::verb::get, "/v1/Save", "", "t", 405, "RequestFailed"},
        {"the push channel without an upgrade", http::verb::get, "/v1/push", "", "t", 400, "RequestFailed"},
        {"rate limited", http::verb::post, "/v1/Limited", "{}", "t", 429, "RateLimited"},
        {"scores rate limited", http::verb::post, "/v1/LimitedScores", "{}", "t", 429, "RateLimited"},
        {"invalid", http::verb::post, "/v1/Invalid", "{}", "t", 400, "Validation"},
        {"a fault of the server", http::verb::post, "/v1/Broken", "{}", "t", 500, "Other"},
        {"a fault of the store", http::verb::post, "/v1/StoreDown", "{}", "t", 503, "Sql"},
    };
    Client client(Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = client.Send(c.verb, c.target, c.body, c.token);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.kind(), c.kind);
        // The status is repeated inside the body, so a caller that sees only the JSON can still
        // tell the cases apart.
        EXPECT_EQ(reply.body["error"]["code"].AsInt(), c.status);
        EXPECT_TRUE(reply.body["error"]["message"].IsString());
    }
    // What the server's insides said stays in its log.
    const auto broken = client.Post("Broken", "{}");
    // This proves something only while the failure text inside the Broken and StoreDown routes
    // contains the word "accounts"; keep the two in step.
    EXPECT_EQ(broken.body["error"]["message"].AsString().find("accounts"), std::string::npos);
    const auto store = client.Post("StoreDown", "{}");
    EXPECT_EQ(store.body["error"]["message"].AsString().find("accounts"), std::string::npos);
    EXPECT_EQ(client.Post("Limited", "{}").body["error"]["retryAfter"].AsInt(), 30);
    EXPECT_EQ(client.Post("LimitedScores", "{}").body["error"]["retryAfter"].AsInt(), 12);
    // The wait must also stand in the Retry-After header, which the raw answer shows. Connection:
    // close has the server end the stream after answering, so reading to its end does not wait on
    // a kept connection.
    for (const auto& [operation, wait] : {std::pair{"Limited", "30"}, std::pair{"LimitedScores", "12"}}) {
        const std::string answer = Client(Port()).Raw(std::string("POST /v1/") + operation +
                                                      " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer t\r\n"
                                                      "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
        EXPECT_NE(answer.find(std::string("Retry-After: ") + wait + "\r\n"), std::string::npos) << answer;
    }
    EXPECT_EQ(client.Post("Invalid", "{}").body["error"]["details"].AsArray().at(0)["field"].AsString(), "name");

    // A malformed Authorization header is refused before the call.
    struct Header {
        // In order: another scheme, the scheme with nothing after it, a token with a space in it,
        // and a lower-case scheme followed by only a space.
        const char* value;
    } headers[] = {{"Basic dXNlcjpwYXNz"}, {"Bearer"}, {"Bearer a b"}, {"bearer "}};
    for (const auto& header : headers) {
        SCOPED_TRACE(header.value);
        Client raw(Port());
        const auto answer = raw.Raw(std::string("POST /v1/Save HTTP/1.1\r\nHost: x\r\nAuthorization: ") + header.value +
                                    "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 401")) << answer;
    }
    ExpectHealthy();
}

TEST_F(HttpTest, RefusesOversizedAndMalformedRequestsAndCloses) {
    Start();
    // The chunked case announces no length, so its size shows only by counting what arrives: two
    // chunks of hexadecimal 1000, 4096 bytes each, make 8192. The status is text because it is
    // compared with the start of the raw answer.
    struct Case {
        const char* what;
        std::string bytes;
        std::string status;
    } cases[] = {
        {"a body over the limit",
         "POST /v1/Save HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, ' '), "413"},
        {"a chunked body over the limit",
         "POST /v1/Save HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" + std::string(4096, ' ') +
             "\r\n1000\r\n" + std::string(4096, ' ') + "\r\n0\r\n\r\n",
         "413"},
        {"headers over the limit",
         "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(3000, 'a') + "\r\n\r\n", "431"},
        {"not HTTP", "\x16\x03\x01\x02\x00hello\r\n\r\n", "400"},
        {"a bad length", "POST /v1/Save HTTP/1.1\r\nHost: x\r\nContent-Length: -4\r\n\r\n{}", "400"},
        {"two lengths", "POST /v1/Save HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", "400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new connection, since after a request that breaks the framing the next
        // one would have no known start.
        Client client(Port());
        const auto answer = client.Raw(c.bytes);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status)) << answer.substr(0, 200);
        EXPECT_NE(answer.find("\"error\""), std::string::npos);
    }
    ExpectHealthy();
}

TEST_F(HttpTest, ASlowClientIsClosedAndHoldsUpNobody) {
    auto settings = LoopbackSettings();
    settings.threads = 1; // Nothing to spare: the slow client must not hold the only thread.
    Start(settings);
    Client slow(Port());
    const auto started = std::chrono::steady_clock::now();
    // The blank line that ends the headers is left out, so the server has to go on waiting for
    // this request.
    asio::write(slow.Socket(), asio::buffer(std::string_view("POST /v1/Save HTTP/1.1\r\nHost: x\r\n")));

    // Others are served meanwhile, a call that takes a while among them.
    auto sleeper = std::async(std::launch::async, [&] {
        Client client(Port());
        return client.Post("Sleep", R"({"ms": 300})").status;
    });
    for (int index = 0; index < 5; ++index)
        ExpectHealthy();
    EXPECT_EQ(sleeper.get(), 200u);

    // One byte at a time does not keep the connection open past the time a request has to arrive.
    boost::system::error_code error;
    // Thirty bytes 100 ms apart last about 3 seconds, longer than the 2500 ms allowed below, so a
    // server that restarted its timer at each byte would fail. Writing with an error code lets the
    // server's close end the loop instead of throwing.
    for (int index = 0; index < 30 && !error; ++index) {
        asio::write(slow.Socket(), asio::buffer(std::string_view("X")), error);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    slow.ReadToEnd();
    const auto held = std::chrono::steady_clock::now() - started;
    EXPECT_LT(held, std::chrono::milliseconds(2500));
    // The lower bound catches a server that drops the slow client at once instead of giving it its
    // time.
    EXPECT_GE(held, std::chrono::milliseconds(900));
    ExpectHealthy();
}

TEST_F(HttpTest, ConnectionsBeyondTheLimitAreClosedAtOnce) {
    auto settings = LoopbackSettings();
    settings.limits.connections = 2;
    // Long enough that the idle connections are not timed out during the test, which would free
    // places and let the third client in.
    settings.limits.readTimeout = std::chrono::seconds(30);
    Start(settings);
    auto first = std::make_unique<Client>(Port());
    Client second(Port());
    // An answer proves that the server has accepted and counted the connection; a finished connect
    // alone does not, as the system can complete it before the server accepts.
    EXPECT_EQ(first->Send(http::verb::get, "/v1/health").status, 200u);
    EXPECT_EQ(second.Send(http::verb::get, "/v1/health").status, 200u);
    {
        Client third(Port());
        // The empty answer means the connection was closed without any HTTP reply.
        EXPECT_EQ(third.Raw("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"), "");
    }
    first.reset();
    // The place is free once the server sees the connection go.
    for (int tries = 0; front->Connections() > 1 && tries < 100; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ExpectHealthy();
}

// The cases show the rule: without a certificate only loopback addresses pass, half a pair is
// refused even on loopback, and a host name other than localhost is refused even with a whole
// pair.
TEST(Settings, PlainHttpOnlyOnLoopbackAndAKeyPairWhole) {
    struct Case {
        const char* address;
        const char* certificate;
        const char* key;
        bool valid;
    } cases[] = {
        {"127.0.0.1", "", "", true},       {"::1", "", "", true},
        {"localhost", "", "", true},       {"0.0.0.0", "", "", false},
        {"192.168.1.4", "", "", false},    {"0.0.0.0", "c.pem", "k.pem", true},
        {"127.0.0.1", "c.pem", "", false}, {"example.org", "c.pem", "k.pem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Server::Settings settings;
        // Set so that a refusal comes from the address or the key pair and not from a missing
        // database.
        settings.database = "host=db";
        settings.address = c.address;
        settings.certificate = c.certificate;
        settings.key = c.key;
        if (c.valid)
            EXPECT_NO_THROW(Server::Validate(settings));
        else
            EXPECT_THROW(Server::Validate(settings), Server::SettingsError);
    }
    Server::Settings settings;
    settings.database = "host=db";
    settings.environment = "staging"; // No such configuration: the back end would serve none.
    EXPECT_THROW(Server::Validate(settings), Server::SettingsError);
}

TEST(Settings, OptionsOverrideTheFileAndSecretsStayOutOfTheLog) {
    const auto file = TestFile("server_settings.json");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before it is parsed.
    std::ofstream(file) << R"({"port": 9000, "threads": 3, "database": "postgresql://u:hunter2@db:5433/b",
                              "max-body": 2048})";
    // --threads stands before --config and still wins, 6 over the file's 3, so precedence does not
    // depend on the order of arguments. Both ways of giving a value are used, as the next argument
    // and after an equals sign.
    const std::vector<std::string_view> arguments{"--threads", "6", "--config", file, "--read-timeout=5"};
    const auto settings = Server::ParseCommandLine(arguments);
    EXPECT_EQ(settings.port, 9000);
    EXPECT_EQ(settings.threads, 6);
    EXPECT_EQ(settings.limits.bodyBytes, 2048u);
    EXPECT_EQ(settings.limits.readTimeout, std::chrono::seconds(5));
    const auto described = Server::DescribeDatabase(settings.database);
    EXPECT_EQ(described.find("hunter2"), std::string::npos) << described;
    EXPECT_NE(described.find("host=db"), std::string::npos) << described;
    EXPECT_EQ(Server::DescribeDatabase("host=db password=hunter2 dbname=b").find("hunter2"), std::string::npos);
    // The quote is never closed, so this is no valid connection string; the password must stay out
    // of the description even then.
    EXPECT_EQ(Server::DescribeDatabase("host=db password='hunter2").find("hunter2"), std::string::npos);

    // A port above 65535, a value that is no number, an unknown option, and an option without its
    // value.
    for (const std::vector<std::string_view>& wrong :
         {std::vector<std::string_view>{"--port", "70000"}, {"--threads", "x"}, {"--nothing", "1"}, {"--port"}}) {
        EXPECT_THROW(Server::ParseCommandLine(wrong), Server::SettingsError) << wrong[0];
    }
}

} // namespace
