#include "game/social/mailbox_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/core/debug_logs.h"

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
}

void MailboxPanelAdaptor::LateUpdate() {
    if (emptyNotice)
        emptyNotice->SetActive(MessageContainer->ChildCount() == 0);
}

void MailboxPanelAdaptor::ClearMessages() {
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
