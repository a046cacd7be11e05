#pragma once

#include "services/backend/social_store.h"
#include "services/backend/stand_ins.h"
#include "services/cloud/chat.h"
#include "services/cloud/friends.h"
#include "services/local/cloud/local_authentication.h"

#include <functional>
#include <map>
#include <memory>

namespace Services {

class LocalFriends;
class LocalChat;

/// This process's watch on the friends and the chat: the link tells what changed on the back end (the embedded one
/// looks every half second), and only then do the clients fetch what changed.
class SocialHub {
public:
    SocialHub(std::shared_ptr<BackEndLink> link, std::shared_ptr<LocalAuthentication> signIn)
        : link(std::move(link)), signIn(std::move(signIn)) {}

    /// Runs an operation as the signed-in player.
    Engine::Task<Engine::Json> Call(Service service, std::string operation, Engine::Json body = nullptr) {
        return link->Call(service, std::move(operation), std::move(body));
    }

    /// Starts the watch, once; it ends when neither client is left.
    void Watch(const std::shared_ptr<SocialHub>& self);
    void Attach(std::weak_ptr<LocalFriends> friends, std::weak_ptr<LocalChat> chat);

private:
    static Engine::Task<> Run(std::shared_ptr<SocialHub> self);
    Engine::Task<> Follow(const BackEndChanges& changes);

    std::shared_ptr<BackEndLink> link;
    std::shared_ptr<LocalAuthentication> signIn;
    std::weak_ptr<LocalFriends> friends;
    std::weak_ptr<LocalChat> chat;
    bool watching = false;
};

class LocalFriends : public FriendsService {
public:
    explicit LocalFriends(std::shared_ptr<SocialHub> hub, LocalAuthentication& signIn)
        : hub(std::move(hub)), signIn(signIn) {}

    Engine::Task<> Initialize() override;
    bool IsInitialized() const override;
    std::vector<Relationship> Friends() const override { return Lists().friends; }
    std::vector<Relationship> IncomingRequests() const override { return Lists().incoming; }
    std::vector<Relationship> OutgoingRequests() const override { return Lists().outgoing; }
    Engine::Task<> ForceRefresh() override;
    Engine::Task<> AddFriend(std::string playerId) override;
    Engine::Task<> DeleteFriend(std::string playerId) override;
    Engine::Task<> DeleteIncomingFriendRequest(std::string playerId) override;
    Engine::Task<> DeleteOutgoingFriendRequest(std::string playerId) override;

    /// The latest lists, fetched again by the hub when the back end changed.
    Engine::Task<> Refresh();
    /// The back end's second from which the lists' presence is out of date; INT64_MAX while it holds.
    int64_t PresenceChangesAt() const { return lists.presenceChangesAt; }

private:
    const FriendLists& Lists() const;
    Engine::Task<> Change(std::string operation, std::string playerId);

    std::shared_ptr<SocialHub> hub;
    LocalAuthentication& signIn;
    FriendLists lists;
    bool initialized = false;
};

class LocalChat : public TextChat {
public:
    explicit LocalChat(std::shared_ptr<SocialHub> hub, LocalAuthentication& signIn)
        : hub(std::move(hub)), signIn(signIn) {}

    bool ServiceExists() const override { return true; }
    Engine::Task<> Initialize() override;
    bool IsSignedIn() const override;
    Engine::Task<> SignIn(std::string displayName) override;
    Engine::Task<> SignOut() override;
    Engine::Task<> JoinGroupChannel(std::string channelName) override;
    Engine::Task<> LeaveChannel(std::string channelName) override;
    std::vector<std::string> JoinedChannels() const override;
    Engine::Task<> SendChannelTextMessage(std::string channelName, std::string text) override;
    Engine::Task<std::vector<ChatServiceMessage>> FetchChannelHistory(std::string channelName, int count) override;
    Engine::Task<> SendDirectTextMessage(std::string playerId, std::string text) override;
    Engine::Task<std::vector<ChatServiceMessage>> FetchDirectMessageHistory(std::string playerId, int count) override;
    Engine::Task<> BlockPlayer(std::string playerId) override;
    Engine::Task<> UnblockPlayer(std::string playerId) override;

    /// Hands on the channel messages that arrived since the last time, each once.
    Engine::Task<> Deliver();

private:
    Engine::Task<> CheckSignedIn() const;

    std::shared_ptr<SocialHub> hub;
    LocalAuthentication& signIn;
    bool initialized = false;
    std::string chatPlayer; ///< Whom the chat signed in as; empty while signed out.
    std::string displayName;
    std::map<std::string, int64_t> joined; ///< Channel, and the last message id handed on from it.
    bool delivering = false, deliverAgain = false;
};

} // namespace Services
