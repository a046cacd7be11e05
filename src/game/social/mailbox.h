#pragma once

#include "game/account/awards.h"
#include "game/core/singleton.h"

namespace Tarv {

ENUM(MailboxSourceEnum, Server, Event);

struct MailMessage {
    std::string Id, Subject, Content;
    AwardSet Rewards;
    std::string Source, DataKey, Score;
};

// TODO: the mailbox's file and the server's mail. Nothing posts a message yet.
/// The mail that this device holds.
class MailboxLocalData : public Singleton<MailboxLocalData> {
public:
    void RemoveMessage(const std::shared_ptr<MailMessage>& message) { RemoveFirst(messages, message); }

    std::vector<std::shared_ptr<MailMessage>> messages;
};

class MailboxManager : public Singleton<MailboxManager> {
public:
    std::vector<std::shared_ptr<MailMessage>> GetMessagesBySource(MailboxSourceEnum source) const {
        return Filtered(MailboxLocalData::Instance().messages,
                        [&](const auto& message) { return message->Source == EnumName(source); });
    }
};

} // namespace Tarv
