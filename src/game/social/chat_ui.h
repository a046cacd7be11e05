#pragma once

#include "game/social/murmex_login.h"

#include <deque>
#include <set>

namespace Engine {
class Button;
class Image;
class Label;
class ScrollView;
class TextInput;
} // namespace Engine

namespace Tarv {

/// One row of the chat window: who wrote it and what, and a button that opens the sender's profile.
class ChatMessageAdaptor : public Component {
public:
    FIELDS(Avatar, nameText, messageText, senderplayerid)

    static constexpr const char* SelectedPlayerKey = "SELECTED_LEADERBOARD_PLAYER";

    void OnMoreInfoButtonPressed();

    Ref<Image> Avatar;
    Ref<Label> nameText;
    Ref<Label> messageText;
    std::string senderplayerid;
};

/// The window of the global chat: the history and live messages as rows (the player's own in their own style), a
/// loading text until the channel is ready, and a text box whose send button posts through `MurmexLogin`. In belt
/// mode it shows only the newest message, on one line.
class ChatUI : public Component {
public:
    FIELDS(messageInputField, sendButton, chatHistoryText, scrollView, viewPort, beltChat, tooBigMessagePanel,
           chatHistoryLength, characterCountLimit, loadingChatTextMessage, chatDownNotice, isBeltChat, messagePrefab,
           messagePrefab2, defaultAvatar)

    static constexpr const char* LogName = "Chat";

    Task<> SendMessage();
    void UpdateScrollView();
    /// The text of a message, without a leading "{...}" block.
    static void DecodeMessage(const std::string& messageSource, std::string& messageOutput);
    bool IsActiveUI() const;
    /// Hides the panel that says a message is too long.
    void CloseTooBigMessagePanel();

    Ref<TextInput> messageInputField;
    Ref<Button> sendButton;
    Ref<Label> chatHistoryText;
    Ref<ScrollView> scrollView;
    Ref<Transform> viewPort;
    Ref<Label> beltChat;
    Ref<SceneObject> tooBigMessagePanel;
    int chatHistoryLength = 15;
    int characterCountLimit = 30; ///< In UTF-16 code units.
    std::string loadingChatTextMessage = "Loading chat history...";
    /// Shown over the history while the chat cannot be reached and is tried again.
    Ref<SceneObject> chatDownNotice;
    bool isBeltChat = false;
    Ref<Template> messagePrefab;  ///< Other players' messages.
    Ref<Template> messagePrefab2; ///< The player's own.
    Ref<Sprite> defaultAvatar;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Routine FirstActivation();
    Routine Reactivation();
    Routine EnsureMurmexLoginReady();
    Routine InitializeChatUIAsync();
    Routine ReinitializeChatUIAsync();
    Routine ScrollToBottom();
    /// Looks whether the chat answers, and while it does not, shows the down notice and looks again every
    /// `ReachSeconds` until it does.
    Routine WatchReach();
    void SubscribeToChat();
    void UnsubscribeFromChat();
    void PopulateChatFromHistory();
    void RemoveAllRows();
    void Queue(const ChatServiceMessage& message);
    bool AppendChatMessage(const ChatServiceMessage& message);
    void ProcessPendingAvatarUpdates();
    void RefreshBeltText();
    void ShowLoadingText();
    void ClearLoadingText();
    void OnSendClicked();

    void OnChannelJoined(const std::string& channelName);
    void OnChannelLeft(const std::string& channelName);
    void OnMessageReceived(const std::string& channelName, const ChatServiceMessage& message);
    void OnMessageTooLong();

    bool _isActive = true;
    bool isInitialized = false;
    bool sending = false;
    /// The chat was signed in, but its last look or send found it unreachable.
    bool unreachable = false;
    RoutineHandle reaching;
    static constexpr double ReachSeconds = 3;
    std::deque<ChatServiceMessage> messageQueue;
    /// A replay resends the channel's buffer, which holds at most about the last `HistoryCount` messages, so an id
    /// older than twice that many cannot come again.
    static constexpr size_t ListedIdsKept = 2 * MurmexLogin::HistoryCount;
    /// Ids of the latest messages shown or queued, so that a replayed channel buffer adds no second row; oldest first
    /// in `listedOrder`.
    std::set<std::string> listedMessageIds;
    std::deque<std::string> listedOrder;
    double messageProcessInterval = 0.1;
    double lastMessageProcessTime = -1e9;
    std::set<std::string> pendingAvatarUpdates;
    double avatarUpdateInterval = 0.5;
    double lastAvatarUpdateTime = -1e9;
};

/// Shows the chat's belt line only while the player is in the global channel and it has a line, so that the belt never
/// waits for a chat that nothing is signing in to, nor stands empty.
class ChatBeltToggle : public Component {
public:
    FIELDS(belt)

    Ref<SceneObject> belt;

private:
    void Update() override;
};

/// Marks a scene that wants the chat window ready; it does nothing of its own.
class PreloadChatInitializer : public Component {};

} // namespace Tarv
