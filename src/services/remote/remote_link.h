#pragma once

#include "services/local/cloud/back_end_link.h"

#include <memory>
#include <string>

namespace Services {

/// Where the back end is when it is a server of its own.
struct ServerOptions {
    /// "https://play.example.com" or "https://host:8443"; plain "http://" only to a loopback address.
    std::string url;
    /// A PEM file of the certificates that the server's must chain to, in place of the system's store.
    std::string caFile;
};

/// The line to a back-end server: each operation is `POST /v1/<operation>` over HTTPS with the session token, sent
/// by libcurl on a thread of its own so that no frame waits for the network, and the server's refusals come back as
/// the same errors that the embedded back end throws. The watch listens to the server's push channel, an event stream
/// that tells at once what changed; while that is closed it opens it again with a growing pause, and meanwhile tells
/// every few seconds that all may have changed, so that nothing is missed. A renewed session, or a server that answers
/// a call again after an outage, opens it at once.
class RemoteLink : public BackEndLink {
public:
    static constexpr double CallSeconds = 15;   ///< A whole call, from connecting to the last byte of its answer.
    static constexpr double ConnectSeconds = 5; ///< Reaching the server, TLS included.
    /// How often the watch tells that all may have changed while the push channel is closed.
    static constexpr double SlowPollSeconds = 5;
    /// The longest pause between two tries to open the push channel.
    static constexpr double LongestPushPause = 30;
    /// The push channel is taken for lost when nothing came for this long; the server sends a comment twice as often.
    static constexpr long PushSilenceSeconds = 60;

    /// Throws std::invalid_argument that says what is wrong with the address.
    explicit RemoteLink(ServerOptions options);
    ~RemoteLink() override;

    /// The address without a final slash. Throws std::invalid_argument for one that is no http or https address,
    /// that names a user or password, or that is plain http to an address other machines can reach.
    static std::string CheckAddress(const std::string& url);
    /// Whether `host`, as it stands in an address ("127.0.0.1", "localhost", "[::1]"), is this machine's loopback.
    static bool IsLoopbackHost(std::string_view host);

    /// The server keeps the environment it was started with.
    void ChooseEnvironment(std::string) override {}
    /// Ends at once on a notice from the push channel; otherwise after the slow poll's pause while that is closed,
    /// or at the next call-in while it is open.
    Engine::Task<BackEndChanges> NextChanges() override;

    /// Whether the server's push channel is open now.
    bool IsPushOpen() const;
    /// How long the watch waits before it tries to open the push channel again: 0 while it is open or trying.
    double PushPauseLeft() const;

    struct Transport;
    struct PushStream;

protected:
    Engine::Task<Engine::Json> Send(Service service, std::string operation, std::string token,
                                    Engine::Json body) override;

private:
    /// Opens the channel with the token, unless it is open with it or pausing after a failure with it. A token other
    /// than the last channel's (another player, a renewed session) closes that channel and ends the pause.
    void OpenPushWhenDue(const std::string& token);
    void OpenPush(const std::string& token);
    void ClosePush();
    /// The next try to open the channel is at once, and the pauses grow from the shortest again.
    void EndPushPause();
    /// A call that the server served, or refused as itself: the end of an outage ends the channel's pause.
    void ServerAnswered();

    std::shared_ptr<Transport> transport;
    std::shared_ptr<PushStream> push;
    std::string pushToken; ///< That of the last channel, kept after it closed.
    bool pushWasOpen = false;
    double pushRetryAt = 0;
    double pushPause = 1;
    /// The last call did not reach the server: the next one that it answers as itself ends the channel's pause. All of
    /// the link's state is the main thread's; the channel's thread touches only its `PushStream`.
    bool serverAway = false;
    uint64_t seenSocial = 0, seenWritten = 0;
    double lastCallIn = -1e9;
};

} // namespace Services
