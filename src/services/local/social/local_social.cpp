#include "services/local/social/local_social.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/time.h"
#include "services/backend/attack_functions.h"
#include "services/local/leaderboards/local_leaderboards.h"

namespace Services {
namespace {

using namespace Engine;
using Caller = CloudStore::Caller;

[[noreturn]] void ThrowNotReady(const char* what) {
    throw ServiceError(ErrorKind::Other, what);
}

} // namespace

// The watch.

void SocialHub::Attach(std::weak_ptr<LocalFriends> friendsClient, std::weak_ptr<LocalChat> chatClient) {
    friends = std::move(friendsClient);
    chat = std::move(chatClient);
}

void SocialHub::Watch(const std::shared_ptr<SocialHub>& self) {
    if (watching)
        return;
    watching = true;
    Run(self);
}

Task<> SocialHub::Run(std::shared_ptr<SocialHub> self) {
    while (!self->friends.expired() || !self->chat.expired()) {
        co_await RealSeconds(PollSeconds);
        if (!self->signIn->IsSignedIn())
            continue;
        bool failed = false;
        try {
            co_await self->PollOnce();
        } catch (const std::exception&) {
            failed = true; // The back end may be away for a while; the next poll tries again.
        }
        (void)failed;
    }
    self->watching = false;
}

bool SocialHub::Turns::TakeIfDue(SocialStore& social, CloudStore& store, const SocialStore::Look& look,
                                 const StandInContent& content, int64_t now) {
    if (!StandIns::IsWanted()) {
        taken = false;
        return false;
    }
    if (taken && now < dueAt && look.othersCommits == othersCommits && store.WritesBegun() == writesBegun)
        return false;
    int64_t nextDue = INT64_MAX;
    if (IsInstalled<LocalLeaderboards>()) {
        auto& leaderboards = Get<LocalLeaderboards>();
        leaderboards.Players().Fill(store, leaderboards.Store(), now);
        nextDue = leaderboards.Players().Play(store, leaderboards.Store(), now);
    }
    nextDue =
        std::min({nextDue, social.ActForStandIns(store, content, now), AttackFunctions::RaidAsStandIns(store, now)});
    // What they wrote themselves is no reason for another turn.
    *this = {.taken = true, .dueAt = nextDue, .othersCommits = look.othersCommits, .writesBegun = store.WritesBegun()};
    return true;
}

Task<> SocialHub::PollOnce() {
    const bool callIn = Time::Real() - lastCallIn >= CallInSeconds;
    if (callIn)
        lastCallIn = Time::Real();
    struct Seen {
        SocialStore::Look look;
        uint64_t writesBegun = 0;
        int64_t now = 0;
    };
    const Seen seen =
        co_await Call(Service::Friends, [callIn, content = standIns,
                                         turns = turns](SocialStore& social, CloudStore& store, const Caller& caller) {
            if (callIn)
                social.CallIn(store, caller);
            SocialStore::Look look = social.LookAtChanges(store);
            if (turns->TakeIfDue(social, store, look, *content, caller.now))
                look.version = social.Version(store);
            return Seen{look, store.WritesBegun(), caller.now};
        });
    const bool changed = seen.look.version != seenVersion;
    // Any other write may be a presence, which the counter leaves out.
    const bool written = changed || seen.look.othersCommits != seenCommits || seen.writesBegun != seenWrites;
    seenVersion = seen.look.version;
    seenCommits = seen.look.othersCommits;
    seenWrites = seen.writesBegun;
    if (const auto client = friends.lock();
        client && client->IsInitialized() && (written || seen.now >= client->PresenceChangesAt()))
        co_await client->Refresh();
    if (const auto client = chat.lock(); client && changed && client->IsSignedIn())
        co_await client->Deliver();
}

// Friends.

Task<> LocalFriends::Initialize() {
    if (!signIn.IsSignedIn()) {
        co_await NextFrame();
        throw AuthenticationError(ErrorCode::Unauthorized, "The friends service needs a sign-in");
    }
    lists = co_await hub->Call(Service::Friends, [](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.CallIn(store, caller);
        return social.Lists(store, caller);
    });
    initialized = true;
    hub->Watch(hub);
}

bool LocalFriends::IsInitialized() const {
    return initialized && lists.playerId == signIn.PlayerId();
}

const FriendLists& LocalFriends::Lists() const {
    if (!IsInitialized())
        ThrowNotReady("The friends service is not initialized");
    return lists;
}

Task<> LocalFriends::Refresh() {
    FriendLists fetched =
        co_await hub->Call(Service::Friends, [](SocialStore& social, CloudStore& store, const Caller& caller) {
            return social.Lists(store, caller);
        });
    if (fetched.playerId == signIn.PlayerId())
        lists = std::move(fetched);
}

Task<> LocalFriends::ForceRefresh() {
    if (!IsInitialized()) {
        co_await NextFrame();
        ThrowNotReady("The friends service is not initialized");
    }
    co_await Refresh();
}

Task<> LocalFriends::Change(std::function<void(SocialStore&, CloudStore&, const Caller&)> change) {
    co_await hub->Call(Service::Friends, [change](SocialStore& social, CloudStore& store, const Caller& caller) {
        change(social, store, caller);
        return 0;
    });
    if (initialized)
        co_await Refresh();
}

Task<> LocalFriends::AddFriend(std::string playerId) {
    return Change([playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.AddFriend(store, caller, playerId);
    });
}

Task<> LocalFriends::DeleteFriend(std::string playerId) {
    return Change([playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.DeleteFriend(store, caller, playerId);
    });
}

Task<> LocalFriends::DeleteIncomingFriendRequest(std::string playerId) {
    return Change([playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.DeleteIncoming(store, caller, playerId);
    });
}

Task<> LocalFriends::DeleteOutgoingFriendRequest(std::string playerId) {
    return Change([playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.DeleteOutgoing(store, caller, playerId);
    });
}

// Chat.

Task<> LocalChat::Initialize() {
    co_await Reach(Service::Chat);
    co_await NextFrame();
    initialized = true;
}

bool LocalChat::IsSignedIn() const {
    return !chatPlayer.empty() && chatPlayer == signIn.PlayerId();
}

Task<> LocalChat::CheckSignedIn() const {
    if (!IsSignedIn()) {
        co_await NextFrame(); // A refusal too arrives on a later frame.
        ThrowNotReady("The chat is not signed in");
    }
}

Task<> LocalChat::SignIn(std::string name) {
    if (!initialized || !signIn.IsSignedIn()) {
        co_await NextFrame();
        if (!initialized)
            ThrowNotReady("The chat is not initialized");
        throw AuthenticationError(ErrorCode::Unauthorized, "The chat needs a cloud sign-in");
    }
    chatPlayer = co_await hub->Call(Service::Chat, [](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.CallIn(store, caller);
        return social.Lists(store, caller).playerId;
    });
    displayName = name;
    joined.clear();
    hub->Watch(hub);
    signedIn.Invoke();
}

Task<> LocalChat::SignOut() {
    if (chatPlayer.empty()) {
        co_await NextFrame();
        co_return;
    }
    std::vector<std::string> channels = JoinedChannels();
    for (const std::string& channel : channels) {
        try {
            co_await LeaveChannel(channel);
        } catch (const std::exception&) {
            // Signing out leaves every channel, whether or not the back end heard of it.
            joined.erase(channel);
            channelLeft.Invoke(channel);
        }
    }
    chatPlayer.clear();
    joined.clear();
    signedOut.Invoke();
}

Task<> LocalChat::JoinGroupChannel(std::string channelName) {
    co_await CheckSignedIn();
    const auto [player, newest] =
        co_await hub->Call(Service::Chat, [channelName](SocialStore& social, CloudStore& store, const Caller& caller) {
            return social.JoinChannel(store, caller, channelName);
        });
    if (player == chatPlayer)
        joined.try_emplace(channelName, newest);
}

Task<> LocalChat::LeaveChannel(std::string channelName) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, [channelName](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.LeaveChannel(store, caller, channelName);
        return 0;
    });
    joined.erase(channelName);
    channelLeft.Invoke(channelName);
}

std::vector<std::string> LocalChat::JoinedChannels() const {
    std::vector<std::string> channels;
    if (IsSignedIn()) {
        for (const auto& [channel, last] : joined)
            channels.push_back(channel);
    }
    return channels;
}

Task<> LocalChat::SendChannelTextMessage(std::string channelName, std::string text) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, [channelName, text, name = displayName](SocialStore& social, CloudStore& store,
                                                                              const Caller& caller) {
        return social.SendToChannel(store, caller, channelName, name, text);
    });
    Deliver(); // The sender's own message comes back to it too, without waiting for the next poll.
}

Task<std::vector<ChatServiceMessage>> LocalChat::FetchChannelHistory(std::string channelName, int count) {
    co_await CheckSignedIn();
    co_return co_await hub->Call(Service::Chat,
                                 [channelName, count](SocialStore& social, CloudStore& store, const Caller& caller) {
                                     return social.ChannelHistory(store, caller, channelName, count);
                                 });
}

Task<> LocalChat::SendDirectTextMessage(std::string playerId, std::string text) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, [playerId, text, name = displayName](SocialStore& social, CloudStore& store,
                                                                           const Caller& caller) {
        return social.SendDirect(store, caller, playerId, name, text);
    });
}

Task<std::vector<ChatServiceMessage>> LocalChat::FetchDirectMessageHistory(std::string playerId, int count) {
    co_await CheckSignedIn();
    co_return co_await hub->Call(Service::Chat,
                                 [playerId, count](SocialStore& social, CloudStore& store, const Caller& caller) {
                                     return social.DirectHistory(store, caller, playerId, count);
                                 });
}

Task<> LocalChat::BlockPlayer(std::string playerId) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, [playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.Block(store, caller, playerId, true);
        return 0;
    });
}

Task<> LocalChat::UnblockPlayer(std::string playerId) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, [playerId](SocialStore& social, CloudStore& store, const Caller& caller) {
        social.Block(store, caller, playerId, false);
        return 0;
    });
}

Task<> LocalChat::Deliver() {
    if (delivering) {
        deliverAgain = true;
        co_return;
    }
    delivering = true;
    do {
        deliverAgain = false;
        if (!IsSignedIn() || joined.empty())
            break;
        int64_t after = INT64_MAX;
        std::set<std::string> channels;
        for (const auto& [channel, last] : joined) {
            after = std::min(after, last);
            channels.insert(channel);
        }
        std::vector<ChatServiceMessage> messages;
        try {
            messages = co_await hub->Call(
                Service::Chat, [after, channels](SocialStore& social, CloudStore& store, const Caller& caller) {
                    return social.ChannelMessagesAfter(store, caller, after, channels);
                });
        } catch (const std::exception&) {
            break; // The next poll tries again.
        }
        for (const ChatServiceMessage& message : messages) {
            const auto channel = joined.find(message.channelName);
            const int64_t id = std::stoll(message.id);
            if (channel == joined.end() || id <= channel->second)
                continue;
            channel->second = id;
            channelMessageReceived.Invoke(message);
        }
    } while (deliverAgain);
    delivering = false;
}

} // namespace Services
