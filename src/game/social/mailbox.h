#pragma once

#include "game/account/awards.h"
#include "game/core/enum_manager.h"
#include "game/core/singleton.h"

namespace Tarv {

ENUM(MailboxSourceEnum, Server, Event);

struct MailboxSourceInfoAttribute {
    std::string SourceName;
};

struct MailboxSource {
    std::string Name;
    const std::type_info* EnumType = nullptr;
    int EnumValue = 0;
};

/// Where a message came from, by member or by the name that a message's `Source` holds.
class MailboxSourceManager : public EnumManagerBase<MailboxSourceManager, MailboxSource, MailboxSourceInfoAttribute> {
public:
    static std::vector<std::string> GetAllSourceNames() {
        return GetEnumNamesWithAttribute(&MailboxSourceInfoAttribute::SourceName);
    }
    static Item CreateItem(const MailboxSourceInfoAttribute& attribute, EnumMemberId member) {
        return std::make_shared<MailboxSource>(attribute.SourceName, member.type, member.value);
    }
};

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
    // TODO: the mailbox's store and its file. Until they exist a message cannot be kept, and that is logged.
    void AddMessage(std::shared_ptr<MailMessage> message) {
        Log::Warning("Mailbox: could not post \"{0}\" (ID: {1}, Source: {2}): this build keeps no mail", message->Subject,
                     message->Id, message->Source);
    }
    std::vector<std::shared_ptr<MailMessage>> GetMessagesBySource(MailboxSourceEnum source) const {
        return Filtered(MailboxLocalData::Instance().messages,
                        [&](const auto& message) { return message->Source == EnumName(source); });
    }
};

} // namespace Tarv
