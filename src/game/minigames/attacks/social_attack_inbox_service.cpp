/*
 * Reads the attacks that others left in the player's private cloud record, caches them, and
 * removes them once their losses are taken. An acknowledgement spans two stores, the inbox and the
 * account, so it goes in steps: the due attacks are saved with the account, the inbox is
 * rewritten, the losses are applied, and the due list is cleared. If a run stops in between, the
 * next fetch compares the due list with the inbox and finishes the job. The cache, the owner and
 * the two acknowledgement flags are shared by all calls, and each await may return to a different
 * player.
 */
#include "game/minigames/attacks/social_attack_inbox_service.h"

#include "engine/base/guard.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/minigames/attacks/revenge_attack_tracking_service.h"
#include "game/minigames/attacks/social_attack_analytics.h"
#include "game/online/metrics_collector.h"
#include "game/social/friends_service.h"
#include "game/startup/lifetime_scopes.h"
#include "services/cloud/cloud_save.h"
#include "services/errors.h"

namespace Tarv {

namespace {

std::string CurrentPlayer() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

bool IsFriend(const std::string& playerId) {
    // A friend list that cannot be read counts as "not a friend", so the attack is still reported.
    try {
        const std::vector<std::string> friends = FriendsRequestsService::GetFriendIds();
        return std::ranges::find(friends, playerId) != friends.end();
    } catch (const std::exception&) {
        return false;
    }
}

/// What `AcknowledgingKey` holds when no acknowledgement is under way.
constexpr const char* NoneDue = "[]";

// False means that the account is not known to be in the cloud, either because there is no scope
// to save with or because the save did not succeed.
Task<bool> SaveAccountNow() {
    if (!GLifetimeScope::Instance)
        co_return false;
    co_return co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave();
}

std::string RecordsText(const SocialAttackInboxService::Messages& messages) {
    Json::Array records;
    for (const auto& message : messages)
        records.push_back(message->ToRecord());
    // The list is dumped to text, since the account keeps it as a string; DueOf therefore parses
    // twice, once for the record and once for this value.
    return Json(std::move(records)).Dump();
}

/// The attacks saved under `AcknowledgingKey`; none when the key is absent or does not read.
SocialAttackInboxService::Messages DueOf(const Json& record) {
    SocialAttackInboxService::Messages due;
    const Json* value = record.Find(SocialAttackInboxService::AcknowledgingKey);
    if (!value || !value->IsString())
        return due;
    try {
        const Json list = Json::Parse(value->AsString());
        if (!list.IsArray())
            return due;
        for (const Json& item : list.AsArray())
            if (auto message = SocialAttackMessage::FromRecord(item))
                due.push_back(std::move(message));
    } catch (const std::exception&) {
    }
    return due;
}

// Attacks are compared by key, because each read of the inbox builds new message objects and
// pointers would never match.
bool Holds(const SocialAttackInboxService::Messages& messages, const SocialAttackMessage& message) {
    return std::ranges::any_of(messages, [&](const auto& held) { return held->Key() == message.Key(); });
}

/// `attacks` are the keys of the attacks that took the coins, joined by commas.
void DeductStolenCoins(int64_t amount, const std::string& featureName, const std::string& attacks) {
    // A failed spend is logged and goes no further, so a caller settling several losses carries on
    // with the next one.
    try {
        const std::string batch = MetricsCollector::CreateMetricsBatchID();
        PlayerAccountData::Instance().Spend(BQY::GameCurrencies::Coins, amount, "SocialAttack", featureName, batch,
                                            {{"Attacks", attacks}});
        if (BQY::PlayerCoinHistoryTracker::Exists())
            BQY::PlayerCoinHistoryTracker::Instance().RecordSpend(BQY::CoinSourceSubtype::SocialAttack, amount);
#if BRISQUAY_DEBUG
        DebugLogs::Add(SocialAttackInboxService::LogCategory, "Deducted {0:N0} coins stolen via {1}", amount,
                       featureName);
#endif
    } catch (const std::exception& error) {
        DebugLogs::AddError(SocialAttackInboxService::LogCategory, "Failed to deduct stolen coins: {0}", error.what());
    }
}

void ReportAttacked(const SocialAttackMessage& message) {
    SocialAttackAnalyticsDispatcher::FirePlayerAttackedEvent(
        SocialAttackFeatureTypeExtensions::FromFeatureString(message.FeatureType), message.AttackerId,
        message.CoinsStolen, IsFriend(message.AttackerId));
}

} // namespace

void SocialAttackInboxService::ForgetOtherPlayers() {
    // Another player signed in on this device: the attacks held are not theirs.
    const std::string player = CurrentPlayer();
    if (player == owner)
        return;
    owner = player;
    // The flag speaks of the previous player's due list; left set, it would stop this player's
    // interrupted acknowledgement from being finished.
    dueFinished = false;
    cachedAttackMessages.clear();
    lastFetchTime = DateTime::MinValue;
}

// An empty cache never counts as valid, so a player without attacks causes a new read each time,
// and a new attack is noticed without waiting for the cache to expire.
bool SocialAttackInboxService::HasCachedMessages() const {
    return owner == CurrentPlayer() && !cachedAttackMessages.empty() &&
           Clock::LocalNow() - lastFetchTime < CacheValidityDuration;
}

void SocialAttackInboxService::Fill(Messages messages) {
    cachedAttackMessages = std::move(messages);
    lastFetchTime = Clock::LocalNow();
}

// The result separates two things. `ok` means the cloud answered and the inbox is absent or a
// text; `readable` means that its list could be parsed as well. Only a readable inbox may be
// rewritten, or compared with the due list.
Task<SocialAttackInboxService::Read> SocialAttackInboxService::ReadInbox() {
    Read read;
    Json record;
    try {
        record = co_await Services::CloudSave().LoadAll(Services::Visibility::Private);
    } catch (const std::exception&) {
        co_return read;
    }
    if (record.IsObject())
        read.due = DueOf(record);
    const Json* value = record.IsObject() ? record.Find(InboxKey) : nullptr;
    if (!value) {
        // No inbox yet is a valid, empty one.
        read.ok = read.readable = true;
        co_return read;
    }
    // The inbox is a text that holds the list; anything else is left as it is.
    if (!value->IsString())
        co_return read;
    read.ok = true;
    // The value exactly as read, which Remove hands back so that the cloud can tell whether the
    // inbox has changed since.
    read.held = *value;
    try {
        Json list = Json::Parse(value->AsString());
        // One entry that is not an object makes the whole list unreadable, so that Remove will not
        // rewrite it.
        if (!list.IsArray() || !std::ranges::all_of(list.AsArray(), &Json::IsObject))
            co_return read;
        read.records = std::move(list.AsArray());
    } catch (const std::exception&) {
        co_return read;
    }
    read.readable = true;
    for (const Json& item : read.records)
        if (auto message = SocialAttackMessage::FromRecord(item))
            read.messages.push_back(std::move(message));
    // Newest first; attacks with equal times keep their order in the inbox.
    std::ranges::stable_sort(read.messages, std::greater{}, &SocialAttackMessage::Timestamp);
    co_return read;
}

// Gives an empty list on failure, on a cloud error as much as after a change of player, and leaves
// the cache as it was.
Task<SocialAttackInboxService::Messages> SocialAttackInboxService::FetchSocialAttackMessagesAsync(bool forceRefresh) {
    ForgetOtherPlayers();
    if (!forceRefresh && HasCachedMessages())
        co_return cachedAttackMessages;
    const std::string player = owner;
    Read read = co_await ReadInbox();
    // The player changed while the cloud answered.
    if (player != CurrentPlayer())
        co_return Messages();
    if (!read.ok)
        co_return Messages();
    // An acknowledgement under way has its own due list in the cloud while its attacks are still
    // in the inbox. Finishing that list from here would clear it before the removal, and a run
    // that stopped afterwards would lose the losses, so the flag keeps this fetch out.
    if (!read.due.empty() && !dueFinished && !acknowledging) {
        acknowledging = true;
        // Clears the flag on every way out, including an exception; a flag left set would make
        // AcknowledgeOnce wait for ever.
        Finally done([this] { acknowledging = false; });
        co_await FinishInterruptedAcknowledgement(read);
        if (player != CurrentPlayer())
            co_return Messages();
    }
    Fill(read.messages);
    // Oldest first, so that the front-inserting revenge list ends newest first, each attacker at their latest.
    for (const auto& message : std::views::reverse(cachedAttackMessages))
        RevengeAttackTrackingService::Instance().AddRevengeTarget(message);
    co_return cachedAttackMessages;
}

// Rewrites the inbox without the attacks the predicate picks. It only removes: taking coins and
// shields is left to AcknowledgeOnce. True means that the inbox no longer holds them, whether or
// not it did before.
Task<bool> SocialAttackInboxService::Remove(std::function<bool(const SocialAttackMessage&)> acknowledged) {
    ForgetOtherPlayers();
    const std::string player = owner;
    // Others may add attacks at any time, so each try starts from a fresh read and decides again
    // what to keep; what arrived in between is then kept too.
    for (int attempt = 1; attempt <= MaxWriteAttempts; ++attempt) {
        Read read = co_await ReadInbox();
        if (!read.ok || !read.readable || player != CurrentPlayer())
            co_return false;
        Json::Array kept;
        Messages keptMessages;
        bool removed = false;
        for (const Json& item : read.records) {
            const auto message = SocialAttackMessage::FromRecord(item);
            if (message && acknowledged(*message)) {
                removed = true;
                continue;
            }
            // A record that does not read is kept as it was.
            kept.push_back(message ? message->ToRecord() : item);
            if (message)
                keptMessages.push_back(message);
        }
        std::ranges::stable_sort(keptMessages, std::greater{}, &SocialAttackMessage::Timestamp);
        // Nothing matched, so there is nothing to write, but the fresh read still renews the
        // cache.
        if (!removed) {
            Fill(std::move(read.messages));
            co_return true;
        }
        bool conflict = false;
        try {
            // Written only if the inbox still equals what was read; otherwise an attack added
            // meanwhile would be overwritten. The list is wrapped as text again, the form
            // ReadInbox expects.
            co_await Services::CloudSave().SaveIfUnchanged(InboxKey, read.held, Json(Json(std::move(kept)).Dump()));
            if (player != CurrentPlayer())
                co_return false;
            Fill(std::move(keptMessages));
            co_return true;
        } catch (const Services::RequestFailedError& error) {
            // Only a conflict is worth another try. Any other error ends here, and it does not
            // prove that the write failed, which AcknowledgeOnce allows for.
            if (error.code != Services::ErrorCode::Conflict)
                co_return false;
            conflict = true;
        } catch (const std::exception&) {
            co_return false;
        }
        if (conflict)
            DebugLogs::Add(LogCategory, "An attack arrived during the acknowledgement, reading the inbox again");
    }
    co_return false;
}

Task<bool> SocialAttackInboxService::AcknowledgeAttackMessageAsync(std::string attackerId) {
    // Also feeds the revenge list again.
    co_await FetchSocialAttackMessagesAsync(true);
    co_return co_await Remove(
        [attackerId](const SocialAttackMessage& message) { return message.AttackerId == attackerId; });
}

Task<bool> SocialAttackInboxService::AcknowledgeMessagesAsync(std::set<std::string> keys) {
    // With no keys the predicate would match nothing, so the cloud is not asked.
    if (keys.empty())
        co_return false;
    co_return co_await Remove([keys](const SocialAttackMessage& message) { return keys.contains(message.Key()); });
}

Task<bool> SocialAttackInboxService::ClearAllSocialAttackMessagesAsync() {
    co_return co_await Remove([](const SocialAttackMessage&) { return true; });
}

// Runs one acknowledgement from start to end: `due` are the attacks with something to take,
// `write` removes them from the inbox, and `apply` takes the losses. The order matters: losses
// applied before the removal could be taken again from an inbox that still holds the attacks, and
// a removal without the saved due list could lose them when the run stops.
Task<bool> SocialAttackInboxService::AcknowledgeOnce(Messages due, std::function<Task<bool>()> write,
                                                     std::function<bool()> apply) {
    // One at a time, because all acknowledgements share the single value under AcknowledgingKey.
    while (acknowledging)
        co_await NextFrame();
    acknowledging = true;
    Finally done([this] { acknowledging = false; });
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!due.empty()) {
        account.SaveWithAccount(AcknowledgingKey, RecordsText(due));
        // Without the due list in the cloud the inbox must not be touched. The list is cleared
        // again, and the attacks stay for a later acknowledgement.
        if (!co_await SaveAccountNow()) {
            account.SaveWithAccount(AcknowledgingKey, NoneDue);
            dueFinished = true;
            co_return false;
        }
    }
    if (!co_await write()) {
        // The write may have reached the inbox before its answer was lost; otherwise the attacks are all still there.
        if (!due.empty()) {
            const std::string player = owner;
            // A fresh read decides: attacks gone from the inbox are settled now, and those still
            // in it are left for the next acknowledgement.
            const Read read = co_await ReadInbox();
            dueFinished = false; // Unless this read tells, the next one does.
            if (read.ok && player == CurrentPlayer())
                co_await FinishInterruptedAcknowledgement(read);
        }
        co_return false;
    }
    const bool applied = apply();
    if (!due.empty()) {
        account.SaveWithAccount(AcknowledgingKey, NoneDue);
        // Set before the save, since the cloud may go on showing the old due list if that save
        // fails; a later fetch in this run then does not take the losses twice.
        dueFinished = true;
        co_await SaveAccountNow();
    }
    co_return applied;
}

// Settles what a stopped acknowledgement left. If the due list holds A and B and the inbox still
// holds B, then A was removed without its losses being taken, so they are applied now, while B is
// still unread and will be settled in the usual way.
Task<> SocialAttackInboxService::FinishInterruptedAcknowledgement(const Read& read) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // An unreadable inbox cannot show which attacks were removed, and losses taken without leave
    // to write could not be saved. The due list is kept in both cases for a later read.
    if (read.due.empty() || !read.readable || !account.MayWriteToCloud())
        co_return;
    for (const auto& message : read.due) {
        if (Holds(read.messages, *message))
            continue;
        DebugLogs::AddAlways(LogCategory,
                             "The attack {0} left the inbox before what it took was saved: it is taken now",
                             message->Key());
        SocialAttackMessagesDatabase::ApplyLosses(*message);
    }
    account.SaveWithAccount(AcknowledgingKey, NoneDue);
    // Keeps a later fetch from settling the same list again while the cloud still shows it.
    dueFinished = true;
    co_await SaveAccountNow();
}

int SocialAttackInboxService::GetUnreadSocialAttackCount() {
    if (HasCachedMessages())
        return static_cast<int>(cachedAttackMessages.size());
    // The answer is needed at once, so a cold cache gives 0 and starts a fetch without waiting; a
    // later call can then find the attacks.
    FetchSocialAttackMessagesAsync(false);
    return 0;
}

Task<int> SocialAttackInboxService::GetUnreadSocialAttackCountAsync() {
    co_return static_cast<int>((co_await FetchSocialAttackMessagesAsync(false)).size());
}

void SocialAttackMessagesDatabase::ApplyLosses(const SocialAttackMessage& message) {
    // Shield and coins are settled apart: a shield that cannot be spent is logged, and the coins
    // are still taken. The attack is reported in either case, even when it cost nothing.
    if (message.ShieldUsed) {
        try {
            PlayerAccountData::Instance().Spend(BQY::GameCurrencies::Shields, 1, "ShieldUsed", "SocialAttack",
                                                message.AttackerId);
            DebugLogs::Add(SocialAttackInboxService::LogCategory,
                           "Shield used in attack from {0}, reduced shield count by 1", message.AttackerName);
        } catch (const std::exception& error) {
            DebugLogs::AddError(SocialAttackInboxService::LogCategory, "Failed to spend a shield: {0}", error.what());
        }
    }
    if (message.CoinsStolen > 0)
        DeductStolenCoins(message.CoinsStolen, message.GetFeatureDisplayName(), message.Key());
    ReportAttacked(message);
}

Task<> SocialAttackMessagesDatabase::LoadMessagesAsync() {
    try {
        const auto messages = co_await SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(false);
        Elements = messages;
        // Also set after a fetch that gave an empty list, so AcknowledgeAllMessagesAsync tests for
        // emptiness as well.
        loaded = true;
    } catch (const std::exception&) {
    }
}

Task<bool> SocialAttackMessagesDatabase::AcknowledgeMessageAsync(std::string attackerId) {
    // Elements come from the fetch newest first, so the first match is this attacker's latest
    // attack.
    const auto found = std::ranges::find(Elements, attackerId, &SocialAttackMessage::AttackerId);
    const std::shared_ptr<SocialAttackMessage> newest = found == Elements.end() ? nullptr : *found;
    SocialAttackInboxService& inbox = SocialAttackInboxService::Instance();
    // The lambdas refer to locals of this coroutine, which is sound only because it awaits the
    // whole acknowledgement before it ends.
    co_return co_await inbox.AcknowledgeOnce(
        newest ? SocialAttackInboxService::Messages{newest} : SocialAttackInboxService::Messages(),
        [&] { return inbox.AcknowledgeAttackMessageAsync(attackerId); },
        [&] {
            if (newest) {
                ApplyLosses(*newest);
                std::erase_if(Elements, [&](const auto& message) { return message->AttackerId == attackerId; });
            }
            return true;
        });
}

Task<bool> SocialAttackMessagesDatabase::AcknowledgeAllMessagesAsync() {
    // Only what this popup showed: an attack that came since stays for the next announcement.
    if (!loaded || Elements.empty())
        co_return false;
    // A copy, so that a load finishing during the awaits cannot change which attacks are reported.
    const auto shown = Elements;
    std::set<std::string> keys;
    SocialAttackInboxService::Messages due;
    std::vector<std::string> robbed;
    int64_t coins = 0;
    int shields = 0;
    // Adds up one popup's losses. Given 500 coins, 300 coins with a shield, and an attack that
    // took nothing, `keys` has 3 entries, `coins` is 800, `robbed` has 2 keys, `shields` is 1 and
    // `due` has 2 attacks.
    for (const auto& message : shown) {
        keys.insert(message->Key());
        if (message->CoinsStolen > 0) {
            coins += message->CoinsStolen;
            robbed.push_back(message->Key());
        }
        if (message->ShieldUsed)
            ++shields;
        // An attack that took nothing still leaves the inbox, but has no loss that an interruption
        // could drop, so it needs no place in the due list.
        if (message->CoinsStolen > 0 || message->ShieldUsed)
            due.push_back(message);
    }
    SocialAttackInboxService& inbox = SocialAttackInboxService::Instance();
    // Coins and shields are spent once for the whole popup, under one entry each, where
    // ApplyLosses would make one for each attack; the reports still go out one by one.
    co_return co_await inbox.AcknowledgeOnce(
        due, [&] { return inbox.AcknowledgeMessagesAsync(keys); },
        [&] {
            try {
                if (coins > 0)
                    DeductStolenCoins(coins, "Social Attacks", Join(",", robbed));
                if (shields > 0) {
                    PlayerAccountData::Instance().Spend(BQY::GameCurrencies::Shields, shields, "ShieldUsed",
                                                        "SocialAttack", "BulkAcknowledge");
                    DebugLogs::Add(SocialAttackInboxService::LogCategory,
                                   "Bulk acknowledged {0} shield uses, reduced shield count by {1}", shields, shields);
                }
                for (const auto& message : shown)
                    ReportAttacked(*message);
                Elements.clear();
            } catch (const std::exception& error) {
                DebugLogs::AddError(SocialAttackInboxService::LogCategory, "Failed to apply acknowledged attacks: {0}",
                                    error.what());
                return false;
            }
            return true;
        });
}

} // namespace Tarv
