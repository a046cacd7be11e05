#pragma once

#include "game/account/awards.h"
#include "game/core/enum_manager.h"
#include "game/core/global_events.h"
#include "game/core/singleton.h"
#include "game/social/once_claims.h"

namespace Tarv {

ENUM(MailboxSourceEnum, Server, Event);

struct MailboxSourceInfoAttribute {
    std::string SourceName;
};

struct MailboxSource {
    std::string Name; ///< The source name, which messages carry.
    const std::type_info* EnumType = nullptr;
    int EnumValue = 0;
};

/// Where a message came from, by member or by the name that a message's `Source` holds.
class MailboxSourceManager : public EnumManagerBase<MailboxSourceManager, MailboxSource, MailboxSourceInfoAttribute> {
public:
    static constexpr const char* InvalidSource = "INVALID_SOURCE";

    static std::vector<std::string> GetAllSourceNames() {
        return GetEnumNamesWithAttribute(&MailboxSourceInfoAttribute::SourceName);
    }
    static std::vector<std::string> GetAllMailboxSources() { return GetAllSourceNames(); }
    static Item CreateItem(const MailboxSourceInfoAttribute& attribute, EnumMemberId member) {
        return std::make_shared<MailboxSource>(attribute.SourceName, member.type, member.value);
    }
    static std::string GetItemName(const MailboxSource& item);
    static const std::type_info* GetEnumType(const MailboxSource& item);
    static int GetEnumValue(const MailboxSource& item);
    /// The name that messages of that source carry; empty when it has none.
    static std::string SourceNameOf(MailboxSourceEnum source);
};

/// A message that carries rewards.
struct MailMessage {
    /// Awards of a message that pay once for the account under a key of their own (PlayerAccountData::NotePaidOnce),
    /// as the feature that earned them pays them elsewhere: whichever pays the key first pays it, in any place.
    struct OncePrize {
        std::string OnceKey;
        AwardSet Awards;
    };

    std::string Id, Subject, Content;
    /// What the message pays under its own once-only key; its once prizes come on top.
    AwardSet Rewards;
    std::string Source, DataKey, Score;
    /// A message read without an award set cannot be claimed.
    bool HasRewards = true;
    std::vector<OncePrize> OncePrizes;
};

/// The mail that this device holds, in the order it came, kept in the data folder. The file belongs to one player.
class MailboxLocalData : public Singleton<MailboxLocalData> {
public:
    static constexpr const char* MailboxFileName = "mailbox_data.json";
    /// Whose mail the file holds.
    static constexpr const char* OwnerFileName = "mailbox_data.owner";
    /// Ids of claimed messages that the cloud has not heard of yet.
    static constexpr const char* PendingFileName = "mailbox_consumed.json";

    void AddMessage(std::shared_ptr<MailMessage> message);
    /// Removes this very message, not another of its id; saves in any case.
    void RemoveMessage(const std::shared_ptr<MailMessage>& message);
    std::shared_ptr<MailMessage> GetMessageById(const std::string& id) const;
    std::vector<std::shared_ptr<MailMessage>>& GetAllMessages() { return messages; }

    void LoadFromLocal();
    void SaveToLocal();
    /// A file of another player's is set aside, and the mailbox starts empty for this one.
    void KeepFor(const std::string& playerId);

    std::vector<std::shared_ptr<MailMessage>> messages;
};

/// Brings the server's mail into the mailbox at each login, and pays a message's rewards when it is claimed.
class MailboxManager : public SingletonComponent<MailboxManager> {
public:
    /// A claimed message's entry in the claimed list: its `Id`, and `ClaimedAt`, the server time of the claim.
    using ConsumedMessage = PaidClaims::Entry;
    /// What the player is told of a message that another game of the account claimed first.
    static constexpr const char* AlreadyCollectedKey = "mailbox_already_collected";

    static void AddMessage(std::shared_ptr<MailMessage> message);
    /// One claim at a time: a second claim of the same message finds it gone, and pays nothing. The back end takes the
    /// claim once for every place the account plays in: one that another place made first pays nothing, and the
    /// player is told that it is already collected. Fails, paying nothing and keeping the message, when the back end
    /// cannot be asked.
    static Task<> ClaimMessage(std::string messageId);
    static std::vector<std::shared_ptr<MailMessage>> GetMessagesBySource(MailboxSourceEnum source);
    static bool HasMessagesFromSource(MailboxSourceEnum source);
    static std::string GetDump();

    void OnLoginComplete(LoginType provider);
    void OnPlayerSaveLoaded();

    // The steps of the login merge and of a claim.
    static Task<> FilterLocalMessages();
    static Task<> CheckForNewServerMessages();
    static Task<std::vector<std::shared_ptr<MailMessage>>> GetMailFromServerAsync();
    /// Nothing when the cloud's list cannot be read, which is not the same as an empty one.
    static Task<std::optional<std::vector<std::string>>> GetClaimedMessageIdsFromCloud();
    /// Keeps the id on the device first, then writes every id the cloud lacks; true once it has them all.
    static Task<bool> SaveConsumedMessageToCloudAsync(std::shared_ptr<MailMessage> message);
    /// Adds the claims kept on the device to the cloud's list, writing only over the list that it read; true once the
    /// cloud has them all, and then the device keeps them no longer.
    static Task<bool> SavePendingConsumedToCloud();

    static constexpr const char* LogName = "Mailbox";
    /// Writes of the claimed list that find it changed since it was read, before it is left for the next time.
    static constexpr int MaxWriteAttempts = 5;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Tarv
