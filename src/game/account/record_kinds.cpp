// The merge rule of each kind of value the account's record holds, for two places that changed one account at once.

#include "game/account/record_merge.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv {
namespace {

struct NamedRule {
    enum class Match { Whole, Prefix, Suffix, Part };
    Match match;
    std::string_view text;
    MergeRule rule;

    bool Covers(std::string_view name) const {
        switch (match) {
        case Match::Whole: return name == text;
        case Match::Prefix: return name.starts_with(text);
        case Match::Suffix: return name.ends_with(text);
        case Match::Part: return name.find(text) != std::string_view::npos;
        }
        return false;
    }
};

using enum NamedRule::Match;
using enum MergeRule;

/// The record's keys. Any other takes the later write.
constexpr NamedRule RecordKeys[] = {
    {Whole, "CloudWallet", Composite},      {Whole, "GamePropertyStorage", Composite},
    {Whole, "PurchasesStorage", Composite}, {Whole, "Chargers", Composite},
    {Whole, "ConsumedMailbox", Union}, // The mailbox's claimed messages.
    {Whole, "CollectedGifts", Union},  // The friends' gifts collected.
};

/// The game's properties, first match first. What pays something once and what a place has reached stay; counts and
/// points move by each place's own change (a claim that spends points takes them from the other place's too).
constexpr NamedRule Properties[] = {
    {Prefix, PlayerAccountData::PaidOncePrefix, PaidOnce},
    {Suffix, "_save", Composite},                        // An event's record, a season's: fields of their own, below.
    {Whole, "referral_tiers_claimed", Union},            // A bit for each referral tier claimed.
    {Whole, "referrals_consumed_for_rewards", Furthest}, // The referral claims made, in order.
    {Whole, "SavedGameboardLevelIndex", Furthest},       // The level road's next level.
    {Prefix, "bounty_progress_", Counter},
    {Suffix, "InFlight", Counter}, // Moves and shields on their way to the wallet, each place's own.
    {Prefix, UnlockablesDatabase::UnlockKeyPrefix, Furthest},
    {Prefix, "tutorial-", Furthest},
    {Prefix, "ftue", Furthest},
    {Suffix, "-completed", Furthest},
    {Suffix, "_Completed", Furthest},
    {Suffix, "_Unlocked", Furthest},
    {Suffix, "_Level", Furthest}, // A building's level.
    {Part, "Farthest", Furthest},
    {Part, "Tier", Furthest},
    {Part, "tier", Furthest},
    {Part, "Stars", Furthest},
    {Part, "Score", Furthest},
    {Whole, "ActiveObjectivesCount", Later}, // How many there are now, not how many were made.
    {Whole, "AllObjectivesCount", Later},
    {Suffix, "_Count", Counter}, // A card's copies.
    {Suffix, "Count", Counter},
    {Suffix, "_counter", Counter},
    {Suffix, "-counter", Counter},
    {Part, "_count", Counter}, // Lifetime counts: spins, matches.
    {Part, "points", Counter},
    {Part, "Points", Counter},
    {Whole, "shieldsUsedInSocialAttacks", Counter},
    {Part, "lessons", Union},
    {Whole, "GrantedPurchaseTransactions", Union}, // The store's transactions that were granted.
};

/// The fields of the records that "_save" properties hold as JSON: an event's points and the part of them that its
/// tiers paid, its milestones, a season's cards. Any other field takes the later write.
constexpr NamedRule RecordFields[] = {
    {Whole, "Progress", Counter},
    {Whole, "ConsumedProgress", Counter},
    {Whole, "CollectedSlots", Counter},
    {Whole, "ConsumedCollectedSlots", Counter},
    {Whole, "CurrencyCollected", Counter},
    {Whole, "CurrencySpent", Counter},
    {Whole, "CompletedCount", Counter},
    {Whole, "totalCardsCollected", Counter},
    {Whole, "totalCollectionsCompleted", Furthest},
    {Whole, "collectionCompletionStatus", Furthest}, // Collection by collection.
    {Whole, "seasonCompleted", Furthest},
    {Whole, "BestScore", Furthest},
    {Whole, "HighestMilestoneReached", Furthest},
    {Prefix, "Has", Furthest},
    {Whole, "ClaimedMilestones", Union},
    {Whole, "ManuallyCollectedMilestones", Union},
};

MergeRule RuleIn(std::span<const NamedRule> table, std::string_view name, MergeRule otherwise) {
    for (const NamedRule& each : table) {
        if (each.Covers(name))
            return each.rule;
    }
    return otherwise;
}

} // namespace

MergeRule RuleOfRecordKey(std::string_view key) {
    return RuleIn(RecordKeys, key, Later);
}

MergeRule RuleOfStoredValue(std::string_view key, std::string_view name) {
    if (key == "PurchasesStorage") // Purchase counts.
        return Counter;
    if (key == "CloudWallet" || key == "Chargers") // Their own merges: see CloudWallet::CarriedOver and the chargers'.
        return Composite;
    return RuleIn(Properties, name, Later);
}

MergeRule RuleOfRecordField(std::string_view field) {
    return RuleIn(RecordFields, field, Later);
}

} // namespace Tarv
