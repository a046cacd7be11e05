#pragma once

#include "engine/async/task.h"
#include "engine/base/date_time.h"
#include "engine/base/event.h"
#include "engine/data/json.h"
#include "services/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

struct SocialAccessToken {
    std::string text;
    std::string userId;
    Engine::DateTime expiry;
    std::vector<std::string> permissions;
};

/// What a limited login gives in place of an access token.
struct SocialIdentityToken {
    std::string text;
    std::string nonce;
};

struct SocialProfile {
    std::string userId;
    std::string name;
    std::string email;
    std::string pictureUrl;
};

struct SocialLoginResult {
    std::string error;
    bool cancelled = false;
    std::optional<SocialAccessToken> accessToken;
};

struct GraphResult {
    std::string error;
    Engine::Json body;
};

/// What became of a link share: cancelled by the user, failed with an error, or posted (maybe without a post id).
struct ShareLinkResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

/// The social network's login, whose tokens the back end takes as Provider::Facebook. Failures come back in the
/// results. A login lasts over launches, until its token expires.
class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;

    /// IsInitialized() tells afterwards whether it worked.
    virtual Engine::Task<> Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;

    virtual Engine::Task<SocialLoginResult> LogIn(std::vector<std::string> permissions) = 0;
    /// An unguessable text for one limited login, which its identity token must carry back.
    virtual std::string NewNonce() = 0;
    virtual Engine::Task<SocialLoginResult> LogInLimited(std::vector<std::string> permissions, std::string nonce) = 0;
    virtual void LogOut() = 0;
    virtual bool IsLoggedIn() const = 0;

    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual std::optional<SocialIdentityToken> CurrentIdentityToken() const = 0;
    virtual std::optional<SocialProfile> CurrentProfile() const = 0;
    /// A GET request to the network's graph.
    virtual Engine::Task<GraphResult> Graph(std::string path) = 0;

    /// Shares a link as a post, through the network's own dialog. Throws for an address that is not a web address.
    virtual Engine::Task<ShareLinkResult> ShareLink(std::string contentUrl, std::string title, std::string description,
                                                    std::string photoUrl) = 0;

    /// False when the network's own screens cover the game, true when they go.
    Engine::Event<bool> gameShownChanged;
};

inline SocialNetwork& Facebook() {
    return Get<SocialNetwork>();
}

} // namespace Services
