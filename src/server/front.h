#pragma once

#include "server/push.h"
#include "server/routes.h"
#include "server/settings.h"

#include <memory>

namespace Server {

/// The network front: HTTP/1.1 with kept connections, over TLS unless it listens on loopback without a key pair, and
/// the push channel's WebSockets. A few threads serve every connection without blocking; the calls themselves run on
/// threads of their own (CallThreads), twice as many as connections to the database, so that a slow call or a slow
/// client holds up nobody else.
/// The host of the address that players are given for a server listening on `listened` (an IP address): the machine's
/// name when that is every address, "[::1]" for an IPv6 one.
std::string HostToReach(const std::string& listened);

class Front {
public:
    /// Listens at once; throws if the address cannot be taken or the key pair cannot be read.
    Front(const Settings& settings, Routes routes, PushHub& hub);
    ~Front();

    /// The port it listens on, which the settings may have left to the system.
    uint16_t Port() const;
    /// "https://127.0.0.1:8443"; on every address, "https://MACHINE-NAME:8443".
    std::string Address() const;
    /// Open connections, WebSockets among them.
    int Connections() const;
    /// Stops taking connections, lets the calls in flight end and closes the rest.
    void Stop();

    struct State;

private:
    std::unique_ptr<State> state;
};

} // namespace Server
