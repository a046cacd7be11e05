/*
 * Draws the mailbox as rows, opens a message to read and claims it, while a routine finds out
 * whether the mail can be read. Opening the panel lists what the mailbox holds and starts that
 * routine, which writes its finding into `reached`; LateUpdate turns it into the two notices. An
 * opened row puts itself in `openRow`, so that the read panel's claim ends in the same ClaimRow as
 * the row's own. `mailMissed` is static and outlives the panel.
 */
#include "game/social/mailbox_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/core/debug_logs.h"
#include "game/social/service_failure.h"
#include "services/cloud/cloud_save.h"

namespace Tarv {

REGISTER_COMPONENT(MailboxPanelAdaptor);
REGISTER_CALLABLE(MailboxPanelAdaptor, CloseMessageDetails);
REGISTER_CALLABLE(MailboxPanelAdaptor, ClaimOpenMessage);
REGISTER_COMPONENT(MailboxMessageElementAdaptor);
REGISTER_CALLABLE(MailboxMessageElementAdaptor, Claim);
REGISTER_CALLABLE(MailboxMessageElementAdaptor, Open);

void MailboxPanelAdaptor::Start() {
    if (MailboxManager::Exists())
        mailboxManager = MailboxManager::Instance();
}

void MailboxPanelAdaptor::OnEnable() {
    if (readMessagePanel)
        readMessagePanel->SetActive(false);
    ClearMessages();
    DisplayMessages(MailboxManager::GetMessagesBySource(MailboxSourceEnum::Server));
    // An outage known from before says so at once; a first ask shows neither notice until it is answered.
    reached = mailMissed ? std::optional(false) : std::nullopt;
    // A routine still running from an earlier opening goes on writing the same `reached`, so no
    // second one is started.
    if (!reaching.IsRunning())
        reaching = StartRoutine(WatchReach());
}

Routine MailboxPanelAdaptor::WatchReach() {
    const Ref<MailboxPanelAdaptor> self = this;
    for (;;) {
        // The loaded data is not used: the load only shows whether the cloud answers.
        const std::optional<std::string> failure =
            co_await FailureToAnswer([] { return Services::CloudSave().LoadAll(); });
        // The panel can be destroyed during a wait, so `self` is tested after each one before it
        // is touched.
        if (!self)
            co_return;
        // Warns once per outage: `reached` is empty or true at the first failure and false at
        // those that follow.
        if (failure && self->reached != false)
            Log::Warning("The mail cannot be reached: {0}", *failure);
        self->reached = !failure;
        if (!failure)
            break;
        mailMissed = true;
        // Real time: the popup holds the game's clock.
        co_await RealSeconds(ReachSeconds);
        if (!self || !self->sceneObject->IsActive())
            co_return;
    }
    if (!mailMissed)
        co_return;
    // The flag falls only after the fetch, so a fetch that throws leaves it set for the next
    // opening.
    co_await MailboxManager::CheckForNewServerMessages();
    mailMissed = false;
    if (self && self->sceneObject->IsActive())
        self->ShowNewMessages();
}

void MailboxPanelAdaptor::ShowNewMessages() {
    std::vector<std::string> shown;
    for (const Ref<Transform>& child : MessageContainer->Children())
        if (const Ref<MailboxMessageElementAdaptor> row = child->GetComponent<MailboxMessageElementAdaptor>())
            shown.push_back(row->messageId);
    std::vector<std::shared_ptr<MailMessage>> fresh = MailboxManager::GetMessagesBySource(MailboxSourceEnum::Server);
    // With rows a and b and a mailbox of a, b and c, only c is left to add; the rows already there
    // are not rebuilt.
    std::erase_if(fresh, [&](const auto& message) { return Contains(shown, message->Id); });
    DisplayMessages(fresh);
}

void MailboxPanelAdaptor::LateUpdate() {
    // An empty optional equals neither false nor true, which is what hides both notices here.
    const bool down = reached == false;
    if (offlineNotice && offlineNotice->IsActiveSelf() != down)
        offlineNotice->SetActive(down);
    if (emptyNotice)
        emptyNotice->SetActive(reached == true && MessageContainer->ChildCount() == 0);
}

void MailboxPanelAdaptor::ClearMessages() {
    // A row destroyed later would still be counted by LateUpdate and taken for a shown message by
    // ShowNewMessages.
    for (const Ref<Transform>& row : MessageContainer->Children())
        DestroyImmediate(row->sceneObject);
}

void MailboxPanelAdaptor::DisplayMessages(const std::vector<std::shared_ptr<MailMessage>>& messages) {
    for (const auto& message : messages) {
        const Ref<SceneObject> row = Instantiate(messagePrefab, {.parent = MessageContainer, .active = true});
        row->GetComponent<MailboxMessageElementAdaptor>()->Initialize(*message, this, mailboxManager);
    }
}

void MailboxPanelAdaptor::DisplayMessageDetails(const std::string& content) {
    readMessagePanel->SetActive(true);
    messageTexttoRead->richText = false; // The back end's text, shown as written.
    messageTexttoRead->SetText(content);
}

void MailboxPanelAdaptor::CloseMessageDetails() {
    readMessagePanel->SetActive(false);
}

void MailboxPanelAdaptor::ClaimOpenMessage() {
    CloseMessageDetails();
    // Emptied before the claim starts, so a second press finds no row to claim.
    const Ref<MailboxMessageElementAdaptor> row = std::exchange(openRow, nullptr);
    if (row)
        row->Claim();
}

void MailboxMessageElementAdaptor::Initialize(const MailMessage& message, Ref<MailboxPanelAdaptor> panel,
                                              Ref<MailboxManager> manager) {
    titleText->richText = false;
    titleText->SetText(message.Subject);
    messageSubject = message.Subject;
    messageContent = message.Content;
    messageId = message.Id;
    mailboxPanelAdaptor = panel;
    mailboxManager = manager;
}

void MailboxMessageElementAdaptor::OnButtonPressedMessage() {
    if (messageContent.empty()) {
        OnButtonPressedClaim();
        return;
    }
    // ClaimOpenMessage knows the message on show only through this.
    mailboxPanelAdaptor->openRow = this;
    if (mailboxPanelAdaptor->readMessageSubject) {
        mailboxPanelAdaptor->readMessageSubject->richText = false;
        mailboxPanelAdaptor->readMessageSubject->SetText(messageSubject);
    }
    mailboxPanelAdaptor->DisplayMessageDetails(messageContent);
}

Task<> MailboxMessageElementAdaptor::OnButtonPressedClaim() {
    return ClaimRow(this, messageId);
}

// Static and with its own copy of the id, since the row may be destroyed while the claim runs;
// afterwards only the Ref is tested.
Task<> MailboxMessageElementAdaptor::ClaimRow(Ref<MailboxMessageElementAdaptor> row, std::string messageId) {
    std::string failure;
    try {
        co_await MailboxManager::ClaimMessage(messageId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        DebugLogs::Add(MailboxManager::LogName, "The claim of {0} failed: {1}", messageId, failure);
        co_return;
    }
    if (row)
        Destroy(row->sceneObject);
}

} // namespace Tarv
