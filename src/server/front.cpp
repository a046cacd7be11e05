/*
 * Accepts TCP or TLS connections and serves HTTP requests and push channels on them. Network
 * threads do the socket work, each connection on its own strand; calls that may block on the
 * database run on `workers` and post their result back to the strand. An HttpSession loops from
 * Read through Received and Write to Read again, until a push request moves its stream and its
 * Place into a PushSession or EventStream. Sessions live by the shared pointers in their pending
 * handlers and share one Front::State, which must outlive them. Stop ends the calls first, then
 * the network.
 */
#include "server/front.h"

#include "engine/base/log.h"
#include "server/call_threads.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <openssl/ssl.h>
#include <thread>

namespace Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Each connection's handlers run one at a time on a strand of the network threads. Its streams name the strand's own
// type: behind the polymorphic executor of the library's defaults, every read, write and timer would copy and free
// that wrapper several times.
using Strand = asio::strand<asio::io_context::executor_type>;
using Socket = tcp::socket::rebind_executor<Strand>::other;
using PlainStream = beast::basic_stream<tcp, Strand>;
using TlsStream = beast::ssl_stream<PlainStream>;

// What the acceptor, the sessions and both kinds of threads share. Members are destroyed in
// reverse order, so the order of declaration here decides what a session's destructor can still
// use.
struct Front::State {
    Settings settings;
    Routes routes;
    // Must outlive the State: push sessions remove themselves from it in their destructors, and
    // the last of those may run as `network` is destroyed.
    PushHub& hub;
    std::optional<ssl::context> tls;
    // Places taken. Accept adds one before it checks the limit, and a Place or the refusal takes
    // it off again.
    std::atomic<int> open = 0;
    // Set once by Stop. Write reads it on the network threads, to let connections go after their
    // current answer.
    std::atomic<bool> stopping = false;
    // After what the sessions use, so that the sessions that its handlers hold go first.
    asio::io_context network;
    tcp::acceptor acceptor{network};
    asio::steady_timer pause{network};
    // After the network, so that the sessions that calls in its queue hold go while their sockets' context lives.
    // Twice as many as the connections to the database: a call that waits to run again after a conflict holds a
    // thread but no connection.
    CallThreads workers;
    // Running `network`. Stop joins them, which must come before their destruction, as a joinable
    // std::thread ends the process when destroyed.
    std::vector<std::thread> threads;

    State(const Settings& settings, Routes routes, PushHub& hub)
        : settings(settings), routes(std::move(routes)), hub(hub), network(settings.threads),
          workers(2 * settings.poolSize) {}

    void Accept();
};

namespace {

/// Holds a place among the open connections while it lives.
class Place {
public:
    // Adds nothing to the count: it takes over the one that Accept has already added.
    explicit Place(Front::State& state) : state(&state) {}
    // The source is left without a state, so a connection handed from an HttpSession to a push
    // session is counted off once, by its last holder.
    Place(Place&& other) noexcept : state(std::exchange(other.state, nullptr)) {}
    Place& operator=(Place&&) = delete;
    ~Place() {
        if (state)
            --state->open;
    }

private:
    Front::State* state;
};

template <class Stream>
constexpr bool IsTls = std::is_same_v<Stream, TlsStream>;

/// The WebSocket of one player's push channel. It only sends; what the client sends is read to keep the connection
/// alive and then dropped.
template <class Stream>
class PushSession : public PushSink, public std::enable_shared_from_this<PushSession<Stream>> {
public:
    // The stream arrives with its strand, so the handlers here go on running one at a time as
    // those of the HttpSession did.
    PushSession(Stream&& stream, Place place, Front::State& state, std::string player)
        : socket(std::move(stream)), place(std::move(place)), state(state), player(std::move(player)) {}

    // Runs also when the handshake failed and the session was never added, so Remove may be asked
    // for a sink that the hub does not hold.
    ~PushSession() override { state.hub.Remove(player, this); }

    void Accept(Request request) {
        // The deadline set for reading the HTTP request still stands on the socket and would cut
        // off the channel. The WebSocket layer's own timeouts replace it.
        beast::get_lowest_layer(socket).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = state.settings.limits.readTimeout;
        // With keep-alive pings, Beast sends a ping after half of this time without traffic, 30
        // seconds, and drops the connection if the whole time passes in silence.
        timeouts.idle_timeout = std::chrono::seconds(60);
        timeouts.keep_alive_pings = true;
        socket.set_option(timeouts);
        // Bytes in one incoming message; a longer one fails the read, which marks the session
        // closed.
        socket.read_message_max(4096);
        socket.async_accept(request, beast::bind_front_handler(&PushSession::Accepted, this->shared_from_this()));
    }

    // May be called from another thread. The work is posted to the strand, where `queue` and
    // `closed` are used without a lock.
    void Send(std::shared_ptr<const std::string> message) override {
        asio::post(socket.get_executor(), [self = this->shared_from_this(), message = std::move(message)] {
            if (self->closed)
                return;
            // The message being written counts too, as it stays at the front until its write ends.
            // With a limit of 3, one is being written and two wait; the next closes the
            // connection.
            if (static_cast<int>(self->queue.size()) >= self->state.settings.limits.pushQueue) {
                // A client that takes nothing in: it fetches everything when it connects again.
                self->closed = true;
                // The queue is left alone here, since a write may still be reading its front
                // message. The closed socket fails that write, whose handler then clears the
                // queue.
                beast::get_lowest_layer(self->socket).close();
                return;
            }
            self->queue.push_back(message);
            // A size of 1 means that the queue was empty and no write is under way. Otherwise the
            // handler of the current write takes this message in its turn, because a WebSocket
            // stream allows one write at a time.
            if (self->queue.size() == 1)
                self->WriteNext();
        });
    }

private:
    void Accepted(beast::error_code error) {
        if (error)
            return;
        // Not before the handshake is done: a notice sent earlier would be written to a stream
        // that is not yet a WebSocket.
        state.hub.Add(player, this->shared_from_this());
        Read();
    }

    // A read must be pending at all times, even with nothing expected, because Beast answers
    // pings, takes in pongs and notices a close from within it.
    void Read() {
        socket.async_read(incoming, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->closed = true;
                return;
            }
            self->incoming.clear();
            self->Read();
        });
    }

    void WriteNext() {
        socket.text(true);
        // The buffer points into the front message, which is therefore popped in the handler and
        // not before.
        socket.async_write(asio::buffer(*queue.front()),
                           [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                               if (error) {
                                   self->closed = true;
                                   self->queue.clear();
                                   return;
                               }
                               self->queue.pop_front();
                               if (!self->queue.empty())
                                   self->WriteNext();
                           });
    }

    websocket::stream<Stream> socket;
    Place place;
    Front::State& state;
    const std::string player;
    beast::flat_buffer incoming;
    // The front one is being written whenever the queue is not empty and the session is open.
    std::deque<std::shared_ptr<const std::string>> queue;
    bool closed = false;
};

/// The push channel for a client without WebSockets: one response that never ends, a chunk an event, as
/// `data: {"changed": "social"}` and a blank line. A comment line every while finds a client that went.
template <class Stream>
class EventStream : public PushSink, public std::enable_shared_from_this<EventStream<Stream>> {
public:
    // The timer takes its executor from `this->stream`, as the parameter of the same name has been
    // moved from by then. So the pings run on the connection's strand.
    EventStream(Stream&& stream, Place place, Front::State& state, std::string player)
        : stream(std::move(stream)), place(std::move(place)), state(state), player(std::move(player)),
          ping(this->stream.get_executor()) {}

    ~EventStream() override { state.hub.Remove(player, this); }

    void Start(unsigned version) {
        auto header = std::make_shared<http::response<http::empty_body>>(http::status::ok, version);
        header->set(http::field::content_type, "text/event-stream");
        header->set(http::field::cache_control, "no-store");
        header->keep_alive(false);
        header->chunked(true);
        // The serializer refers to the header and the write refers to the serializer, so the
        // handler holds both until the write ends.
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*header);
        beast::get_lowest_layer(stream).expires_after(state.settings.limits.readTimeout);
        writing = true;
        http::async_write_header(
            stream, *serializer,
            [self = this->shared_from_this(), header, serializer](beast::error_code error, std::size_t) {
                self->writing = false;
                if (error)
                    return;
                // Added after the header is out, so that no event can go before it.
                self->state.hub.Add(self->player, self->shared_from_this());
                self->Ping();
                self->WriteNext();
            });
    }

    void Send(std::shared_ptr<const std::string> message) override {
        asio::post(stream.get_executor(), [self = this->shared_from_this(), message = std::move(message)] {
            self->Queue("data: " + *message + "\n\n");
        });
    }

private:
    // Takes events and pings alike, on the strand. Text that comes during a write waits for that
    // write's handler, which calls WriteNext.
    void Queue(std::string text) {
        if (closed)
            return;
        // The text being written has left the queue and does not count: with a limit of 3, one is
        // being written and three wait before the next closes the stream.
        if (static_cast<int>(queue.size()) >= state.settings.limits.pushQueue) {
            closed = true;
            // The waiting timer holds the session, and with it a place among the connections.
            // Cancelling runs its handler now with an error rather than in up to 25 seconds.
            ping.cancel();
            beast::get_lowest_layer(stream).close();
            return;
        }
        queue.push_back(std::move(text));
        if (!writing)
            WriteNext();
    }

    // Rearms itself until the stream is closed. Nothing is read from the client here, so a failing
    // write is what shows that it went.
    void Ping() {
        ping.expires_after(std::chrono::seconds(25));
        ping.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (error || self->closed)
                return;
            self->Queue(": ping\n\n");
            self->Ping();
        });
    }

    void WriteNext() {
        // Reached after each write as well, so an empty queue simply ends the chain until Queue
        // starts it again.
        if (queue.empty() || closed)
            return;
        writing = true;
        auto text = std::make_shared<std::string>(std::move(queue.front()));
        queue.pop_front();
        // A new deadline for each write, as the last one may have run out while the stream was
        // idle.
        beast::get_lowest_layer(stream).expires_after(state.settings.limits.readTimeout);
        // The chunk carries its length in hexadecimal before the text: ": ping" with its two line
        // ends is 8 bytes and goes out as "8", a line break, the text and a line break. The
        // handler holds `text`, which the chunk only points to.
        asio::async_write(stream, http::make_chunk(asio::buffer(*text)),
                          [self = this->shared_from_this(), text](beast::error_code error, std::size_t) {
                              self->writing = false;
                              if (error) {
                                  self->closed = true;
                                  self->ping.cancel();
                                  return;
                              }
                              self->WriteNext();
                          });
    }

    Stream stream;
    Place place;
    Front::State& state;
    const std::string player;
    asio::steady_timer ping;
    std::deque<std::string> queue;
    bool writing = false;
    bool closed = false;
};

/// One connection's requests, one after another.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream&& stream, Place place, Front::State& state)
        : stream(std::move(stream)), place(std::move(place)), state(state) {
        // Asked now, since a socket whose peer has gone can no longer tell. If it fails already,
        // `client` stays empty. It is not changed afterwards, so the calls' threads read it
        // without a lock.
        beast::error_code error;
        const auto peer = beast::get_lowest_layer(this->stream).socket().remote_endpoint(error);
        if (!error)
            client = peer.address().to_string();
    }

    // A TLS client must finish its handshake within the read timeout; if it fails, no handler is
    // left to hold the session and the connection goes.
    void Start() {
        if constexpr (IsTls<Stream>) {
            beast::get_lowest_layer(stream).expires_after(state.settings.limits.readTimeout);
            stream.async_handshake(ssl::stream_base::server,
                                   [self = this->shared_from_this()](beast::error_code error) {
                                       if (!error)
                                           self->Read();
                                   });
        } else {
            Read();
        }
    }

private:
    void Read() {
        // A parser serves one message, so each request gets a new one. `buffer` stays, as it may
        // already hold the start of the next request.
        parser.emplace();
        parser->body_limit(state.settings.limits.bodyBytes);
        parser->header_limit(static_cast<std::uint32_t>(state.settings.limits.headerBytes));
        // The whole request must come within the time, so a client that sends a byte at a time is closed on too.
        beast::get_lowest_layer(stream).expires_after(state.settings.limits.readTimeout);
        http::async_read(stream, buffer, *parser,
                         beast::bind_front_handler(&HttpSession::Received, this->shared_from_this()));
    }

    void Received(beast::error_code error, std::size_t) {
        // The client closed between two requests, which is the ordinary end of a kept-alive
        // connection.
        if (error == http::error::end_of_stream)
            return Close();
        if (error == http::error::body_limit)
            return Refuse(413, "The body is larger than " + std::to_string(state.settings.limits.bodyBytes) + " bytes");
        if (error == http::error::header_limit)
            return Refuse(431, "The request's headers are larger than " +
                                   std::to_string(state.settings.limits.headerBytes) + " bytes");
        // Beast's HTTP errors share one category, so this catches every malformed request. A
        // partial message is left out: the client went in the middle of it, and no one waits for
        // an answer.
        if (error && error.category() == http::make_error_code(http::error::bad_target).category() &&
            error != http::error::partial_message)
            return Refuse(400, "The request is not HTTP/1.1 that this server reads: " + error.message());
        if (error)
            return; // The client went, or took too long: the stream is closed already.

        Request request = parser->release();
        if (PushFormOf(request) != PushForm::None)
            return OpenPush(std::move(request));
        auto self = this->shared_from_this();
        // The call may block on the database, so it leaves the network thread. No read is pending
        // meanwhile, which keeps the answers in the order of the requests. The stream is touched
        // again on its strand alone.
        state.workers.Post([self, request = std::move(request)] {
            auto response = std::make_shared<Response>(Answer(self->state.routes, request, self->client));
            asio::post(self->stream.get_executor(), [self, response] { self->Write(response); });
        });
    }

    /// Answers with an error and closes: what follows in the stream cannot be read.
    void Refuse(unsigned status, const std::string& message) {
        // 11 is Beast's way to write HTTP/1.1; it is fixed here because no request was read whole
        // that could give its version.
        Write(std::make_shared<Response>(ErrorAnswer(status, message, 11, false)));
    }

    void Write(std::shared_ptr<Response> response) {
        // While the front stops, a connection gets its answer and is then closed instead of
        // waiting for another request.
        if (state.stopping)
            response->keep_alive(false);
        beast::get_lowest_layer(stream).expires_after(state.settings.limits.readTimeout);
        // The write refers to the response, so the handler holds it until the last byte is out.
        http::async_write(stream, *response,
                          [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
                              if (error)
                                  return;
                              if (response->keep_alive())
                                  self->Read();
                              else
                                  self->Close();
                          });
    }

    /// Takes the player from the session token (a call to the store, on the calls' threads) and hands the
    /// connection to the push channel's form.
    void OpenPush(Request request) {
        const auto token = BearerToken(request);
        if (!token || token->empty())
            return Write(std::make_shared<Response>(
                ErrorAnswer(401, "The push channel needs \"Authorization: Bearer\" and a session token",
                            request.version(), false)));
        // Nothing reads or writes the stream while the call runs, so it can be moved away
        // afterwards. `self` keeps it alive until then.
        auto self = this->shared_from_this();
        state.workers.Post([self, request = std::move(request), token = *token]() mutable {
            std::string player;
            try {
                player = self->state.routes.identify(token);
            } catch (const std::exception& error) {
                // An exception from `identify`, such as for a token it does not accept, becomes an
                // ordinary error answer on the strand.
                auto response = std::make_shared<Response>(ErrorAnswer(error, request.version(), false));
                asio::post(self->stream.get_executor(), [self, response] { self->Write(response); });
                return;
            }
            // The stream and the place leave this session, which then ends with its last handler.
            // The count of open connections does not change: 5 before are 5 after.
            asio::post(self->stream.get_executor(), [self, request = std::move(request), player]() mutable {
                if (PushFormOf(request) == PushForm::WebSocket)
                    std::make_shared<PushSession<Stream>>(std::move(self->stream), std::move(self->place), self->state,
                                                          player)
                        ->Accept(std::move(request));
                else
                    std::make_shared<EventStream<Stream>>(std::move(self->stream), std::move(self->place), self->state,
                                                          player)
                        ->Start(request.version());
            });
        });
    }

    void Close() {
        if constexpr (IsTls<Stream>) {
            // The TLS shutdown also waits for the client's closing message; the deadline keeps a
            // silent client from holding its place longer than 5 seconds. The empty handler keeps
            // the session alive until then.
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
            stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            // Closes the sending side only, so the answer goes out before the end of the stream.
            // The socket itself closes with the session.
            stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream;
    Place place;
    Front::State& state;
    std::string client; ///< The peer's address.
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
};

// Builds the server's TLS settings before it listens. A certificate or key file that cannot be
// loaded ends as a SettingsError with its path and the library's reason.
ssl::context TlsContext(const Settings& settings) {
    ssl::context context(ssl::context::tls_server);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    // TLS 1.2 offers only forward-secret AEAD suites: no RSA key exchange, no CBC. TLS 1.3's own suites are all so.
    if (SSL_CTX_set_cipher_list(context.native_handle(), "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL") != 1)
        throw SettingsError("The TLS library offers none of the forward-secret AEAD suites");
    // Among the suites that both sides offer, the server's order decides and not the client's.
    SSL_CTX_set_options(context.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
    try {
        // The file may hold the server's certificate followed by the intermediate ones, which are
        // sent along to the client.
        context.use_certificate_chain_file(settings.certificate);
    } catch (const std::exception& error) {
        throw SettingsError("Cannot read the certificate " + settings.certificate + ": " + error.what());
    }
    try {
        context.use_private_key_file(settings.key, ssl::context::pem);
    } catch (const std::exception& error) {
        throw SettingsError("Cannot read the key " + settings.key + ": " + error.what());
    }
    if (SSL_CTX_check_private_key(context.native_handle()) != 1)
        throw SettingsError("The key " + settings.key + " is not the certificate's");
    return context;
}

} // namespace

void Front::State::Accept() {
    // Each new socket gets a strand of its own, which its stream and then its session keep. The
    // handler holds the State by a plain pointer, so the network threads must end before the State
    // does.
    acceptor.async_accept(asio::make_strand(network), [this](beast::error_code error, Socket socket) {
        // Stop has closed the acceptor: no further accept is started, and a socket that came at
        // the same moment closes as it leaves the handler.
        if (error == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (error) {
            // Out of file descriptors, most likely: wait a little rather than spin.
            Engine::Log::Warning("Cannot take a connection: {0}", error.message());
            pause.expires_after(std::chrono::milliseconds(100));
            pause.async_wait([this](beast::error_code) { Accept(); });
            return;
        }
        // fetch_add gives the count before the addition. With a limit of 100, a count of 99 lets
        // the hundredth connection in; a count of 100 refuses the next, and the addition is taken
        // back by hand, as no Place holds it.
        if (open.fetch_add(1) >= settings.limits.connections) {
            --open;
            beast::error_code ignored;
            socket.close(ignored);
        } else if (tls) {
            std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls), Place(*this), *this)->Start();
        } else {
            std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), Place(*this), *this)->Start();
        }
        Accept();
    });
}

Front::Front(const Settings& settings, Routes routes, PushHub& hub)
    : state(std::make_unique<State>(settings, std::move(routes), hub)) {
    Validate(settings);
    if (!settings.certificate.empty())
        state->tls.emplace(TlsContext(settings));
    // make_address reads numeric addresses and looks up no names, so "localhost" is translated
    // here.
    const auto address = asio::ip::make_address(settings.address == "localhost" ? "127.0.0.1" : settings.address);
    const tcp::endpoint endpoint(address, settings.port);
    auto& acceptor = state->acceptor;
    acceptor.open(endpoint.protocol());
    // Set between open and bind, so that a restarted server can bind its port while old
    // connections on it still linger.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    boost::system::error_code error;
    acceptor.bind(endpoint, error);
    if (error)
        throw std::runtime_error("Cannot listen on " + settings.address + " port " + std::to_string(settings.port) +
                                 ": " + error.message());
    acceptor.listen(asio::socket_base::max_listen_connections);
    // Before the threads start: `run` returns at once when the network has no work, and this
    // pending accept is its first.
    state->Accept();
    for (int index = 0; index < settings.threads; ++index)
        state->threads.emplace_back([this] {
            for (;;) {
                try {
                    state->network.run();
                    // A normal return means that the network was stopped or has no work left. An
                    // exception from a handler also leaves `run`, and the loop enters it again so
                    // that one failure does not cost a thread.
                    return;
                } catch (...) {
                    Engine::Log::Exception("the network front");
                }
            }
        });
}

Front::~Front() {
    Stop();
}

// The port that the socket is bound to. Needs an open acceptor: once Stop has closed it,
// local_endpoint throws.
uint16_t Front::Port() const {
    return state->acceptor.local_endpoint().port();
}

std::string HostToReach(const std::string& listened) {
    const auto address = asio::ip::make_address(listened);
    // Listening on every address, the server is reached by the machine's name: 0.0.0.0 is no place to go.
    if (address.is_unspecified())
        return asio::ip::host_name();
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

std::string Front::Address() const {
    const auto endpoint = state->acceptor.local_endpoint();
    const auto host = HostToReach(endpoint.address().to_string());
    return (state->tls ? "https://" : "http://") + host + ":" + std::to_string(endpoint.port());
}

// Includes connections still in their TLS handshake and push channels, and for a moment one that
// is about to be refused.
int Front::Connections() const {
    return state->open;
}

void Front::Stop() {
    // The first call does the work and a later one returns at once, so the destructor may follow
    // an explicit Stop. It joins both kinds of threads and so must not be called from one of them.
    if (state->stopping.exchange(true))
        return;
    asio::post(state->network, [this] {
        beast::error_code ignored;
        state->acceptor.close(ignored);
    });
    // The calls in flight end and their answers are queued; then the connections go.
    state->workers.Join();
    // Handlers that have not run by now never do; they are destroyed with `network`, and the
    // sessions they hold go with them.
    state->network.stop();
    for (auto& thread : state->threads)
        thread.join();
}

} // namespace Server
