#pragma once

#include "engine/async/task.h"
#include "engine/base/enums.h"
#include "services/errors.h"
#include "services/registry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Services {

ENUM(Availability, Unknown, Online, Busy, Invisible, Offline, Away);

struct FriendPresence {
    Availability availability = Availability::Unknown;
};

struct FriendProfile {
    std::optional<std::string> name; ///< The account's name#suffix; absent for an unnamed account.
};

/// The other side of a relationship.
struct FriendMember {
    std::string id; ///< The other player's id.
    std::optional<FriendProfile> profile;
    std::shared_ptr<const FriendPresence> presence = std::make_shared<FriendPresence>();
};

struct Relationship {
    std::string id;
    std::shared_ptr<const FriendMember> member;
};

/// A refusal of the friends service, with the HTTP status of the request: 409 when the relationship or request
/// already exists, 404 when it or the other player does not, 400 for a request to oneself.
class FriendsServiceError : public RequestFailedError {
public:
    FriendsServiceError(int status, const std::string& message) : RequestFailedError(status, message) {
        httpStatus = status;
    }
};

/// The signed-in player's relationships with other players. Each player reads only their own; the lists follow the
/// back end by themselves, and at once after a forced refresh.
class FriendsService {
public:
    static constexpr int Conflict = 409;
    static constexpr int NotFound = 404;
    static constexpr int RefusedForOneself = 400;

    virtual ~FriendsService() = default;

    /// Needs a sign-in. Completes when the lists can be read.
    virtual Engine::Task<> Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    /// Snapshots, oldest relationship first. Before initialisation they throw.
    virtual std::vector<Relationship> Friends() const = 0;
    virtual std::vector<Relationship> IncomingRequests() const = 0;
    virtual std::vector<Relationship> OutgoingRequests() const = 0;

    virtual Engine::Task<> ForceRefresh() = 0;
    /// Sends a request, or accepts the other player's.
    virtual Engine::Task<> AddFriend(std::string playerId) = 0;
    virtual Engine::Task<> DeleteFriend(std::string playerId) = 0;
    virtual Engine::Task<> DeleteIncomingFriendRequest(std::string playerId) = 0;
    virtual Engine::Task<> DeleteOutgoingFriendRequest(std::string playerId) = 0;
};

inline FriendsService& CloudFriends() {
    return Get<FriendsService>();
}

} // namespace Services
