#pragma once

#include "engine/async/task.h"
#include "engine/base/event.h"
#include "services/errors.h"
#include "services/registry.h"

#include <string>
#include <vector>

namespace Services {

struct ChatServiceMessage {
    std::string id;          ///< Unique per message.
    std::string channelName; ///< Empty for a direct message.
    std::string senderPlayerId;
    std::string senderDisplayName;
    std::string text;
    int64_t sentAt = 0; ///< Unix seconds, by the back end's clock.
};

/// Text chat: group channels, direct messages and blocks, as the player who is signed in to the cloud. Texts are
/// kept and handed back exactly as sent.
class TextChat {
public:
    static constexpr int MaxTextLength = 200; ///< In UTF-16 code units.
    static constexpr int ChannelHistoryLength = 25;
    static constexpr const char* TooLong = "Message text too long";

    virtual ~TextChat() = default;

    virtual bool ServiceExists() const = 0;
    virtual Engine::Task<> Initialize() = 0;
    virtual bool IsSignedIn() const = 0;
    /// Takes the identity of the cloud sign-in; the display name goes with every message sent.
    virtual Engine::Task<> SignIn(std::string displayName) = 0;
    /// Completes when signed out, after a channel-left notice for every joined channel.
    virtual Engine::Task<> SignOut() = 0;

    virtual Engine::Task<> JoinGroupChannel(std::string channelName) = 0;
    /// The channel-left notice follows.
    virtual Engine::Task<> LeaveChannel(std::string channelName) = 0;
    virtual std::vector<std::string> JoinedChannels() const = 0;
    /// Fails with a message holding TooLong for a text over MaxTextLength.
    virtual Engine::Task<> SendChannelTextMessage(std::string channelName, std::string text) = 0;
    /// The newest `count` messages (at most ChannelHistoryLength), oldest first, without those of blocked players.
    virtual Engine::Task<std::vector<ChatServiceMessage>> FetchChannelHistory(std::string channelName, int count) = 0;

    virtual Engine::Task<> SendDirectTextMessage(std::string playerId, std::string text) = 0;
    /// The newest `count` messages exchanged with that player both ways, oldest first.
    virtual Engine::Task<std::vector<ChatServiceMessage>> FetchDirectMessageHistory(std::string playerId,
                                                                                    int count) = 0;

    /// A blocked player's messages no longer reach the blocker, history included.
    virtual Engine::Task<> BlockPlayer(std::string playerId) = 0;
    virtual Engine::Task<> UnblockPlayer(std::string playerId) = 0;

    // Raised on the main loop.
    Engine::Event<const ChatServiceMessage&> channelMessageReceived;
    Engine::Event<const std::string&> channelLeft;
    Engine::Event<> signedIn;
    Engine::Event<> signedOut;
    /// The player's direct messages may have changed (a gift may have come): as soon as the back end tells.
    Engine::Event<> directMessagesChanged;
};

inline TextChat& Chat() {
    return Get<TextChat>();
}

} // namespace Services
