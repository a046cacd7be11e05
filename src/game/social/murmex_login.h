#pragma once

#include "game/core/singleton.h"
#include "services/cloud/chat.h"

#include <deque>
#include <set>

namespace Tarv {

using ChatServiceMessage = Services::ChatServiceMessage;

/// The game's one gateway to the text chat: signs in as the cloud player, joins the global channel, buffers what
/// each joined channel received, and sends the player's messages masked. Everything it does is only logged, in
/// "Startup".
class MurmexLogin : public SingletonComponent<MurmexLogin> {
public:
    FIELDS(MainChannelName)

    using ChannelEventHandler = Event<const std::string&>;
    using MessageReceivedHandler = Event<const std::string&, const ChatServiceMessage&>;

    struct ChannelData {
        std::deque<ChatServiceMessage> Messages; ///< Oldest first.
        std::set<std::string> MessageIds;        ///< Of the messages in `Messages`.
    };

    static constexpr const char* LogName = "Startup";
    static constexpr int HistoryCount = 25;
    /// Live traffic alone keeps a channel's buffer at this size.
    static constexpr size_t MaxBufferedMessages = 10;

    std::string MainChannelName = "GlobalChat";

    /// Waits for the component, then starts its start-up sequence without waiting for it.
    static Task<> InitializeMurmexAfterLogin();

    Routine Initialize();
    /// Initialises the service and signs in, once; read `IsInitialized` afterwards.
    Task<> EnsureMurmexInitialized();
    Task<> JoinChatChannel(std::string channelName);
    Task<> LeaveChatChannel(std::string channelName);
    Task<> LeaveAllChannels();
    Task<> LoadConversationHistory(std::string channelName);
    /// Replays the channel's buffer to `MessageReceived`, oldest first.
    void RefreshChatHistory(const std::string& channelName);
    /// True when the service took the message. A text it refuses as too long also raises `MessageTooLong`.
    Task<bool> SendMessageToChannel(std::string channelName, std::string message);
    /// Fails only when signing out fails.
    Task<> Logout();
    std::deque<ChatServiceMessage> GetMessageBuffer(const std::string& channelName) const;
    bool IsChannelJoined(const std::string& channelName) const { return channels.contains(channelName); }
    /// Whether the channel is joined and holds a line, without copying its buffer.
    bool HasMessages(const std::string& channelName) const;
    bool IsInitialized() const { return isInitialized; }
    /// The start-up did not get into the main channel, and the chat is being tried again in the background.
    bool IsRecovering() const { return recovering.IsRunning(); }
    /// A check of the cloud sign-in that nothing starts.
    Routine WaitForAuthentication();

    ChannelEventHandler ChannelJoined;
    ChannelEventHandler ChannelLeft;
    MessageReceivedHandler MessageReceived;
    Event<> MessageTooLong;

private:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    Routine InitializeMurmex();
    Routine JoinMainChannel();
    Task<> InitializeAndSignIn();
    /// Tries the sign-in and the main channel again, with growing waits, until both are done or the player signs
    /// out: a chat that was down at launch comes back by itself.
    Routine KeepSigningIn();
    /// One quiet try of what is still missing: the sign-in, then the main channel. Fails while either is missing.
    Task<> SignInAndJoinOnce();
    /// Signs the chat out of a player that the cloud sign-in is no longer, and forgets their channels.
    Task<> ForgetFormerPlayer();
    void ListenToSignIn();
    void OnChannelMessageReceived(const ChatServiceMessage& message);
    void OnChannelLeft(const std::string& channelName);
    void OnMurmexLoggedIn();
    void OnMurmexLoggedOut();
    void OnPlayerGoingToReset();
    void OnSessionRestart();
    void SubscribeToChannelEvents();
    void UnsubscribeFromChannelEvents();

    std::map<std::string, ChannelData> channels;
    bool isInitialized = false;
    bool isInitializing = false;
    bool isLoggingOut = false;
    bool channelEventsSubscribed = false;
    /// The service signed out by itself while signed in: at its next sign-in the main channel is joined again.
    bool rejoinMainChannel = false;
    std::shared_ptr<CompletionSource<>> leaveChannelCompletionSource;
    RoutineHandle recovering;
};

/// The process-wide history of the global chat: the newest messages received, oldest first, never saved.
class ChatManager : public Singleton<ChatManager> {
public:
    static constexpr size_t maxHistory = 50;

    void AddMessage(ChatServiceMessage message);

    std::vector<ChatServiceMessage> ChatHistory;
};

namespace BQY {

/// Signs the player in to the text chat and out again; both log and pass every failure on.
class MurmexHelper {
public:
    static constexpr const char* LoginRetry = "Murmex.Login";

    static Task<> Login();
    static Task<> Logout();
    /// The display name of the last sign-in, which goes with every message sent until the next.
    static const std::string& SignedInName() { return signedInName; }

private:
    static inline std::string signedInName;
};

} // namespace BQY
} // namespace Tarv
