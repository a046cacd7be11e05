#pragma once

#include "game/social/mailbox.h"

namespace Engine {
class Label;
class Image;
} // namespace Engine

namespace Tarv {

/// Shows the mailbox's messages as rows. Each opening clears it and shows the server's mail; event prizes reach the
/// player through the popup queue instead. While the mail cannot be read it says so in place of an empty list, asks
/// again every `ReachSeconds`, and once the mail answers takes in what came meanwhile.
class MailboxPanelAdaptor : public Component {
    FIELDS(readMessagePanel, messagePrefab, MessageContainer, messageTexttoRead, emptyNotice, readMessageSubject,
           offlineNotice)

public:
    /// A row for each message, after those already there.
    void DisplayMessages(const std::vector<std::shared_ptr<MailMessage>>& messages);
    void DisplayMessageDetails(const std::string& content);
    /// Empties the list, at once.
    void ClearMessages();
    void CloseMessageDetails();
    /// The read panel's claim: closes it and claims the message that it shows, as that row's claim button does.
    void ClaimOpenMessage();

    Ref<SceneObject> readMessagePanel;
    Ref<Template> messagePrefab;
    Ref<RectTransform> MessageContainer;
    Ref<Label> messageTexttoRead;
    Ref<MailboxManager> mailboxManager;
    /// Shown while there is no row.
    Ref<SceneObject> emptyNotice;
    /// The read panel's heading: the subject of the message that it shows.
    Ref<Label> readMessageSubject;
    /// The row whose message the read panel shows.
    Ref<class MailboxMessageElementAdaptor> openRow;
    /// Shown over the list while the mail cannot be read.
    Ref<SceneObject> offlineNotice;
    static constexpr double ReachSeconds = 3;

private:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    Routine WatchReach();
    /// Rows for the server's messages that have none yet, after the others.
    void ShowNewMessages();

    /// Whether the mail answered the last time it was asked this opening; nothing while the first ask runs.
    std::optional<bool> reached;
    RoutineHandle reaching;
    /// The mail could not be read since it was last taken in, so that what came meanwhile is still to be fetched.
    static inline bool mailMissed = false;
};

/// One message's row: its subject, and a claim.
class MailboxMessageElementAdaptor : public Component {
    FIELDS(rewardIcon, titleText, delayText)

public:
    void Initialize(const MailMessage& message, Ref<MailboxPanelAdaptor> panel, Ref<MailboxManager> manager);
    /// The row's tap: a message without text is claimed at once; one with text opens it.
    void OnButtonPressedMessage();
    /// Claims; the row goes once the claim is over, and stays if it failed.
    Task<> OnButtonPressedClaim();
    void Claim() { OnButtonPressedClaim(); }
    /// Opens the message as a tap does.
    void Open() { OnButtonPressedMessage(); }

    Ref<Image> rewardIcon;
    Ref<Label> titleText;
    Ref<Label> delayText;
    std::string messageSubject;
    std::string messageContent;
    std::string messageId;
    Ref<MailboxPanelAdaptor> mailboxPanelAdaptor;
    Ref<MailboxManager> mailboxManager;

private:
    static Task<> ClaimRow(Ref<MailboxMessageElementAdaptor> row, std::string messageId);
};

} // namespace Tarv
