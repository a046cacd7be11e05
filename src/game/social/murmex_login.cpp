/*
 * Signs the player in to the text chat, keeps the main channel joined, buffers its messages and
 * passes them on through events. InitializeMurmexAfterLogin starts Initialize, which waits for the
 * game's own sign-in, signs in to the chat and joins; when either is missing afterwards,
 * KeepSigningIn takes over. `isInitialized` and `isInitializing` let several callers share one
 * sign-in, and `channels` holds what is joined and its messages. EnsureMurmexInitialized and
 * JoinChatChannel log their failures instead of throwing them, so callers must look at the state
 * afterwards. Logout sets `isLoggingOut`, which tells a wanted sign-out from a lost one.
 */
#include "game/social/murmex_login.h"

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/service_retry_handler.h"
#include "game/social/swear_word_filter.h"
#include "services/cloud/authentication.h"

namespace Tarv {

REGISTER_COMPONENT(MurmexLogin);

namespace {

using Services::Chat;
using Services::SignIn;
constexpr const char* LogName = MurmexLogin::LogName;
// At 0.5 s a wait this makes about 10 s, counted separately for the game's sign-in, the chat's
// start and the channel join.
constexpr int MaxWaits = 20;
constexpr const char* HistoryRetry = "Murmex.GetChannelTextMessageHistory";

/// The message of the failure an exception wraps, if it wraps one.
std::optional<std::string> InnerMessage(const std::exception& error) {
    // The cast finds a cause only in an exception that also derives from std::nested_exception, as
    // std::throw_with_nested makes it. It needs the full type, so a failure must come here by
    // reference or out of a std::exception_ptr, not as a copied std::exception.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr())
        return std::nullopt;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception& inner) {
        return std::string(inner.what());
    } catch (...) {
        return std::string("unknown error");
    }
}

/// The failure's line, and the inner cause's line after it when there is one.
void LogFailure(const std::string& prefix, const std::string& line, const std::exception& error) {
    // An error "timed out" around a cause "no route", with the prefix "VL: " and the line "VL:
    // Murmex login failed: ", gives "VL: Murmex login failed: timed out" and then "VL: Inner
    // exception: no route".
    DebugLogs::AddError(LogName, "{0}{1}", line, error.what());
    if (const auto inner = InnerMessage(error))
        DebugLogs::AddError(LogName, "{0}Inner exception: {1}", prefix, *inner);
}

/// Watches a started task for at most 20 waits of 0.5 s, logging `line` before each.
Routine Watch(Task<> task, std::string line) {
    // Running out of waits does not cancel the task, which works on by itself. The caller asks
    // IsDone afterwards to tell a timeout from an end.
    for (int attempt = 1; attempt <= MaxWaits && !task.IsDone(); ++attempt) {
        DebugLogs::Add(LogName, line, attempt, MaxWaits);
        co_await Seconds(0.5);
    }
}

/// The failure message of an ended task; empty when it ended normally.
std::optional<std::string> FailureOf(const Task<>& task, std::string* inner) {
    if (!task.HasFailed())
        return std::nullopt;
    try {
        task.Result();
    } catch (const std::exception& error) {
        // `inner` is written only when there is a cause, so the caller passes in an empty string
        // and reads empty as no cause.
        if (const auto cause = InnerMessage(error))
            *inner = *cause;
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace

// Start-up.

void MurmexLogin::Start() {
    ServiceRetryHandler& retries = ServiceRetryHandler::Instance();
    for (const char* name : {HistoryRetry, "Murmex.InitializeAsync", "Murmex.LoginAsync"})
        retries.RegisterStandardPolicy(name, ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
    DebugLogs::Add(LogName, "MurmexLogin: Component initialized");
    GlobalEvents::Instance().onPlayerGoingToReset.Add(this, &MurmexLogin::OnPlayerGoingToReset);
    GlobalEvents::Instance().onSessionRestart.Add(this, &MurmexLogin::OnSessionRestart);
}

void MurmexLogin::OnDisable() {
    // Nothing waits for this: the leaving runs on as its own task. Logout leaves the channels
    // itself, so a disable in the middle of it must not start a second round.
    if (!isLoggingOut && !channels.empty())
        LeaveAllChannels();
}

void MurmexLogin::OnDestroy() {
    GlobalEvents::Instance().onPlayerGoingToReset.RemoveAll(this);
    GlobalEvents::Instance().onSessionRestart.RemoveAll(this);
    if (Services::IsInstalled<Services::TextChat>()) {
        UnsubscribeFromChannelEvents();
        Chat().signedIn.RemoveAll(this);
        Chat().signedOut.RemoveAll(this);
    }
    SingletonComponent::OnDestroy();
}

Task<> MurmexLogin::InitializeMurmexAfterLogin() {
    constexpr int MaxTries = 1000;
    for (int attempt = 1; attempt <= MaxTries && !Exists(); ++attempt) {
        DebugLogs::Add(LogName, "VL: Waiting for MurmexLogin instance... ({0}/{1})", attempt, MaxTries);
        co_await Seconds(1);
    }
    if (!Exists()) {
        DebugLogs::AddError(LogName, "VL: MurmexLogin instance not found after maximum retries!");
        co_return;
    }
    const Ref<MurmexLogin> login = Instance();
    // Initialised and signed in needs nothing. Initialised but signed out means that the state is
    // left from an earlier sign-in, and it is cleared first. Not initialised goes straight on to
    // Initialize.
    if (login->IsInitialized() && Chat().IsSignedIn()) {
        DebugLogs::Add(LogName, "VL: Murmex already initialized");
        co_return;
    }
    if (login->IsInitialized())
        co_await login->ForgetFormerPlayer();
    DebugLogs::Add(LogName, "VL: Starting initialization sequence");
    // The routine is started and not awaited, so the end of this task does not mean that the chat
    // is ready.
    login->StartRoutine(login->Initialize());
}

Task<> MurmexLogin::ForgetFormerPlayer() {
    // The login ran again for another account (the back end lost the one the chat signed in as): the chat's
    // session and channels were that player's, and the new one signs in afresh.
    DebugLogs::Add(LogName, "VL: The chat was signed in as a former player - signing in again");
    recovering.Stop();
    rejoinMainChannel = false;
    try {
        co_await Chat().SignOut();
    } catch (const std::exception& error) {
        DebugLogs::Add(LogName, "VL: The former player's chat did not sign out: {0}", error.what());
    }
    // What the service did not report left is left all the same.
    std::vector<std::string> names;
    // OnChannelLeft erases from `channels`, so the names are copied before the loop that calls it.
    for (const auto& [name, data] : channels)
        names.push_back(name);
    for (const std::string& name : names)
        OnChannelLeft(name);
    // The lines shown so far were the former world's, which the back end no longer has: the new one numbers its
    // lines from the start again, and the window would take them for lines it already holds.
    ChatManager::Instance().ChatHistory.clear();
    isInitialized = false;
    // The sign-out above can raise signedOut, whose handler sets this flag because `isInitialized`
    // is still true then. Left set, it could make the next sign-in notice start a rejoin beside
    // the one in Initialize.
    rejoinMainChannel = false;
}

Routine MurmexLogin::Initialize() {
    DebugLogs::Add(LogName, "VL: Starting initialization sequence");
    DebugLogs::Add(LogName, "VL: Current initialization state - IsInitialized: {0}, IsInitializing: {1}", isInitialized,
                   isInitializing);
    co_await Seconds(3);

    co_await Seconds(0.5);
    DebugLogs::Add(LogName, "VL: Starting SwearWordFilter initialization");
    const Task<> filter = SwearWordFilter::Instance().InitializeAsync();
    // This wait has no limit of its own: the chat starts only once the filter has ended, well or
    // badly. A failure is logged and does not stop the sequence.
    co_await Until([filter] { return filter.IsDone(); });
    std::string inner;
    if (const auto failure = FailureOf(filter, &inner))
        DebugLogs::AddError(LogName, "VL: SwearWordFilter initialization failed: {0}", *failure);
    else
        DebugLogs::Add(LogName, "VL: SwearWordFilter initialized successfully");

    for (int check = 0;;) {
        // The limit is tested before the check, so there are 20 checks with a wait after each
        // failed one; the next round ends the sequence.
        if (check == MaxWaits) {
            DebugLogs::AddError(LogName, "VL: Authentication service failed to initialize after maximum attempts");
            co_return;
        }
        ++check;
        DebugLogs::Add(LogName, "VL: Checking authentication status (Attempt {0}/{1})", check, MaxWaits);
        if (SignIn().IsSignedIn()) {
            DebugLogs::Add(LogName, "VL: Authentication is ready - Player ID: {0}", SignIn().PlayerId());
            break;
        }
        DebugLogs::Add(LogName, "VL: Authentication not ready, waiting...");
        co_await Seconds(0.5);
    }

    co_await InitializeMurmex();
    if (isInitialized)
        co_await JoinMainChannel();
    else
        DebugLogs::AddError(LogName, "VL: Skipping channel join as Murmex failed to initialize");
    DebugLogs::Add(LogName, "VL: Initialization sequence complete - IsInitialized: {0}, IsInitializing: {1}",
                   isInitialized, isInitializing);
    // This also holds when a watch above ran out while its sign-in still works. SignInAndJoinOnce
    // then throws until that sign-in has ended, so the two do not run side by side.
    if ((!isInitialized || !IsChannelJoined(MainChannelName)) && !recovering.IsRunning())
        recovering = StartRoutine(KeepSigningIn());
}

Routine MurmexLogin::KeepSigningIn() {
    const Ref<MurmexLogin> self(this);
    co_await ServiceRetryHandler::Instance().KeepTrying(
        "Murmex.Recover", [self] { return self->SignInAndJoinOnce(); },
        // A sign-out stops the routine; a new sign-in starts another.
        [self] {
            // Tells whether to go on trying: the component must still exist, the routine must not
            // have been stopped, and the sign-in or the main channel must still be missing.
            return self && self->recovering.IsRunning() &&
                   !(self->isInitialized && self->IsChannelJoined(self->MainChannelName));
        });
}

// One attempt for KeepTrying, which learns of a failure from the exception. So whatever is not
// ready yet is thrown at once and not waited for.
Task<> MurmexLogin::SignInAndJoinOnce() {
    if (!SignIn().IsSignedIn() || !Chat().ServiceExists())
        throw std::runtime_error("The game is not signed in yet");
    if (isInitializing)
        throw std::runtime_error("The chat is signing in elsewhere");
    if (!isInitialized) {
        isInitializing = true;
        // `done` lives to the end of this block and lowers the flag on a throw as well. A flag
        // left up would keep callers of EnsureMurmexInitialized waiting in its loop.
        const Finally done([this] { isInitializing = false; });
        if (!Chat().IsSignedIn()) {
            co_await Chat().Initialize();
            isLoggingOut = false;
            co_await BQY::MurmexHelper::Login();
        }
        DebugLogs::Add(LogName, "VL: Murmex User Logged In Successfully");
        ListenToSignIn();
        isInitialized = true;
    }
    if (!IsChannelJoined(MainChannelName))
        co_await JoinChatChannel(MainChannelName);
    // JoinChatChannel returns normally even when the join failed, so the channel itself is asked,
    // and the throw makes the attempt count as failed.
    if (!IsChannelJoined(MainChannelName))
        throw std::runtime_error("The chat channel could not be joined");
}

void MurmexLogin::ListenToSignIn() {
    // Once per component: a later sign-in must not hear each notice twice.
    Chat().signedIn.Remove(this, &MurmexLogin::OnMurmexLoggedIn);
    Chat().signedOut.Remove(this, &MurmexLogin::OnMurmexLoggedOut);
    Chat().signedIn.Add(this, &MurmexLogin::OnMurmexLoggedIn);
    Chat().signedOut.Add(this, &MurmexLogin::OnMurmexLoggedOut);
}

Routine MurmexLogin::InitializeMurmex() {
    co_await Seconds(0.5);
    DebugLogs::Add(LogName, "VL: Starting Murmex initialization");
    if (!SignIn().IsSignedIn()) {
        DebugLogs::AddError(LogName, "VL: Cannot initialize Murmex - Authentication not ready");
        co_return;
    }
    const Task<> run = EnsureMurmexInitialized();
    co_await Watch(run, "VL: Waiting for Murmex initialization... Attempt {0}/{1}");
    std::string inner;
    if (!run.IsDone()) {
        // The run goes on in the background and may still sign in.
        DebugLogs::AddError(LogName, "VL: Murmex initialization timed out!");
    } else if (const auto failure = FailureOf(run, &inner)) {
        DebugLogs::AddError(LogName, "VL: Murmex initialization failed: {0}", *failure);
        if (!inner.empty())
            DebugLogs::AddError(LogName, "VL: Inner exception: {0}", inner);
    } else {
        DebugLogs::Add(LogName, "VL: Murmex initialization completed successfully");
    }
}

Routine MurmexLogin::JoinMainChannel() {
    DebugLogs::Add(LogName, "VL: Starting main channel join process");
    if (!isInitialized) {
        DebugLogs::AddError(LogName, "VL: Cannot join main channel - Murmex not initialized");
        co_return;
    }
    // `isInitialized` says that a sign-in once succeeded, not that it still holds, so the service
    // is asked too.
    if (!Chat().IsSignedIn()) {
        DebugLogs::AddError(LogName, "VL: Cannot join main channel - Not logged into Murmex");
        co_return;
    }
    const Task<> join = JoinChatChannel(MainChannelName);
    co_await Watch(join, "VL: Waiting for channel join... Attempt {0}/{1}");
    std::string inner;
    if (!join.IsDone())
        DebugLogs::AddError(LogName, "VL: Channel join timed out!");
    else if (const auto failure = FailureOf(join, &inner))
        DebugLogs::AddError(LogName, "VL: Channel join failed: {0}", *failure);
    else
        DebugLogs::Add(LogName, "VL: Channel join task completed - IsChannelJoined: {0}",
                       IsChannelJoined(MainChannelName));
}

// Lets callers that come together share one sign-in. The first raises `isInitializing` before its
// first co_await, and those that come meanwhile wait for the flag to fall: a message sent while
// Initialize signs in waits for that same run. It ends normally after a failure too, its own or
// the other run's, so `isInitialized` or the service must be asked afterwards.
Task<> MurmexLogin::EnsureMurmexInitialized() {
    if (isInitialized) {
        DebugLogs::Add(LogName, "VL: Murmex already initialized");
        co_return;
    }
    if (isInitializing) {
        while (isInitializing) {
            DebugLogs::Add(LogName, "VL: Already initializing Murmex, waiting...");
            co_await RealSeconds(0.1);
        }
        DebugLogs::Add(LogName, "VL: Completed Initialization Elsewhere");
        co_return;
    }
    isInitializing = true;
    const Finally done([this] { isInitializing = false; });
    std::exception_ptr failure;
    try {
        co_await InitializeAndSignIn();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LogFailure("VL: ", "VL: Fatal error during Murmex initialization: ", error);
        }
        isInitialized = false;
    }
}

/// Steps 4 to 8 of the sign-in: the service object, its initialisation and the sign-in, each failure passed on.
Task<> MurmexLogin::InitializeAndSignIn() {
    constexpr int MaxTries = 10;
    // Ten tries of 0.5 s give the service object about 5 s to appear. It is asked once more below,
    // so one that appears during the last wait still counts.
    for (int attempt = 1; attempt <= MaxTries && !Chat().ServiceExists(); ++attempt) {
        DebugLogs::Add(LogName, "VL: MurmexService.Instance is null, retrying... ({0}/{1})", attempt, MaxTries);
        co_await RealSeconds(0.5);
    }
    if (!Chat().ServiceExists()) {
        DebugLogs::AddError(LogName, "VL: MurmexService.Instance is still null after max retries.");
        throw std::runtime_error("MurmexService.Instance is null - Service may not be properly initialized");
    }
    if (Chat().IsSignedIn()) {
        DebugLogs::Add(LogName, "VL: Murmex already logged in");
        isInitialized = true;
        co_return;
    }

    DebugLogs::Add(LogName, "VL: Starting Murmex initialization");
    std::exception_ptr failure;
    try {
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry("Murmex.Initialize",
                                                                  [] { return Chat().Initialize(); });
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LogFailure("VL: ", "VL: Murmex SDK initialization failed: ", error);
            DebugLogs::AddError(LogName, "{0}",
                                "VL: Please check if:\n1. Project is linked in Services\n2. Murmex credentials are set "
                                "in Project Settings\n3. Authentication is initialized");
        }
        std::rethrow_exception(failure);
    }
    DebugLogs::Add(LogName, "VL: Murmex SDK Initialized");

    // Cleared before the login: from here on a lost sign-in is not Logout's doing, so
    // OnMurmexLoggedOut may ask for a rejoin and OnDisable leaves the channels again.
    isLoggingOut = false;
    DebugLogs::Add(LogName, "VL: Attempting Murmex login");
    try {
        co_await BQY::MurmexHelper::Login();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LogFailure("VL: ", "VL: Murmex login failed: ", error);
        }
        std::rethrow_exception(failure);
    }
    DebugLogs::Add(LogName, "VL: Murmex User Logged In Successfully");
    ListenToSignIn();
    isInitialized = true;
}

Routine MurmexLogin::WaitForAuthentication() {
    DebugLogs::Add(LogName, "VL: Starting authentication check");
    for (int attempt = 1; attempt <= MaxWaits && !SignIn().IsSignedIn(); ++attempt) {
        DebugLogs::Add(LogName, "VL: Waiting for authentication... Attempt {0}/{1}", attempt, MaxWaits);
        co_await Seconds(0.5);
    }
    if (SignIn().IsSignedIn())
        DebugLogs::Add(LogName, "VL: Authentication ready - Player ID: {0}", SignIn().PlayerId());
    else
        DebugLogs::AddError(LogName, "VL: Authentication timed out!");
}

// Channels.

Task<> MurmexLogin::JoinChatChannel(std::string channelName) {
    // This may sign in first. If that fails nothing is thrown, and the join below is tried all the
    // same, its own failure being logged at the end.
    co_await EnsureMurmexInitialized();
    std::exception_ptr failure;
    try {
        if (IsChannelJoined(channelName)) {
            DebugLogs::Add(LogName, "VL: Channel {0} already joined, triggering callbacks", channelName);
            // Repeats the notice and the buffered messages, so that a listener that came late gets
            // them without a second join at the service.
            ChannelJoined.Invoke(channelName);
            RefreshChatHistory(channelName);
            co_return;
        }
        DebugLogs::Add(LogName, "VL: Attempting to join Murmex channel: {0}", channelName);
        DebugLogs::Add(LogName, "VL: Current state - IsInitialized: {0}, IsLoggedIn: {1}", isInitialized,
                       Chat().ServiceExists() ? Format("{0}", Chat().IsSignedIn()) : std::string());
        co_await Chat().JoinGroupChannel(channelName);
        DebugLogs::Add(LogName, "VL: Joined Murmex Channel: {0}", channelName);
        // Entered only once the service has taken the join, so a failed one leaves no channel
        // behind. The count then shows the first channel: going from 0 to 1 subscribes, from 1 to
        // 2 does not, and OnChannelLeft unsubscribes at 0.
        channels.try_emplace(channelName);
        if (channels.size() == 1) {
            DebugLogs::Add(LogName, "VL: First channel join, subscribing to Murmex events");
            SubscribeToChannelEvents();
        }
        DebugLogs::Add(LogName, "VL: Murmex Channel Joined Event: {0}", channelName);
        ChannelJoined.Invoke(channelName);
        // Listeners hear of the channel first, then the history goes into its buffer, then the
        // whole buffer is replayed to them. A message that came live during the fetch is raised a
        // second time by the replay, so listeners must know it by its id.
        co_await LoadConversationHistory(channelName);
        RefreshChatHistory(channelName);
        DebugLogs::Add(LogName, "VL: Channel join complete - Channel count: {0}, IsChannelJoined: {1}", channels.size(),
                       IsChannelJoined(channelName));
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LogFailure("VL: ", Format("VL: Error joining channel {0}: ", channelName), error);
        }
    }
}

Task<> MurmexLogin::LoadConversationHistory(std::string channelName) {
    DebugLogs::Add(LogName, "VL: Loading conversation history for channel: {0}", channelName);
    std::exception_ptr failure;
    try {
        const std::vector<ChatServiceMessage> history = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            HistoryRetry, [channelName] { return Chat().FetchChannelHistory(channelName, HistoryCount); });
        DebugLogs::Add(LogName, "VL: Retrieved {0} messages from history", history.size());
        // Looked up after the fetch, not before: the channel can be left meanwhile, and an earlier
        // iterator would then point to an erased entry.
        const auto channel = channels.find(channelName);
        if (channel == channels.end()) {
            DebugLogs::AddError(LogName, "VL: Cannot load history - Channel {0} not found in channels dictionary",
                                channelName);
            co_return;
        }
        for (const ChatServiceMessage& message : history) {
            // The insert tells whether the id is new. With 7 already buffered live and a history
            // of 5, 6 and 7, only 5 and 6 are added.
            if (channel->second.MessageIds.insert(message.id).second)
                channel->second.Messages.push_back(message);
        }
        DebugLogs::Add(LogName, "VL: Added {0} messages to channel buffer", channel->second.Messages.size());
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LogFailure("VL: ", Format("VL: Error loading conversation history for channel {0}: ", channelName), error);
        }
    }
}

void MurmexLogin::RefreshChatHistory(const std::string& channelName) {
    if (!IsChannelJoined(channelName))
        return;
    // A copy, so that a handler which leaves the channel or brings in a message cannot disturb the
    // loop.
    const std::deque<ChatServiceMessage> buffer = GetMessageBuffer(channelName);
    for (const ChatServiceMessage& message : buffer)
        MessageReceived.Invoke(channelName, message);
}

std::deque<ChatServiceMessage> MurmexLogin::GetMessageBuffer(const std::string& channelName) const {
    const auto channel = channels.find(channelName);
    return channel == channels.end() ? std::deque<ChatServiceMessage>() : channel->second.Messages;
}

bool MurmexLogin::HasMessages(const std::string& channelName) const {
    const auto channel = channels.find(channelName);
    return channel != channels.end() && !channel->second.Messages.empty();
}

void MurmexLogin::OnChannelMessageReceived(const ChatServiceMessage& message) {
    DebugLogs::Add(LogName, "VL: Murmex Message received from {0} in channel {1}: {2}", message.senderDisplayName,
                   message.channelName, message.text);
    const auto channel = channels.find(message.channelName);
    if (channel == channels.end() || channel->second.MessageIds.contains(message.id))
        return;
    ChannelData& data = channel->second;
    data.Messages.push_back(message);
    data.MessageIds.insert(message.id);
    // The oldest message's id must be read before the message is popped. Both go together, or the
    // set of ids would keep growing while the buffer stays bounded.
    if (data.Messages.size() > MaxBufferedMessages) {
        data.MessageIds.erase(data.Messages.front().id);
        data.Messages.pop_front();
    }
    // The history gets the messages that arrive live; LoadConversationHistory does not add those
    // it fetches.
    ChatManager::Instance().AddMessage(message);
    MessageReceived.Invoke(message.channelName, message);
}

Task<bool> MurmexLogin::SendMessageToChannel(std::string channelName, std::string message) {
    co_await EnsureMurmexInitialized();
    const std::string masked = SwearWordFilter::Instance().ReplaceSwearWords(message);
    // The names are compared only while both services are signed in. For a player renamed from Fox
    // to Owl, SignedInName still gives Fox, so the chat signs out and in again as Owl before the
    // message goes out.
    if (Chat().IsSignedIn() && SignIn().IsSignedIn() && SignIn().PlayerName() != BQY::MurmexHelper::SignedInName()) {
        // The chat took the name at its sign-in: a rename, here or on another device, needs a new one.
        DebugLogs::Add(LogName, "VL: The player's name changed, signing in to the chat again");
        std::string failure;
        try {
            co_await BQY::MurmexHelper::Logout();
            co_await BQY::MurmexHelper::Login();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty())
            DebugLogs::AddWarning(LogName, "VL: Signing in again under the new name failed: {0}", failure);
        // The sign-out dropped the channels through OnMurmexLoggedOut. The sign-in notice may have
        // rejoined the main one already, so it is joined here only when still missing.
        if (Chat().IsSignedIn() && !IsChannelJoined(MainChannelName))
            co_await JoinChatChannel(MainChannelName);
    }
    if (!Chat().IsSignedIn()) {
        DebugLogs::AddError(LogName, "VL: Cannot send message, user is not logged into Murmex");
        co_return false;
    }
    if (!IsChannelJoined(channelName)) {
        DebugLogs::AddWarning(LogName, "VL: Cannot send message, user is not in the specified Murmex channel");
        // A failed join is not thrown, so the send below is tried either way and its own result
        // decides what is returned.
        co_await JoinChatChannel(channelName);
        DebugLogs::Add(LogName, "VL: F Joined channel: {0}", channelName);
    }
    std::string failure;
    try {
        co_await Chat().SendChannelTextMessage(channelName, masked);
        DebugLogs::Add(LogName, "VL: Murmex Message sent: {0}", masked);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty())
        co_return true;
    DebugLogs::AddError(LogName, "VL: Error sending message: {0}", failure);
    // The reason is told by the text of the failure. A message that is too long raises the event
    // and returns false; other failures only return false.
    if (failure.find(Services::TextChat::TooLong) != std::string::npos)
        MessageTooLong.Invoke();
    co_return false;
}

Task<> MurmexLogin::LeaveChatChannel(std::string channelName) {
    co_await EnsureMurmexInitialized();
    if (!IsChannelJoined(channelName))
        co_return;
    const auto wait = std::make_shared<CompletionSource<>>();
    // Stored before the leave is asked for: a notice that came during LeaveChannel would otherwise
    // find nothing to complete, and the wait would last its full 5 s.
    leaveChannelCompletionSource = wait;
    DebugLogs::Add(LogName, "VL: Attempting to leave Murmex channel: {0}", channelName);
    std::string failure;
    try {
        co_await Chat().LeaveChannel(channelName);
        // The notice may never come from a service that went away: the wait ends after 5 s.
        co_await EndsWithin(wait->GetTask(), 5);
        DebugLogs::Add(LogName, "VL: Left Murmex Channel: {0}", channelName);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        DebugLogs::AddError(LogName, "VL: Error leaving channel {0}: {1}", channelName, failure);
}

Task<> MurmexLogin::LeaveAllChannels() {
    std::vector<std::string> names;
    for (const auto& [name, data] : channels)
        names.push_back(name);
    // One at a time, since there is a single completion source and a second leave would take the
    // first one's place in it.
    for (const std::string& name : names)
        co_await LeaveChatChannel(name);
}

void MurmexLogin::OnChannelLeft(const std::string& channelName) {
    DebugLogs::Add(LogName, "VL: Murmex Channel Left Event: {0}", channelName);
    channels.erase(channelName);
    ChannelLeft.Invoke(channelName);
    if (channels.empty())
        UnsubscribeFromChannelEvents();
    // The field is emptied before Complete, because what runs on completion may already store the
    // source of the next leave, as LeaveAllChannels does. When no leave is waiting there is
    // nothing to complete.
    if (leaveChannelCompletionSource)
        std::exchange(leaveChannelCompletionSource, nullptr)->Complete();
}

void MurmexLogin::SubscribeToChannelEvents() {
    if (std::exchange(channelEventsSubscribed, true))
        return;
    Chat().channelMessageReceived.Add(this, &MurmexLogin::OnChannelMessageReceived);
    Chat().channelLeft.Add(this, &MurmexLogin::OnChannelLeft);
}

void MurmexLogin::UnsubscribeFromChannelEvents() {
    channelEventsSubscribed = false;
    Chat().channelMessageReceived.Remove(this, &MurmexLogin::OnChannelMessageReceived);
    Chat().channelLeft.Remove(this, &MurmexLogin::OnChannelLeft);
}

// Signing out.

void MurmexLogin::OnMurmexLoggedIn() {
    DebugLogs::Add(LogName, "VL: Murmex Logged In Event");
    // A sign-out and sign-in from elsewhere (a rename) would otherwise leave the player outside the channel until
    // the next send.
    if (std::exchange(rejoinMainChannel, false) && isInitialized && !IsChannelJoined(MainChannelName))
        JoinChatChannel(MainChannelName);
}

void MurmexLogin::OnMurmexLoggedOut() {
    DebugLogs::Add(LogName, "VL: Murmex Logged Out Event");
    // True only for a sign-out that Logout did not start. A rename finds the chat initialised and
    // `isLoggingOut` down, which gives true; Logout raises that flag before it signs out, which
    // gives false.
    rejoinMainChannel = isInitialized && !isLoggingOut;
    std::vector<std::string> names;
    for (const auto& [name, data] : channels)
        names.push_back(name);
    // Each channel goes through OnChannelLeft, so listeners hear of it and a waiting leave ends.
    for (const std::string& name : names)
        OnChannelLeft(name);
}

Task<> MurmexLogin::Logout() {
    // Raised before the notices of the sign-out can arrive, and kept up until the next sign-in
    // lowers it. The recovery is stopped next, or it would sign the player in again.
    isLoggingOut = true;
    recovering.Stop();
    if (!Chat().IsSignedIn())
        co_return;
    // `isInitialized` must stay true until the channels are left, as LeaveChatChannel would
    // otherwise begin a new sign-in through EnsureMurmexInitialized.
    co_await LeaveAllChannels();
    co_await BQY::MurmexHelper::Logout();
    isInitialized = false;
    DebugLogs::Add(LogName, "VL: Logged out of Murmex");
}

// Starts the sign-out and returns without waiting for its end, as OnSessionRestart does.
void MurmexLogin::OnPlayerGoingToReset() {
    DebugLogs::Add(LogName, "VL: OnPlayerGoingToReset");
    Logout();
}

void MurmexLogin::OnSessionRestart() {
    DebugLogs::Add(LogName, "VL: OnSessionRestart");
    Logout();
}

// The history.

void ChatManager::AddMessage(ChatServiceMessage message) {
    // Each call adds one line and drops at most one, the oldest: with a limit of 3, the lines a,
    // b, c and a new d leave b, c, d.
    ChatHistory.push_back(std::move(message));
    if (ChatHistory.size() > maxHistory)
        ChatHistory.erase(ChatHistory.begin());
}

// Signing in.

namespace BQY {

Task<> MurmexHelper::Login() {
    DebugLogs::Add(LogName, "VH: Starting Murmex login process");
    std::exception_ptr failure;
    try {
        if (!SignIn().IsSignedIn()) {
            DebugLogs::AddError(LogName, "VH: Cannot login to Murmex - Authentication service not signed in");
            throw std::runtime_error("Authentication service must be signed in before Murmex login");
        }
        const std::string displayName = SignIn().PlayerName();
        DebugLogs::Add(LogName, "VH: Attempting login with display name: {0}", displayName);
        // The name is read once and captured by value, so each try signs in under the same one
        // even if the player is renamed in between.
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry(LoginRetry,
                                                                  [displayName] { return Chat().SignIn(displayName); });
        // Kept only after the sign-in succeeded. SendMessageToChannel compares it with the current
        // name, and a name stored earlier would hide a rename that the chat never took.
        signedInName = displayName;
        DebugLogs::Add(LogName, "VH: Murmex login successful");
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        LogFailure("VH: ", "VH: Murmex login failed: ", error);
    }
    std::rethrow_exception(failure);
}

// Leaves `signedInName` as it was, since that name is compared only while the chat is signed in. A
// failure is logged and then thrown to the caller, so a rename skips its Login.
Task<> MurmexHelper::Logout() {
    DebugLogs::Add(LogName, "VH: Starting Murmex logout process");
    std::exception_ptr failure;
    try {
        co_await Chat().SignOut();
        DebugLogs::Add(LogName, "VH: Murmex logout successful");
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        LogFailure("VH: ", "VH: Error during Murmex logout: ", error);
    }
    std::rethrow_exception(failure);
}

} // namespace BQY
} // namespace Tarv
