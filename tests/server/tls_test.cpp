/*
 * Starts a real front on the loopback address with a key pair made for the test, and talks to it
 * with blocking Beast clients over TLS. One helper makes a verified request and turns its outcome
 * into text; another tries a single TLS 1.2 handshake and tells whether it held. Through them the
 * tests check who gets an answer, that both push channels carry a notice over TLS, and which
 * cipher suites are accepted. The rest checks settings with which the front must refuse to start,
 * and the host name that players are given.
 */
#include "self_signed.h"
#include "server_fixture.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

using namespace ServerTests;
namespace ssl = asio::ssl;

namespace {

/// GET /v1/health over TLS, trusting `authority`; the status, or the failure's message.
std::string HealthOverTls(uint16_t port, const std::string& authority) {
    asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    context.set_verify_mode(ssl::verify_peer);
    // With no authority the context trusts no certificate at all, as the system's roots are not
    // loaded either, so the handshake must fail.
    if (!authority.empty())
        context.load_verify_file(authority);
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
    stream.set_verify_callback(ssl::host_name_verification("localhost"));
    try {
        beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        stream.handshake(ssl::stream_base::client);
        http::request<http::empty_body> request(http::verb::get, "/v1/health", 11);
        request.set(http::field::host, "localhost");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return std::to_string(response.result_int()) + " " + response.body();
    } catch (const std::exception& error) {
        return std::string("failed: ") + error.what();
    }
}

TEST(Tls, ServesHttpsWithTheKeyPairOfItsSettings) {
    const auto pair = SelfSigned("served");
    auto settings = LoopbackSettings();
    settings.certificate = pair.certificate;
    settings.key = pair.key;
    // Declared before the front, which registers its push connections here, so that it is
    // destroyed after it.
    Server::PushHub hub;
    Server::Front front(settings, EchoRoutes(), hub);
    EXPECT_EQ(front.Address(), "https://127.0.0.1:" + std::to_string(front.Port()));
    EXPECT_EQ(HealthOverTls(front.Port(), pair.certificate), R"(200 {"status":"ok"})");

    // A client that does not trust the certificate does not get through, and a plain client gets no answer.
    EXPECT_TRUE(HealthOverTls(front.Port(), "").starts_with("failed")) << HealthOverTls(front.Port(), "");
    EXPECT_TRUE(HealthOverTls(front.Port(), SelfSigned("other").certificate).starts_with("failed"));
    Client plain(front.Port());
    const auto answer = plain.Raw("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(answer.find("200"), std::string::npos);
    // Asked again after the failed handshakes and the plain request: one bad connection must not
    // stop the front from serving the next.
    EXPECT_EQ(HealthOverTls(front.Port(), pair.certificate), R"(200 {"status":"ok"})");

    // A client that never begins the handshake is closed once a request's time is up.
    Client silent(front.Port());
    const auto started = std::chrono::steady_clock::now();
    silent.ReadToEnd();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    EXPECT_EQ(HealthOverTls(front.Port(), pair.certificate), R"(200 {"status":"ok"})");
}

TEST(Tls, ThePushChannelsWorkOverTls) {
    const auto pair = SelfSigned("push");
    auto settings = LoopbackSettings();
    settings.certificate = pair.certificate;
    settings.key = pair.key;
    Server::PushHub hub;
    Server::Front front(settings, EchoRoutes(), hub);
    asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    context.set_verify_mode(ssl::verify_peer);
    context.load_verify_file(pair.certificate);
    const auto connect = [&](beast::ssl_stream<beast::tcp_stream>& stream) {
        beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), front.Port()));
        // Comes after the connect, which opens the socket that this works on, and before the
        // handshake, the first step that waits for the server's answer.
        TimeOut(beast::get_lowest_layer(stream).socket(), 5);
        stream.handshake(ssl::stream_base::client);
    };

    namespace websocket = beast::websocket;
    // WebSocket over TLS over TCP: connect takes the middle layer, so TLS stands before the
    // WebSocket handshake goes through it.
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> socket(io, context);
    connect(socket.next_layer());
    // The decorator changes the upgrade request, so it must be set before the handshake sends that
    // request.
    socket.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.set(http::field::authorization, "Bearer player-ann"); }));
    socket.handshake("localhost", "/v1/push");

    beast::ssl_stream<beast::tcp_stream> events(io, context);
    connect(events);
    http::request<http::empty_body> request(http::verb::get, "/v1/push", 11);
    request.set(http::field::host, "localhost");
    request.set(http::field::accept, "text/event-stream");
    request.set(http::field::authorization, "Bearer player-ann");
    http::write(events, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Only the header is read, since an event stream stays open and reading the whole response
    // would wait for its end. The buffer and the parser are used again below, as the buffer may
    // already hold bytes from after the header.
    http::read_header(events, buffer, parser);
    EXPECT_EQ(parser.get().result_int(), 200u);

    // Waits up to two seconds for both channels to be in the hub; a notice delivered earlier would
    // miss the one not yet counted.
    for (int tries = 0; tries < 200 && hub.Count() < 2; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    hub.Deliver(Server::Notice{"mail", {"ann"}});
    beast::flat_buffer message;
    socket.read(message);
    EXPECT_EQ(beast::buffers_to_string(message.data()), R"({"changed":"mail"})");
    std::string streamed;
    // Gathers the chunks' text and reports all of it as consumed. It is a named variable because
    // the parser keeps a reference to it, so it must live as long as the reads.
    auto take = [&](std::uint64_t, std::string_view body, beast::error_code&) {
        streamed.append(body);
        return body.size();
    };
    parser.on_chunk_body(take);
    beast::error_code error;
    // One read may bring only part of an event, so this goes on to the blank line that ends it. An
    // error ends the loop too, and the comparison below then fails instead of the test hanging.
    while (streamed.find("\n\n") == std::string::npos && !error)
        http::read_some(events, buffer, parser, error);
    EXPECT_EQ(streamed, "data: {\"changed\":\"mail\"}\n\n");
}

TEST(Tls, RefusesToStartWithAKeyPairThatDoesNotHoldTogether) {
    const auto first = SelfSigned("first");
    const auto second = SelfSigned("second");
    // The first pair has two sound files that do not match, the second lacks its key file, and the
    // third has a private key where the certificate belongs.
    struct Case {
        const char* what;
        std::string certificate, key;
    } cases[] = {
        {"another's key", first.certificate, second.key},
        {"no such file", first.certificate, testing::TempDir() + "missing.pem"},
        {"a key for a certificate", first.key, first.key},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = LoopbackSettings();
        settings.address = "0.0.0.0";
        settings.certificate = c.certificate;
        settings.key = c.key;
        Server::PushHub hub;
        EXPECT_THROW(Server::Front(settings, EchoRoutes(), hub), Server::SettingsError);
    }
    // The same address with no certificate or key set here is refused too.
    auto settings = LoopbackSettings();
    settings.address = "0.0.0.0";
    Server::PushHub hub;
    EXPECT_THROW(Server::Front(settings, EchoRoutes(), hub), Server::SettingsError);
}

} // namespace

namespace {

/// Whether a TLS 1.2 client offering only `ciphers` completes its handshake.
bool Tls12HandshakeWith(uint16_t port, const char* ciphers) {
    asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    // The cipher list below does not govern TLS 1.3 suites, so without this cap a 1.3 handshake
    // could succeed whatever `ciphers` says.
    SSL_CTX_set_max_proto_version(context.native_handle(), TLS1_2_VERSION);
    SSL_CTX_set_cipher_list(context.native_handle(), ciphers);
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    try {
        beast::get_lowest_layer(stream).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        TimeOut(beast::get_lowest_layer(stream).socket(), 5);
        stream.handshake(ssl::stream_base::client);
        return true;
    } catch (const std::exception&) {
        // A failed connection gives false as well, so the suites expected to succeed also show
        // that the front was reachable. The certificate is not verified here and cannot be the
        // cause.
        return false;
    }
}

} // namespace

TEST(Tls, TwelveOffersOnlyForwardSecretAeadSuites) {
    // An RSA key, with which a server could also offer RSA key exchange.
    const auto pair = SelfSigned("suites", KeyKind::Rsa);
    auto settings = LoopbackSettings();
    settings.certificate = pair.certificate;
    settings.key = pair.key;
    Server::PushHub hub;
    Server::Front front(settings, EchoRoutes(), hub);
    // Neither forward secret nor AEAD. The next suite is AEAD but lacks forward secrecy, and the
    // third has ECDHE but a CBC cipher with a separate MAC; the two accepted ones have both
    // properties.
    EXPECT_FALSE(Tls12HandshakeWith(front.Port(), "AES128-SHA"));
    EXPECT_FALSE(Tls12HandshakeWith(front.Port(), "AES256-GCM-SHA384")); // RSA key exchange
    EXPECT_FALSE(Tls12HandshakeWith(front.Port(), "ECDHE-RSA-AES128-SHA"));
    EXPECT_TRUE(Tls12HandshakeWith(front.Port(), "ECDHE-RSA-AES128-GCM-SHA256"));
    EXPECT_TRUE(Tls12HandshakeWith(front.Port(), "ECDHE-RSA-CHACHA20-POLY1305"));
    // TLS 1.3 is served as it comes.
    EXPECT_EQ(HealthOverTls(front.Port(), pair.certificate), R"(200 {"status":"ok"})");
}

TEST(Tls, PlayersAreGivenAnAddressTheyCanReach) {
    EXPECT_EQ(Server::HostToReach("127.0.0.1"), "127.0.0.1");
    // The brackets keep the address's own colons apart from the one before a port.
    EXPECT_EQ(Server::HostToReach("::1"), "[::1]");
    // A wildcard address is good for listening but names no host to connect to, so the machine's
    // own name stands in, for IPv4 and IPv6 alike.
    EXPECT_EQ(Server::HostToReach("0.0.0.0"), asio::ip::host_name());
    EXPECT_EQ(Server::HostToReach("::"), asio::ip::host_name());
}
