/*
 * Keeps a player's friend lists and chat channels in step with the back end through one shared
 * watch. The hub's loop waits on the link for changes and hands them to whichever client still
 * exists: the friends client fetches its lists again, and the chat client pulls messages newer
 * than those it has handed on. Both clients send their own requests through the same hub and start
 * its loop once they are initialized or signed in. Chat must be initialized before its sign-in,
 * and signed in before any channel or message call. Each client remembers which player its state
 * belongs to and counts as not ready when the cloud sign-in names another.
 */
#include "services/local/social/local_social.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/time.h"
#include "services/backend/api.h"

namespace Services {
namespace {

using namespace Engine;

[[noreturn]] void ThrowNotReady(const char* what) {
    throw ServiceError(ErrorKind::Other, what);
}

} // namespace

// The watch.

void SocialHub::Attach(std::weak_ptr<LocalFriends> friendsClient, std::weak_ptr<LocalChat> chatClient) {
    friends = std::move(friendsClient);
    chat = std::move(chatClient);
}

// The flag goes up before the loop starts, so when friends and chat both call this, the second
// call finds the watch running. The loop's task is not kept by anyone; Run holds its own shared
// pointer, which keeps the hub alive while it waits.
void SocialHub::Watch(const std::shared_ptr<SocialHub>& self) {
    if (watching)
        return;
    watching = true;
    Run(self);
}

// The clients own the hub and the hub sees them only weakly, so the loop does not keep them alive.
// Whether they are gone is checked between looks, which means the loop ends after the look in
// progress has returned.
Task<> SocialHub::Run(std::shared_ptr<SocialHub> self) {
    while (!self->friends.expired() || !self->chat.expired()) {
        try {
            const BackEndChanges changes = co_await self->link->NextChanges();
            if (self->signIn->IsSignedIn())
                co_await self->Follow(changes);
        } catch (const std::exception&) {
            // The back end may be away for a while; the next look tries again.
        }
    }
    self->watching = false;
}

// Presence can go out of date through time alone, with nothing written, hence the second test:
// with PresenceChangesAt() at 1000 and no write, a look at 999 fetches nothing and one at 1000
// refreshes. The locked pointer keeps the client alive across the await.
Task<> SocialHub::Follow(const BackEndChanges& changes) {
    if (const auto client = friends.lock();
        client && client->IsInitialized() && (changes.written || changes.now >= client->PresenceChangesAt()))
        co_await client->Refresh();
    if (const auto client = chat.lock(); client && changes.social && client->IsSignedIn()) {
        co_await client->Deliver();
        if (changes.own)
            client->directMessagesChanged.Invoke();
    }
}

// Friends.

Task<> LocalFriends::Initialize() {
    if (!signIn.IsSignedIn()) {
        co_await NextFrame();
        throw AuthenticationError(ErrorCode::Unauthorized, "The friends service needs a sign-in");
    }
    lists = Api::Decode<FriendLists>(co_await hub->Call(Service::Friends, "friends.start"));
    // Set only after the lists were fetched and decoded, so a failed start leaves the client
    // uninitialized and may be tried again.
    initialized = true;
    hub->Watch(hub);
}

// The flag alone is not enough, since it stays up when another player signs in. If the lists are
// A's and B is now signed in, this is false until lists for B are fetched.
bool LocalFriends::IsInitialized() const {
    return initialized && lists.playerId == signIn.PlayerId();
}

const FriendLists& LocalFriends::Lists() const {
    if (!IsInitialized())
        ThrowNotReady("The friends service is not initialized");
    return lists;
}

Task<> LocalFriends::Refresh() {
    FriendLists fetched = Api::Decode<FriendLists>(co_await hub->Call(Service::Friends, "friends.lists"));
    // The player may change while the call is under way; an answer for the earlier player is
    // dropped and the old lists stay.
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

// Fetches the lists again instead of editing them here, so they show what the back end made of the
// change. Before Initialize there are no lists to renew, and only the operation runs.
Task<> LocalFriends::Change(std::string operation, std::string playerId) {
    co_await hub->Call(Service::Friends, operation, Json::Object{{"playerId", playerId}});
    if (initialized)
        co_await Refresh();
}

Task<> LocalFriends::AddFriend(std::string playerId) {
    return Change("friends.add", std::move(playerId));
}

Task<> LocalFriends::DeleteFriend(std::string playerId) {
    return Change("friends.delete", std::move(playerId));
}

Task<> LocalFriends::DeleteIncomingFriendRequest(std::string playerId) {
    return Change("friends.deleteIncoming", std::move(playerId));
}

Task<> LocalFriends::DeleteOutgoingFriendRequest(std::string playerId) {
    return Change("friends.deleteOutgoing", std::move(playerId));
}

// Chat.

Task<> LocalChat::Initialize() {
    co_await Reach(Service::Chat);
    co_await NextFrame();
    initialized = true;
}

bool LocalChat::IsSignedIn() const {
    // Without the empty test, a signed-out chat would match a sign-in whose player id is empty
    // too.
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
    // The identity comes from the answer, so it is the player the back end ran the call for.
    chatPlayer = Api::Reader(co_await hub->Call(Service::Chat, "chat.signIn"), "result").Text("playerId");
    displayName = name;
    joined.clear();
    hub->Watch(hub);
    signedIn.Invoke();
}

Task<> LocalChat::SignOut() {
    // Tests the stored player and not IsSignedIn(), so a chat left over from an earlier cloud
    // player can still be signed out.
    if (chatPlayer.empty()) {
        co_await NextFrame();
        co_return;
    }
    // A copy of the names, because LeaveChannel erases from `joined` while this loop runs.
    std::vector<std::string> channels = JoinedChannels();
    for (const std::string& channel : channels) {
        try {
            co_await LeaveChannel(channel);
        } catch (const std::exception&) {
            // Signing out leaves every channel, whether or not the back end heard of it.
            joined.erase(channel);
            // LeaveChannel raises this event itself when it succeeds, so it is raised here only
            // for a channel whose leave failed.
            channelLeft.Invoke(channel);
        }
    }
    chatPlayer.clear();
    joined.clear();
    signedOut.Invoke();
}

Task<> LocalChat::JoinGroupChannel(std::string channelName) {
    co_await CheckSignedIn();
    const Json joinedAs = co_await hub->Call(Service::Chat, "chat.join", Json::Object{{"channel", channelName}});
    const Api::Reader result(joinedAs, "result");
    // The newest id at joining is the starting mark: with 40, the first message handed on is 41,
    // and older ones come only through the history. Joining again keeps the existing mark, so a
    // mark of 40 is not moved to 45 and messages 41 to 45 are still delivered.
    if (result.Text("playerId") == chatPlayer)
        joined.try_emplace(channelName, result.Integer("newestId"));
}

Task<> LocalChat::LeaveChannel(std::string channelName) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, "chat.leave", Json::Object{{"channel", channelName}});
    // Reached only when the back end accepted the leave; a failed call throws first and the
    // channel stays joined.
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
    co_await hub->Call(Service::Chat, "chat.send",
                       Json::Object{{"channel", channelName}, {"senderName", displayName}, {"text", text}});
    Deliver(); // The sender's own message comes back to it too, without waiting for the next poll.
}

Task<std::vector<ChatServiceMessage>> LocalChat::FetchChannelHistory(std::string channelName, int count) {
    co_await CheckSignedIn();
    co_return Api::Decode<std::vector<ChatServiceMessage>>(co_await hub->Call(
        Service::Chat, "chat.channelHistory", Json::Object{{"channel", channelName}, {"count", count}}));
}

Task<> LocalChat::SendDirectTextMessage(std::string playerId, std::string text) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, "chat.sendDirect",
                       Json::Object{{"playerId", playerId}, {"senderName", displayName}, {"text", text}});
}

Task<std::vector<ChatServiceMessage>> LocalChat::FetchDirectMessageHistory(std::string playerId, int count) {
    co_await CheckSignedIn();
    co_return Api::Decode<std::vector<ChatServiceMessage>>(co_await hub->Call(
        Service::Chat, "chat.directHistory", Json::Object{{"playerId", playerId}, {"count", count}}));
}

Task<> LocalChat::BlockPlayer(std::string playerId) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, "chat.block", Json::Object{{"playerId", playerId}, {"blocked", true}});
}

Task<> LocalChat::UnblockPlayer(std::string playerId) {
    co_await CheckSignedIn();
    co_await hub->Call(Service::Chat, "chat.block", Json::Object{{"playerId", playerId}, {"blocked", false}});
}

Task<> LocalChat::Deliver() {
    // The watch and a sender can both get here while a fetch is waiting. A second fetch would
    // start from the same marks, so the later call only asks the running one for another round and
    // returns at once.
    if (delivering) {
        deliverAgain = true;
        co_return;
    }
    delivering = true;
    do {
        deliverAgain = false;
        if (!IsSignedIn() || joined.empty())
            break;
        // One query serves all the channels, so it starts from the lowest mark. With one channel
        // at 10 and another at 50 it asks for everything after 10, and the second channel's
        // message 30 is skipped below.
        int64_t after = INT64_MAX;
        Json channels = Json::Array();
        for (const auto& [channel, last] : joined) {
            after = std::min(after, last);
            channels.Push(channel);
        }
        std::vector<ChatServiceMessage> messages;
        try {
            messages = Api::Decode<std::vector<ChatServiceMessage>>(co_await hub->Call(
                Service::Chat, "chat.messagesAfter", Json::Object{{"afterId", after}, {"channels", channels}}));
        } catch (const std::exception&) {
            // No mark has moved for this round, so the same messages are asked for again.
            break; // The next poll tries again.
        }
        for (const ChatServiceMessage& message : messages) {
            // Looked up for each message, as a channel may have been left during the fetch or by a
            // handler of an earlier message.
            const auto channel = joined.find(message.channelName);
            const int64_t id = std::stoll(message.id);
            if (channel == joined.end() || id <= channel->second)
                continue;
            // The mark rises before the handlers run, because a handler that leaves the channel
            // erases the entry this iterator points to. Ids within a channel have to arrive in
            // rising order: after 12, an 11 would be skipped.
            channel->second = id;
            channelMessageReceived.Invoke(message);
        }
    } while (deliverAgain);
    delivering = false;
}

} // namespace Services
