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

/// This process's watch on the friends' and chat's tables. Every half second it reads the back end's change counters
/// alone, off the main thread, in one read transaction; only when another process (or this one) changed something
/// do the clients fetch what changed. It also keeps the player's presence fresh, and gives the stand-ins their turn
/// when the clock or a write can have brought them something to do, and only then.
class SocialHub {
public:
    static constexpr double PollSeconds = 0.5;
    static constexpr int64_t CallInSeconds = 30;

    SocialHub(std::shared_ptr<CloudLink> link, std::shared_ptr<LocalAuthentication> signIn, StandInContent standIns)
        : link(std::move(link)), signIn(std::move(signIn)),
          standIns(std::make_shared<const StandInContent>(std::move(standIns))) {}

    /// Runs `work(social, store, caller)` on the worker as the signed-in player.
    template <class Work>
    auto Call(Service service, Work work) {
        return signIn->CallAsPlayer(service,
                                    [work, social = social](CloudStore& store, const CloudStore::Caller& caller) {
                                        return work(*social, store, caller);
                                    });
    }

    /// Starts the watch, once; it ends when neither client is left.
    void Watch(const std::shared_ptr<SocialHub>& self);
    void Attach(std::weak_ptr<LocalFriends> friends, std::weak_ptr<LocalChat> chat);

    /// For the driver: the back end's side, only on the worker.
    SocialStore& Store() { return *social; }
    CloudLink& Link() { return *link; }
    const StandInContent& StandInsContent() const { return *standIns; }

private:
    /// When the stand-ins take their next turn: once the clock brings something, or anything was written since
    /// their last. Only the worker touches it.
    struct Turns {
        bool taken = false; ///< Since they were last switched on.
        int64_t dueAt = 0;
        int64_t othersCommits = 0;
        uint64_t writesBegun = 0;

        /// Gives them the turn if it is due; tells whether it was.
        bool TakeIfDue(SocialStore& social, CloudStore& store, const SocialStore::Look& look,
                       const StandInContent& content, int64_t now);
    };

    static Engine::Task<> Run(std::shared_ptr<SocialHub> self);
    Engine::Task<> PollOnce();

    std::shared_ptr<CloudLink> link;
    std::shared_ptr<LocalAuthentication> signIn;
    std::shared_ptr<SocialStore> social = std::make_shared<SocialStore>();
    /// Never changed, and shared with each poll's work on the worker rather than copied for it.
    std::shared_ptr<const StandInContent> standIns;
    std::weak_ptr<LocalFriends> friends;
    std::weak_ptr<LocalChat> chat;
    std::shared_ptr<Turns> turns = std::make_shared<Turns>();
    bool watching = false;
    int64_t seenVersion = -1, seenCommits = -1;
    uint64_t seenWrites = 0;
    double lastCallIn = -1e9;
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
    Engine::Task<> Change(std::function<void(SocialStore&, CloudStore&, const CloudStore::Caller&)> change);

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
