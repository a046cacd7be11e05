#pragma once

#include "game/core/database.h"
#include "game/minigames/attacks/social_attack_message.h"

namespace Tarv {

/// The attacks other players made on this player. The back end appends them to the player's own private record under
/// "incomingAttacks"; the game reads them, and removes those it acknowledged with a write that fails if another
/// attack came since the read, so that none is ever lost.
class SocialAttackInboxService : public Singleton<SocialAttackInboxService> {
public:
    using Messages = std::vector<std::shared_ptr<SocialAttackMessage>>;

    static constexpr const char* InboxKey = "incomingAttacks";
    static constexpr const char* LogCategory = "SocialAttack";
    static inline const TimeSpan CacheValidityDuration = TimeSpan::FromMinutes(5);
    /// How often a removal reads again after another attack came in between.
    static constexpr int MaxWriteAttempts = 5;

    /// A new list, newest first.
    Task<Messages> FetchSocialAttackMessagesAsync(bool forceRefresh);
    /// Removes every attack of that attacker that a fresh read finds. True when the inbox was written.
    Task<bool> AcknowledgeAttackMessageAsync(std::string attackerId);
    /// Removes the attacks with these keys and keeps every other, also one that came after they were read. True when
    /// none of them is left in the inbox.
    Task<bool> AcknowledgeMessagesAsync(std::set<std::string> keys);
    /// Removes every attack that a fresh read finds. True when the inbox was written.
    Task<bool> ClearAllSocialAttackMessagesAsync();
    /// The cached count; on a cold cache 0, and a fetch starts.
    int GetUnreadSocialAttackCount();
    Task<int> GetUnreadSocialAttackCountAsync();
    bool HasCachedMessages() const;
    Messages CachedMessages() const { return cachedAttackMessages; }

private:
    struct Read {
        bool ok = false;          ///< The record was loaded and the key, if any, held a text.
        bool readable = false;    ///< That text was an array of objects.
        std::optional<Json> held; ///< The stored value, for the conditional write; none for an absent key.
        Json::Array records;
        Messages messages; ///< Newest first.
    };
    Task<Read> ReadInbox();
    void Fill(Messages messages);
    void ForgetOtherPlayers();
    Task<bool> Remove(std::function<bool(const SocialAttackMessage&)> acknowledged);

    Messages cachedAttackMessages;
    DateTime lastFetchTime = DateTime::MinValue;
    std::string owner; ///< Whose inbox the cache holds.
};

/// The attacks one announcement shows; acknowledging them applies what they took.
class SocialAttackMessagesDatabase : public DynamicFloatingDatabase<SocialAttackMessage> {
public:
    SocialAttackMessagesDatabase() { databaseKey = "SocialAttackMessages"; }
    std::string Key() const override { return databaseKey; }
    void SetKey(std::string key) override { databaseKey = std::move(key); }

    Task<> LoadMessagesAsync();
    SocialAttackInboxService::Messages GetUnreadMessages() const { return Elements; }
    Task<bool> AcknowledgeMessageAsync(std::string attackerId);
    Task<bool> AcknowledgeAllMessagesAsync();
    /// Whether the messages were loaded, so that there is something the player saw.
    bool IsLoaded() const { return loaded; }

    /// What one attack took: its coins, or one shield.
    static void ApplyLosses(const SocialAttackMessage& message);

private:
    std::string databaseKey;
    bool loaded = false;
};

} // namespace Tarv
