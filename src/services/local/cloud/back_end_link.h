#pragma once

#include "engine/async/task.h"
#include "engine/base/date_time.h"
#include "engine/data/json.h"
#include "services/local/faults.h"

#include <string>

namespace Services {

/// The back end's clock, in UTC.
Engine::DateTime ServerNow();
std::pair<std::string, std::string> DateHeader();

/// Whom a link's calls are made as: the sign-in's session.
class LinkSession {
public:
    virtual ~LinkSession() = default;

    virtual bool IsSignedIn() const = 0;
    /// The session's token, renewed first when it is about to run out; empty while nobody is signed in.
    virtual Engine::Task<std::string> FreshToken() = 0;
    /// The back end refused this token (it lost its signing key, or its world): renews the session at once, once for
    /// all the calls refused with it. Empty, and the session ended, when the back end no longer knows the account;
    /// empty too for a token of a player who is no longer signed in.
    virtual Engine::Task<std::string> RenewRefused(std::string refused) = 0;
};

/// What moved on the back end since the link last told, as the friends and the chat need to know.
struct BackEndChanges {
    /// Something was written that the friends' lists may show, a presence among them.
    bool written = false;
    /// The friends' and chat's own tables changed: requests, messages.
    bool social = false;
    /// What the player alone sees of them may have changed: a request, a friend, a direct message such as a gift.
    bool own = false;
    int64_t now = 0; ///< The back end's second when it looked.
};

/// The clients' line to the back end: its operations by name (services/backend/api.h), each with a JSON body and a
/// JSON result, and a watch on what changed. The embedded link runs them on the worker thread; a remote one sends
/// them to a server. Either way a refusal is the same error.
class BackEndLink {
public:
    virtual ~BackEndLink() = default;

    /// Runs an operation as the signed-in player, or with no token for one that takes none. `service` is what the
    /// call counts as: its faults, and the failures that the game expects of it. Always ends on a later frame. A call
    /// whose token the back end refuses is sent again once, with the session renewed.
    Engine::Task<Engine::Json> Call(Service service, std::string operation, Engine::Json body = nullptr);

    /// Whom the calls are made as, from now on.
    void SetSession(LinkSession& session) { this->session = &session; }
    /// The environment that the game asks for ("production" or "dev"). The embedded back end takes it as its own
    /// setting; a server keeps the one it was started with.
    virtual void ChooseEnvironment(std::string environment) = 0;
    /// Waits a while for what changed, and tells it. While nobody is signed in nothing has. It also keeps the
    /// signed-in player's presence fresh: the client calls in ("social.callIn") every CallInSeconds. Fails while the
    /// back end cannot be reached; the next call tries again.
    virtual Engine::Task<BackEndChanges> NextChanges() = 0;

    static constexpr int64_t CallInSeconds = 30;

protected:
    /// Sends one call, with the caller's token or none.
    virtual Engine::Task<Engine::Json> Send(Service service, std::string operation, std::string token,
                                            Engine::Json body) = 0;
    bool IsSignedIn() const { return session && session->IsSignedIn(); }
    /// Takes a server's clock as the back end's, from the date (to the second) of an answer it sent just now.
    static void FollowServerClock(Engine::DateTime answered);
    /// The signed-in player's token, renewed if need be; empty for none.
    Engine::Task<std::string> Token();

private:
    LinkSession* session = nullptr;
};

} // namespace Services
