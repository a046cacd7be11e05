/*
 * Runs the global chat window and its one-line belt form. Messages from the stored history and
 * from live events go through Queue, which drops ids already listed, and Update turns the queue
 * into rows and loads other players' avatars later in batches. Enabling starts one of two
 * routines, which wait for the chat login, subscribe to its events and fill the list; disabling
 * unsubscribes and drops the pending work. Sending waits for the same login, and a refused message
 * starts the watch that lets Update show the down notice. Since a window can close during any
 * wait, routines look again at whether it is active before they go on.
 */
#include "game/social/chat_ui.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_input.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/core/localized_string.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/service_retry_handler.h"
#include "game/social/avatar_manager.h"
#include "game/social/friends_service.h"
#include "game/social/popup_source_tracker.h"
#include "game/social/service_failure.h"
#include "game/social/swear_word_filter.h"
#include "services/cloud/chat.h"

#include <regex>

namespace Tarv {

REGISTER_COMPONENT(ChatUI);
REGISTER_CALLABLE(ChatUI, SendMessage);
REGISTER_CALLABLE(ChatUI, UpdateScrollView);
REGISTER_CALLABLE(ChatUI, CloseTooBigMessagePanel);
REGISTER_COMPONENT(ChatMessageAdaptor);
REGISTER_CALLABLE(ChatMessageAdaptor, OnMoreInfoButtonPressed);
REGISTER_COMPONENT(PreloadChatInitializer);
REGISTER_COMPONENT(ChatBeltToggle);

namespace {

// With the half-second pause between tries, ten tries make a wait of about five seconds at the
// longest.
constexpr int ReadyTries = 10;

// Counts without decoding: continuation bytes (10xxxxxx) are skipped and each lead byte adds its
// character's units. "é" is C3 A9 and gives 1; an emoji such as F0 9F 98 80 gives 2; an empty
// string gives 0. The input is taken to be valid UTF-8.
int Utf16Length(const std::string& utf8) {
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // Beyond the first plane a character takes two units.
    }
    return units;
}

// Exists comes first, so Instance is not asked for while there is no login object.
bool ChatIsReady() {
    return MurmexLogin::Exists() && MurmexLogin::Instance()->IsInitialized();
}

// The fallback name lets callers such as WatchReach ask without testing Exists themselves. The
// result is a copy, so it stays valid across a wait.
std::string MainChannel() {
    return MurmexLogin::Exists() ? MurmexLogin::Instance()->MainChannelName : "GlobalChat";
}

} // namespace

// Activation.

bool ChatUI::IsActiveUI() const {
    // The flag follows OnEnable and OnDisable, and the scene object is asked as well because the
    // flag starts out true, before the first OnEnable.
    return _isActive && sceneObject && sceneObject->IsActive();
}

void ChatUI::OnEnable() {
    _isActive = true;
    DebugLogs::Add(LogName, "OnEnable called");
    DebugLogs::Add(LogName, "Current ChatManager history count: {0}", ChatManager::Instance().ChatHistory.size());
    if (sendButton) {
        sendButton->onClick.Add(this, &ChatUI::OnSendClicked);
        DebugLogs::Add(LogName, "Send button listener added");
    } else if (!isBeltChat) {
        // The belt only shows the newest line: it has no box to send from.
        DebugLogs::AddError(LogName, "Send button is null");
    }
    // The first showing puts up the loading text and joins the channel if need be; later ones only
    // subscribe again and rebuild the rows.
    StartRoutine(isInitialized ? Reactivation() : FirstActivation());
    // The window may open on an outage that began after the chat signed in, which its lines alone would hide.
    if (!isBeltChat && ChatIsReady())
        reaching = StartRoutine(WatchReach());
}

Routine ChatUI::FirstActivation() {
    // Set before any wait, so a second OnEnable takes the Reactivation path even if this routine
    // has not finished.
    isInitialized = true;
    ServiceRetryHandler::Instance().RegisterStandardPolicy("CloudSave.LoadPlayerAvatar",
                                                           ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
    DebugLogs::Add(LogName, "ChatUI enabled, showing loading text");
    ShowLoadingText();
    if (!MurmexLogin::Exists()) {
        DebugLogs::AddError(LogName, "MurmexLogin instance not found!");
        co_return;
    }
    std::string failure;
    try {
        co_await InitializeChatUIAsync();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        DebugLogs::AddError(LogName, "Error during ChatUI OnEnable: {0}", failure);
}

Routine ChatUI::Reactivation() {
    DebugLogs::Add(LogName, "ChatUI already initialized; repopulating chat history.");
    DebugLogs::Add(LogName, "History count before repopulating: {0}", ChatManager::Instance().ChatHistory.size());
    std::string failure;
    try {
        co_await ReinitializeChatUIAsync();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        DebugLogs::AddError(LogName, "Error during ChatUI re-initialization: {0}", failure);
}

// Returns nothing about the outcome: it ends when the chat is ready, when the window closes or
// when the tries run out. Callers therefore have to test the state themselves afterwards.
Routine ChatUI::EnsureMurmexLoginReady() {
    for (int attempt = 1; attempt <= ReadyTries && !ChatIsReady() && IsActiveUI(); ++attempt) {
        DebugLogs::AddWarning(LogName, "Waiting for MurmexLogin to initialize... ({0}/{1})", attempt, ReadyTries);
        // Real time: the chat's sign-in goes on while a popup holds the game clock.
        co_await RealSeconds(0.5);
    }
    if (IsActiveUI() && !ChatIsReady())
        DebugLogs::AddError(LogName, "MurmexLogin failed to initialize.");
}

Routine ChatUI::InitializeChatUIAsync() {
    DebugLogs::Add(LogName, "Starting InitializeChatUIAsync");
    co_await EnsureMurmexLoginReady();
    // The wait may have lasted seconds, in which the window can close or the login object go away,
    // so both are tested before Instance is used.
    if (!IsActiveUI() || !MurmexLogin::Exists()) {
        DebugLogs::AddError(LogName, "UI no longer active after EnsureMurmexLoginReady");
        co_return;
    }
    DebugLogs::Add(LogName, "Murmex login is ready, subscribing to events");
    // Subscribing comes before the join below, so that the joined event it raises finds this
    // window listening.
    SubscribeToChat();
    const Ref<MurmexLogin> chat = MurmexLogin::Instance();
    // When the channel was joined earlier, for instance while another chat view was open, this
    // window has no join of its own to wait for. The handler is called directly so that the
    // loading text still goes away.
    if (chat->IsChannelJoined(chat->MainChannelName)) {
        DebugLogs::Add(LogName, "Already in chat channel, calling OnChannelJoined manually");
        OnChannelJoined(chat->MainChannelName);
    } else {
        DebugLogs::Add(LogName, "Not in channel yet, joining now");
        co_await chat->JoinChatChannel(chat->MainChannelName);
    }
    if (!MurmexLogin::Exists())
        co_return;
    DebugLogs::Add(LogName, "Murmex message buffer count: {0}", chat->GetMessageBuffer(chat->MainChannelName).size());
    DebugLogs::Add(LogName, "Populating chat from history");
    PopulateChatFromHistory();
}

Routine ChatUI::ReinitializeChatUIAsync() {
    DebugLogs::Add(LogName, "Starting ReinitializeChatUIAsync");
    co_await EnsureMurmexLoginReady();
    if (!IsActiveUI() || !MurmexLogin::Exists()) {
        DebugLogs::AddError(LogName, "UI no longer active after EnsureMurmexLoginReady");
        co_return;
    }
    DebugLogs::Add(LogName, "Murmex login is ready, re-subscribing to events");
    SubscribeToChat();
    RemoveAllRows();
    PopulateChatFromHistory();
}

// Queued messages can be dropped here because Reactivation rebuilds the list from ChatHistory. The
// avatar requests go too, as the new rows ask for their own.
void ChatUI::OnDisable() {
    _isActive = false;
    UnsubscribeFromChat();
    if (sendButton)
        sendButton->onClick.RemoveAll();
    messageQueue.clear();
    pendingAvatarUpdates.clear();
}

void ChatUI::SubscribeToChat() {
    UnsubscribeFromChat(); // Each handler once, however often the window is shown.
    const Ref<MurmexLogin> chat = MurmexLogin::Instance();
    chat->ChannelJoined.Add(this, &ChatUI::OnChannelJoined);
    chat->ChannelLeft.Add(this, &ChatUI::OnChannelLeft);
    chat->MessageReceived.Add(this, &ChatUI::OnMessageReceived);
    chat->MessageTooLong.Add(this, &ChatUI::OnMessageTooLong);
}

// Harmless when nothing is subscribed, which SubscribeToChat relies on. With no login object there
// is nothing to detach from.
void ChatUI::UnsubscribeFromChat() {
    if (!MurmexLogin::Exists())
        return;
    const Ref<MurmexLogin> chat = MurmexLogin::Instance();
    chat->ChannelJoined.RemoveAll(this);
    chat->ChannelLeft.RemoveAll(this);
    chat->MessageReceived.RemoveAll(this);
    chat->MessageTooLong.RemoveAll(this);
}

// Probes the chat by fetching a single message of the main channel; no failure text means it
// answered. The loop ends at the first answer or once the window is inactive. Log lines are
// written only on a change: three failed looks followed by a good one give one warning and one
// "answers again".
Routine ChatUI::WatchReach() {
    // The component can be destroyed while a request or a pause is running. Members are reached
    // through this handle, and only after it has been tested following each wait.
    const Ref<ChatUI> self = this;
    for (;;) {
        const std::optional<std::string> failure =
            co_await FailureToAnswer([] { return Services::Chat().FetchChannelHistory(MainChannel(), 1); });
        if (!self)
            co_return;
        const bool reached = !failure;
        if (failure && !self->unreachable)
            DebugLogs::AddWarning(LogName, "The chat cannot be reached: {0}", *failure);
        if (self->unreachable && reached)
            DebugLogs::Add(LogName, "The chat answers again");
        // Stored before the active test below, so the flag holds the latest result even if the
        // window was closed meanwhile.
        self->unreachable = !reached;
        if (reached || !self->IsActiveUI())
            co_return;
        // Real time: the window holds the game's clock.
        co_await RealSeconds(ReachSeconds);
        if (!self || !self->IsActiveUI())
            co_return;
    }
}

// The list.

void ChatUI::PopulateChatFromHistory() {
    std::vector<ChatServiceMessage>& history = ChatManager::Instance().ChatHistory;
    const std::deque<ChatServiceMessage> buffer = MurmexLogin::Instance()->GetMessageBuffer(MainChannel());
    DebugLogs::Add(LogName, "Populating chat from history. ChatManager: {0}, Murmex buffer: {1}", history.size(),
                   buffer.size());
    RemoveAllRows();
    // The stored history wins, and the channel buffer is used only when that history is empty.
    // With 5 stored and 8 buffered messages, the 5 are queued; with none stored, all 8 are added
    // to the history and queued, so the next filling finds them there.
    if (history.empty() && !buffer.empty()) {
        for (const ChatServiceMessage& message : buffer) {
            ChatManager::Instance().AddMessage(message);
            Queue(message);
        }
        return;
    }
    const std::vector<ChatServiceMessage> copy = history;
    for (const ChatServiceMessage& message : copy)
        Queue(message);
}

void ChatUI::RemoveAllRows() {
    if (viewPort) {
        // At once: the trimming counts the rows within this frame.
        for (const Ref<Transform>& row : viewPort->Children())
            DestroyImmediate(row->sceneObject);
    }
    messageQueue.clear();
    // The ids have to go together with the rows. If they stayed, Queue would take the same
    // messages for listed ones and the refill would leave the window empty.
    listedMessageIds.clear();
    listedOrder.clear();
}

void ChatUI::Queue(const ChatServiceMessage& message) {
    // Only messages with an id can be recognised as repeats; one without an id is queued every
    // time. The insert reports false for an id already in the set, which ends the call.
    if (!message.id.empty()) {
        if (!listedMessageIds.insert(message.id).second)
            return;
        listedOrder.push_back(message.id);
        // The set and the deque hold the same ids and must change together. One id is added per
        // call, so removing the oldest one is enough to get back to the limit.
        if (listedOrder.size() > ListedIdsKept) {
            listedMessageIds.erase(listedOrder.front());
            listedOrder.pop_front();
        }
    }
    messageQueue.push_back(message);
}

void ChatUI::Update() {
    if (!IsActiveUI())
        return;
    // Either sign is enough: the login is recovering by its own account, or the last look by
    // WatchReach failed.
    const bool down = MurmexLogin::Exists() && (MurmexLogin::Instance()->IsRecovering() || unreachable);
    // Acts only when the notice differs from the wanted state, so SetActive is not called every
    // frame. The history text gets the opposite state, so the two do not overlap.
    if (chatDownNotice && chatDownNotice->IsActiveSelf() != down) {
        chatDownNotice->SetActive(down);
        if (chatHistoryText)
            chatHistoryText->sceneObject->SetActive(!down);
    }
    // Rows are added in one go until one needs an avatar load, and the rest wait for the interval.
    // With five queued messages of which the third needs a load, three rows appear in this frame
    // and the other two at least 0.1 seconds later.
    if (!messageQueue.empty() && Time::Now() - lastMessageProcessTime >= messageProcessInterval) {
        while (!messageQueue.empty()) {
            lastMessageProcessTime = Time::Now();
            // Copied before the pop, because a reference to the front element would dangle after
            // it.
            const ChatServiceMessage message = messageQueue.front();
            messageQueue.pop_front();
            const bool startedLoad = AppendChatMessage(message);
            if (isBeltChat)
                RefreshBeltText();
            if (startedLoad)
                break;
        }
    }
    if (!pendingAvatarUpdates.empty() && Time::Now() - lastAvatarUpdateTime >= avatarUpdateInterval)
        ProcessPendingAvatarUpdates();
}

// Adds one row and tells Update whether an avatar has to be loaded for it, which is what paces the
// queue. A missing label or image on the prefab only skips that part of the row.
bool ChatUI::AppendChatMessage(const ChatServiceMessage& message) {
    if (!IsActiveUI()) {
        DebugLogs::AddError(LogName, "Cannot append message - UI is not active!");
        return false;
    }
    if (!viewPort) {
        DebugLogs::AddError(LogName, "viewPort is null, cannot append message");
        return false;
    }
    ClearLoadingText();
    const std::string ownId = PlayerAccountData::Instance().PlayerId();
    const bool own = message.senderPlayerId == ownId;
    const Ref<SceneObject> row = Instantiate(own ? messagePrefab2 : messagePrefab, viewPort);
    const Ref<ChatMessageAdaptor> adaptor = row->GetComponent<ChatMessageAdaptor>();
    AvatarManager& avatars = AvatarManager::Instance();
    bool startedLoad = false;
    if (adaptor) {
        if (adaptor->Avatar)
            adaptor->Avatar->sprite = defaultAvatar;
        if (!own) {
            // A load for another player is only noted here and done by
            // ProcessPendingAvatarUpdates. The set holds each sender once, so ten new rows from
            // one player make one entry. Until then the row shows the default avatar set above.
            if (avatars.WouldNeedAsyncLoad(message.senderPlayerId)) {
                pendingAvatarUpdates.insert(message.senderPlayerId);
                startedLoad = true;
            } else if (adaptor->Avatar) {
                avatars.LoadAvatarForImage(message.senderPlayerId, adaptor->Avatar, defaultAvatar);
            }
        } else if (adaptor->Avatar) {
            startedLoad = avatars.LoadAvatarForImage(ownId, adaptor->Avatar, defaultAvatar);
        }
        adaptor->senderplayerid = message.senderPlayerId;
        // Filtering touches the label only; the message in the history keeps its text as received.
        if (adaptor->messageText)
            adaptor->messageText->SetText(SwearWordFilter::Instance().ReplaceSwearWords(message.text));
        if (adaptor->nameText) {
            // A player who has not chosen a name reads as everywhere else: "You" on their own rows.
            const std::string name = !message.senderDisplayName.empty() ? message.senderDisplayName
                                     : own ? SerializableLocalizedString::GetStringFromStringKey("friends_you")
                                           : std::string(FriendsRequestsService::UnknownPlayer);
            adaptor->nameText->SetText(name);
        }
    }
    // Removes from the front, where the oldest row stands: with the default length of 15, a
    // sixteenth row pushes out the first. The max treats a negative length as 0, since otherwise
    // the loop would ask an empty list for a child. Destroying at once matters as well, because
    // the loop ends only when ChildCount really falls.
    while (viewPort->ChildCount() > std::max(chatHistoryLength, 0))
        DestroyImmediate(viewPort->GetChild(0)->sceneObject);
    StartRoutine(ScrollToBottom());
    return startedLoad;
}

void ChatUI::ProcessPendingAvatarUpdates() {
    lastAvatarUpdateTime = Time::Now();
    // Takes the whole set and leaves an empty one, so a sender noted from now on belongs to the
    // next batch.
    const std::set<std::string> senders = std::exchange(pendingAvatarUpdates, {});
    if (!viewPort)
        return;
    // Goes through the rows rather than the senders, so every row of a sender gets the picture,
    // and a sender whose rows were trimmed meanwhile costs nothing.
    for (const Ref<Transform>& child : viewPort->Children()) {
        const Ref<ChatMessageAdaptor> row = child->sceneObject->GetComponent<ChatMessageAdaptor>();
        if (row && row->Avatar && senders.contains(row->senderplayerid))
            AvatarManager::Instance().LoadAvatarForImage(row->senderplayerid, row->Avatar, defaultAvatar);
    }
}

void ChatUI::UpdateScrollView() {
    StartRoutine(ScrollToBottom());
}

// The order matters: the wait lets this frame's rows arrive, the flush works out the new content
// height, and only then does position 0 mean the bottom of the full list. The horizontal position
// is kept.
Routine ChatUI::ScrollToBottom() {
    co_await EndOfFrame();
    Layout::Flush();
    if (scrollView)
        scrollView->SetNormalizedPosition({scrollView->NormalizedPosition().x, 0});
}

// The loading text and the belt.

void ChatUI::ShowLoadingText() {
    if (!chatHistoryText) {
        DebugLogs::AddError(LogName, "Cannot show loading text - chatHistoryText is null!");
        return;
    }
    chatHistoryText->SetText(loadingChatTextMessage);
    DebugLogs::Add(LogName, "Loading text shown: {0}", loadingChatTextMessage);
}

// Called for every appended row as well as on joining, so the loading text ends with whichever
// comes first.
void ChatUI::ClearLoadingText() {
    if (!chatHistoryText) {
        DebugLogs::AddError(LogName, "Cannot clear loading text - chatHistoryText is null!");
        return;
    }
    chatHistoryText->SetText("");
    DebugLogs::Add(LogName, "Loading text cleared successfully");
}

void ChatUI::RefreshBeltText() {
    if (!IsActiveUI() || !beltChat || !isBeltChat || !MurmexLogin::Exists())
        return;
    // Emptied first, so the belt does not keep an old line when the buffer has none. The new text
    // is the newest one in the channel buffer, which may be later than the row just added.
    beltChat->SetText("");
    const std::deque<ChatServiceMessage> buffer = MurmexLogin::Instance()->GetMessageBuffer(MainChannel());
    if (buffer.empty())
        return;
    DebugLogs::Add(LogName, "Last message is: {0}", buffer.back().text);
    // The lazy match stops at the nearest ">", so "<b>Hi</b>" becomes "Hi"; a greedy one would
    // remove the whole line. Static, so the pattern is compiled once.
    static const std::regex Markup("<.*?>");
    beltChat->SetText(std::regex_replace(buffer.back().text, Markup, ""));
}

// Sending.

void ChatUI::OnSendClicked() {
    SendMessage();
}

void ChatUI::CloseTooBigMessagePanel() {
    if (tooBigMessagePanel)
        tooBigMessagePanel->SetActive(false);
}

Task<> ChatUI::SendMessage() {
    if (!IsActiveUI())
        co_return;
    DebugLogs::Add(LogName, "SendMessage called");
    const std::string typed = messageInputField ? messageInputField->Text() : "";
    if (typed.empty()) {
        DebugLogs::Add(LogName, "Message input field is empty");
        co_return;
    }
    // With the default limit of 30, a text of 30 units goes on and one of 31 opens the panel. The
    // text stays in the box for the player to shorten.
    if (Utf16Length(typed) > characterCountLimit) {
        if (tooBigMessagePanel)
            tooBigMessagePanel->SetActive(true);
        co_return;
    }
    // One send at a time: a second tap meanwhile would post the same text twice.
    if (std::exchange(sending, true))
        co_return;
    const Ref<ChatUI> self = this;
    // Clears the flag on every way out of the function, early returns and exceptions included; a
    // flag left set would block all later sends. The handle is captured by value because the
    // window may be gone by then.
    const Finally done([self] {
        if (self)
            self->sending = false;
    });
    DebugLogs::Add(LogName, "Sending message: {0}", typed);
    co_await StartRoutine(EnsureMurmexLoginReady());
    if (!self || !self->IsActiveUI())
        co_return;
    if (!ChatIsReady()) {
        DebugLogs::AddError(LogName, "MurmexLogin is not initialized or is null");
        co_return;
    }
    // Read again because the wait above can take seconds in which the player may go on typing;
    // what stands in the box now is what is sent.
    const std::string text = self->messageInputField ? self->messageInputField->Text() : typed;
    const bool accepted = co_await MurmexLogin::Instance()->SendMessageToChannel(MainChannel(), text);
    if (!self)
        co_return;
    if (!accepted) {
        // The text stays for another try; one the service refused as too long was emptied by its notice.
        DebugLogs::AddError(LogName, "Message not sent: {0}", text);
        // A chat that cannot be reached says so, and keeps looking until it answers again.
        if (!self->reaching.IsRunning())
            self->reaching = self->StartRoutine(self->WatchReach());
        co_return;
    }
    if (self->messageInputField)
        self->messageInputField->SetText("");
    DebugLogs::Add(LogName, "Message sent");
}

// Cuts up to the first "}" and trims the rest: "{abc} hi" gives "hi", and "{a}{b} x" gives "{b}
// x". Text that does not start with "{", or has no "}", comes back unchanged.
void ChatUI::DecodeMessage(const std::string& messageSource, std::string& messageOutput) {
    messageOutput = messageSource;
    if (messageSource.empty() || messageSource.front() != '{')
        return;
    const size_t end = messageSource.find('}');
    if (end != std::string::npos)
        messageOutput = Trim(messageSource.substr(end + 1));
}

// Events.

void ChatUI::OnChannelJoined(const std::string& channelName) {
    if (!IsActiveUI()) {
        DebugLogs::AddError(LogName, "OnChannelJoined called but UI is not active!");
        return;
    }
    DebugLogs::Add(LogName, "OnChannelJoined called for channel: {0}", channelName);
    if (!chatHistoryText)
        DebugLogs::AddError(LogName, "chatHistoryText is null in OnChannelJoined!");
    ClearLoadingText();
    DebugLogs::Add(LogName, "Loading text cleared");
    RefreshBeltText();
}

void ChatUI::OnChannelLeft(const std::string& channelName) {
    if (IsActiveUI())
        DebugLogs::Add(LogName, "Left channel: {0}", channelName);
}

void ChatUI::OnMessageReceived(const std::string& channelName, const ChatServiceMessage& message) {
    if (!IsActiveUI()) {
        DebugLogs::AddError(LogName, "Message received but UI is not active!");
        return;
    }
    if (channelName != MainChannel())
        return;
    std::vector<ChatServiceMessage>& history = ChatManager::Instance().ChatHistory;
    // Compares text, sender and name, not the id, and decides only whether the history takes the
    // message. Queue is called in both cases and judges by id: a second "hi" from the same player
    // under a new id gets its own row but no second history entry.
    const bool held = std::ranges::any_of(history, [&](const ChatServiceMessage& kept) {
        return kept.text == message.text && kept.senderPlayerId == message.senderPlayerId &&
               kept.senderDisplayName == message.senderDisplayName;
    });
    if (held)
        DebugLogs::AddWarning(LogName, "Skipping duplicate message");
    else
        ChatManager::Instance().AddMessage(message);
    Queue(message);
}

void ChatUI::OnMessageTooLong() {
    if (!IsActiveUI())
        return;
    DebugLogs::AddError(LogName, "Message Too Long");
    if (messageInputField)
        messageInputField->SetText("");
}

// The belt's switch.

void ChatBeltToggle::Update() {
    // An empty belt would be a frame with nothing in it: it waits for the channel's first line.
    // Asked every frame: the channel's name is read where it is kept rather than copied.
    const bool inChannel =
        MurmexLogin::Exists() && MurmexLogin::Instance()->HasMessages(MurmexLogin::Instance()->MainChannelName);
    // Switches only on a difference, so the belt is not set again in every frame.
    if (belt && belt->IsActiveSelf() != inChannel)
        belt->SetActive(inChannel);
}

// A row.

void ChatMessageAdaptor::OnMoreInfoButtonPressed() {
    try {
        // The sender's id is stored before the menu event goes out, so that it is already in place
        // when the profile opens. An exception in any of these steps ends in the log and not in
        // the button's caller.
        PersistentData::Instance().Set(SelectedPlayerKey, senderplayerid);
        if (Avatar)
            PopupSourceTracker::SetSourceAvatar(Avatar->sceneObject->GetComponent<RectTransform>());
        PrefabStateMachineManager::Instance().SendMenuEvent("OtherPlayerProfileViewPopup", "Chat", "PlayerProfile",
                                                            true);
        Log::Info("Opening player profile for player: {0}", senderplayerid);
    } catch (const std::exception& error) {
        Log::Error("Error opening player profile: {0}", error);
    }
}

} // namespace Tarv
