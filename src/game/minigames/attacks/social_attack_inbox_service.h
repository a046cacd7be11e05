#pragma once

#include "game/core/database.h"
#include "game/minigames/attacks/social_attack_message.h"

namespace Tarv {

/// The attacks other players made on this player. The back end appends them to the player's own private record under
/// "incomingAttacks"; the game reads them, and removes those it acknowledged with a write that fails if another
/// attack came since the read, so that none is ever lost.
///
/// The losses of acknowledged attacks reach the cloud with the account's save, a write apart from the inbox's. So that
/// they are taken exactly once whenever the game ends, the attacks whose losses are due are first saved with the
/// account under "acknowledgingAttacks". A game that ended before it saved what they took leaves them there: the next
/// game's first read of the inbox applies the losses of those that left it, leaves the others to be acknowledged
/// again, and clears the list.
class SocialAttackInboxService : public Singleton<SocialAttackInboxService> {
public:
    using Messages = std::vector<std::shared_ptr<SocialAttackMessage>>;

    static constexpr const char* InboxKey = "incomingAttacks";
    /// The attacks whose losses an acknowledgement under way applies, saved with the account.
    static constexpr const char* AcknowledgingKey = "acknowledgingAttacks";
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
    /// Runs `write`, one of the removals above, and once it has written applies the losses of `due` through `apply`,
    /// whose result it gives. `due` is saved with the account first: when that save fails, nothing is written or
    /// applied. A failed write applies nothing either, unless a fresh read shows that it reached the inbox after all.
    Task<bool> AcknowledgeOnce(Messages due, std::function<Task<bool>()> write, std::function<bool()> apply);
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
        Messages due;      ///< Those saved under `AcknowledgingKey`.
    };
    Task<Read> ReadInbox();
    /// Applies the losses of the attacks under `AcknowledgingKey` that left the inbox, and clears that list. The caller
    /// holds `acknowledging`.
    Task<> FinishInterruptedAcknowledgement(const Read& read);
    void Fill(Messages messages);
    void ForgetOtherPlayers();
    Task<bool> Remove(std::function<bool(const SocialAttackMessage&)> acknowledged);

    Messages cachedAttackMessages;
    DateTime lastFetchTime = DateTime::MinValue;
    std::string owner;          ///< Whose inbox the cache holds.
    bool acknowledging = false; ///< One acknowledgement at a time owns `AcknowledgingKey`.
    /// This game has finished whatever the cloud's `AcknowledgingKey` names, though its clearing may still wait for a
    /// save.
    bool dueFinished = false;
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
