/*
 * Keeps the record of the player's coin and move changes. The Record methods build an entry, and
 * AddEntry works out the balances, checks it against the one before and queues it. The entry
 * object is then shared by two lists: recent, the newest fifty, and pendingEntries, which wait for
 * the storage. Pending entries are handed over in batches of ten, by CheckDelayedSave after some
 * seconds, or by ForceSave, which also runs at session exit. Queries that need more than recent go
 * through History, which joins stored, pending and recent entries into one list, oldest first.
 */
#include "game/account/coin_history/coin_history_tracker.h"

#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/core/game_events.h"
#include "game/slots/payout_strategies.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

namespace Tarv::BQY {
namespace {

using Entry = CoinHistoryEntry;
using Storage = ChunkedCoinHistoryStorage;
using Velvorn::Game::Common::ZevodSource;

constexpr int LargestLikelyXpGain = 10'000;
constexpr int LargestLikelyMovesGain = 100;
// The log text in GetEntriesBySourceType spells this number out, so change both together.
constexpr int NotableCoins = 3000;
/// Pending entries that are handed to the storage at once.
constexpr int ENTRIES_PER_BATCH = 10;
/// The latest entries whose match source a payout's may share: a run of play gives the same few sources again and
/// again.
constexpr int SourcesSearched = 50;
/// The newest entries, kept in memory: a new entry is checked against the one before and may share a match source with
/// these. The older ones stay in the storage's ring, which is read back when all of them are asked for.
constexpr int RecentKept = SourcesSearched;
/// Seconds after which fewer pending entries are handed over.
constexpr double STORAGE_UPDATE_DELAY = 5;

/// What is implausible about an entry, given the one before. The experience, the matches and the spins are the
/// account's, which a launch restores from its last save; the history is kept on the device and handed to its storage
/// sooner, so after a game was killed the entry before may hold counts that the account never saved. Those are
/// compared only with an entry of the same run.
std::vector<std::string> ProblemsOf(const Entry& entry, const Entry& previous, bool sameRun) {
    struct Counter {
        const char* name;
        int Entry::* value;
        bool inAccount;
    };
    // Pointers to members let one loop check all the counters. A new counter that must not fall
    // needs a row here, with true if a launch restores it from the account's save.
    static constexpr Counter Counters[] = {
        {"LifetimeXP", &Entry::LifetimeXP, true},
        {"LifetimeMoves", &Entry::LifetimeMoves, false},
        {"LifetimeAutoMoves", &Entry::LifetimeAutoMoves, false},
        {"LifetimeObjectivesDone", &Entry::LifetimeObjectivesDone, false},
        {"LifetimeBoosts", &Entry::LifetimeBoosts, false},
        {"ZevodCount", &Entry::ZevodCount, true},
        {"SpinCount", &Entry::SpinCount, true},
    };
    std::vector<std::string> problems;
    for (const auto& [name, counter, inAccount] : Counters) {
        // If the last stored entry has SpinCount 43 and the account was restored at 40, the first
        // entry of the new run is not reported. A fall from 43 to 40 between two entries of the
        // same run is.
        if (entry.*counter < previous.*counter && (sameRun || !inAccount))
            problems.push_back(Format("{0} decreased: {1} → {2}", name, previous.*counter, entry.*counter));
    }
    // A fall gives a negative gain, so it is not reported here a second time. From 500 XP,
    // reaching 10,500 passes and 10,501 is reported. Unlike a fall, a jump is also reported across
    // a launch.
    if (const int gain = SaturatingSubtract(entry.LifetimeXP, previous.LifetimeXP); gain > LargestLikelyXpGain)
        problems.push_back(Format("LifetimeXP jumped unrealistically: +{0} XP in one transaction", gain));
    if (const int gain = SaturatingSubtract(entry.LifetimeMoves, previous.LifetimeMoves); gain > LargestLikelyMovesGain)
        problems.push_back(Format("LifetimeMoves jumped unrealistically: +{0} moves in one transaction", gain));
    return problems;
}

// A sign of 1 adds up gains and -1 adds up losses as a positive number, while changes the other
// way count as 0. Changes of +500, -200 and +100 give 600 with 1 and 200 with -1.
int64_t SumOfCoins(const CoinHistory& history, CoinSourceType sourceType, int sign) {
    int64_t sum = 0;
    for (const auto& entry : history) {
        // The change is widened to 64 bits before it is multiplied, as the lowest int has no
        // positive counterpart in 32 bits.
        if (entry->SourceType == sourceType)
            sum += std::max<int64_t>(int64_t{entry->CoinChange} * sign, 0);
    }
    return sum;
}

} // namespace

PlayerCoinHistoryTracker::PlayerCoinHistoryTracker() {
    // The whole ring is read once, but only its newest entries stay in memory after the
    // constructor.
    const CoinHistory stored = storage.LoadAllEntries();
    recent = LastEntries(stored, RecentKept);
    // Marks where the previous run ended. ValidateEntry compares pointers with it to tell whether
    // the entry before was made in this run, so it has to be the same object that recent holds.
    lastStored = recent.empty() ? nullptr : recent.back();
    const StorageStats stats = storage.GetStorageStats();
    LogCoinHistoryDetail("[CoinHistory] Loaded {0} entries. Storage: {1} chunks used, {2}", stored.size(),
                         stats.TotalChunksUsed, stats.IsAtCapacity ? "at capacity" : "not at capacity");
    // The handler captures this tracker, so it must not be called after the tracker is gone.
    GlobalEvents::Instance().onSessionExit.Add(this, [this] { ForceSave(); });
}

// The source type and subtype are left at the entry's defaults, Payout and SlotSpin. The wallet
// must not hold the payout yet when this is called, because AddEntry takes the current balance as
// the one before.
void PlayerCoinHistoryTracker::RecordPayoutResult(const PayoutResult& result, const PayoutCalculationContext& context) {
    Log::Info("[ZevodSourceTracker] PlayerCoinHistoryTracker.RecordPayoutResult: Received ZevodSource.Type = {0}, "
              "HasContext = {1}, Coins = {2}",
              context.ZevodSource.Type(), context.ZevodSource.HasContext(), result.Coins);

    const PlayerAccountData& account = PlayerAccountData::Instance();
    const auto entry = std::make_shared<Entry>();
    // The result is kept as it was before the multiplier. With 200 coins and a BetMultiplier of 5,
    // this holds 200 and CoinChange becomes 1000.
    entry->OriginalPayoutResult = {EnumName(result.PayoutType), result.TileCount, result.Coins, result.Moves};
    entry->CoinChange = SaturatingMultiply(result.Coins, context.BetMultiplier);
    entry->MovesChange = SaturatingMultiply(result.Moves, context.BetMultiplier);
    entry->SpinCount = context.SpinCount;
    entry->ZevodCount = account.GetPlayerInputMatchesCount();
    entry->TileCount = context.TileState.TileCount;
    entry->BetMultiplier = context.BetMultiplier;
    entry->ZevodSource = RecentSourceLike(context.ZevodSource);
    entry->StrategyUsed = result.StrategyUsed;
    entry->PayoutTableUsed = result.PayoutTableUsed;
    entry->Probability = result.Probability;
    entry->LifetimeMoves = VavuzScoreKeeper::GetTotalLifetimeMovesCount();
    entry->LifetimeAutoMoves = VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount();
    entry->LifetimeObjectivesDone = VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount();
    entry->LifetimeBoosts = VavuzScoreKeeper::GetTotalLifetimeBoostActivationsCount();
    // The account's XP is brought into the range of an int, so beyond that limit the entry holds
    // the limit instead of a wrapped number.
    entry->LifetimeXP = Saturate<int>(account.GetPlayerCommulativeXP());

    Log::Info("[ZevodSourceTracker] PlayerCoinHistoryTracker: DEDUPLICATION DISABLED - proceeding to add - Coins={0}, "
              "ZevodSource={1}",
              entry->CoinChange, context.ZevodSource);
    AddEntry(entry, WalletState::Unchanged);
}

// The search runs from the newest entry back and takes the first source that is the same, context
// included. Sources with a context are not in the shared list of plain ones, so this is where
// repeats of them come to share one object.
std::shared_ptr<const ZevodSource> PlayerCoinHistoryTracker::RecentSourceLike(const ZevodSource& source) const {
    const auto latest = recent | std::views::reverse | std::views::take(SourcesSearched);
    const auto same = std::ranges::find_if(
        latest, [&](const auto& entry) { return entry->ZevodSource && entry->ZevodSource->IsSameWithContext(source); });
    return same == latest.end() ? SharedZevodSource(source) : (*same)->ZevodSource;
}

// The first argument is not recorded. The caller says through wallet whether the coins bought are
// already in the balance, which decides how AddEntry derives the balance before.
void PlayerCoinHistoryTracker::RecordPurchase(const std::string&, int64_t coinsPurchased, WalletState wallet) {
    Record(CoinSourceType::Purchase, CoinSourceSubtype::IAP, coinsPurchased, wallet);
}

void PlayerCoinHistoryTracker::RecordReward(CoinSourceSubtype rewardType, int64_t coinsRewarded) {
    Record(CoinSourceType::Reward, rewardType, coinsRewarded, WalletState::Unchanged);
}

void PlayerCoinHistoryTracker::RecordSpend(CoinSourceSubtype spendType, int64_t coinsSpent) {
    // Spends are stored as negative changes, so the amount is passed in as a positive number: 300
    // spent becomes -300. For a SocialAttack the wallet must already have been charged, for other
    // spends not yet.
    Record(CoinSourceType::Spend, spendType, SaturatingSubtract(int64_t{0}, coinsSpent),
           spendType == CoinSourceSubtype::SocialAttack ? WalletState::AlreadyChanged : WalletState::Unchanged);
}

// The shared path for changes that are not payouts. MovesChange and the payout fields keep their
// defaults, so the moves before and after come out equal.
void PlayerCoinHistoryTracker::Record(CoinSourceType type, CoinSourceSubtype subtype, int64_t coinChange,
                                      WalletState wallet) {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const auto entry = std::make_shared<Entry>();
    entry->SourceType = type;
    entry->SourceSubtype = subtype;
    // The amount arrives in 64 bits and stops at the limits of an int here, before AddEntry
    // calculates with it.
    entry->CoinChange = Saturate<int>(coinChange);
    // What the player has done so far stands beside every entry, as the validation compares each with the one before;
    // nothing was spun for it.
    entry->SpinCount = recent.empty() ? 0 : recent.back()->SpinCount;
    entry->ZevodCount = account.GetPlayerInputMatchesCount();
    entry->LifetimeMoves = VavuzScoreKeeper::GetTotalLifetimeMovesCount();
    entry->LifetimeAutoMoves = VavuzScoreKeeper::GetTotalLifetimeAutoMovesCount();
    entry->LifetimeObjectivesDone = VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount();
    entry->LifetimeBoosts = VavuzScoreKeeper::GetTotalLifetimeBoostActivationsCount();
    entry->LifetimeXP = Saturate<int>(account.GetPlayerCommulativeXP());
    AddEntry(entry, wallet);
}

void PlayerCoinHistoryTracker::AddEntry(std::shared_ptr<Entry> entry, WalletState wallet) {
    const Wallet& balances = PlayerAccountData::Instance().wallet;
    // If the wallet has already changed, the change is taken back out first. With 700 coins left
    // after a spend of 300, this is 700 - (-300) = 1000, and the balance after is 700 again. With
    // an unchanged wallet of 1000, the same spend also gives 1000 and 700.
    const int64_t coinsBefore = SaturatingSubtract(balances.Get(GameCurrencies::Coins),
                                                   wallet == WalletState::AlreadyChanged ? entry->CoinChange : 0);
    entry->BalanceBefore = Saturate<int>(coinsBefore);
    entry->BalanceAfter = Saturate<int>(SaturatingAdd(coinsBefore, entry->CoinChange));
    entry->MovesBefore = Saturate<int>(balances.Get(GameCurrencies::Moves));
    entry->MovesAfter = SaturatingAdd(entry->MovesBefore, entry->MovesChange);
    // Must come before the entry joins recent, as the validation takes the last element there for
    // the entry before. Afterwards the entry would be compared with itself.
    ValidateEntry(*entry);

    // Both lists hold the same object, so a later change to the entry in recent also reaches the
    // one still waiting for the storage.
    recent.push_back(entry);
    if (Count(recent) > RecentKept)
        recent.erase(recent.begin());
    pendingEntries.push_back(entry);
    Log::Info("[ZevodSourceTracker] PlayerCoinHistoryTracker: Added entry to _history. Count now: {0}, Entry: "
              "ZevodSource={1}, Coins={2}, Timestamp={3:HH:mm:ss}",
              EntriesKept(), entry->GetZevodSource(), entry->CoinChange, entry->Timestamp);
    if (entry->SourceType == CoinSourceType::Payout) {
        Log::Info("[ZevodResult] TRANSMIT: Sending analytics event - ZevodSource={0}, Coins={1}, Moves={2}, "
                  "TileCount={3}",
                  entry->GetZevodSource(), entry->CoinChange, entry->MovesChange, entry->TileCount);
        // Listeners get the entry after its balances and validation flag are set.
        GameEvents::Instance().onMovesMetricsEvent.Invoke(*entry);
    }
    if (Count(pendingEntries) >= ENTRIES_PER_BATCH)
        FlushPendingEntriesToStorage();
}

// A problem only sets the flag and writes an error; the entry is still recorded. The first entry
// of an empty history has nothing to be compared with and keeps the flag at false.
void PlayerCoinHistoryTracker::ValidateEntry(Entry& entry) const {
    if (recent.empty())
        return;
    const std::vector<std::string> problems = ProblemsOf(entry, *recent.back(), recent.back() != lastStored);
    entry.HasValidationError = !problems.empty();
    if (entry.HasValidationError) {
        Log::Error("⚠️ DATA VALIDATION ERROR in CoinHistoryEntry:\nTimestamp: {0:yyyy-MM-dd HH:mm:ss}\n"
                   "Source: {1}/{2}\nZevod: {3}/{4}\nErrors:\n  - {5}",
                   entry.Timestamp, entry.SourceType, entry.SourceSubtype, entry.ZevodCount, entry.SpinCount,
                   Join("\n  - ", problems));
    }
}

// Looks for an earlier entry of the same match: the same LifetimeMoves and the same source type,
// for player or auto sources only. On a match it returns true, whether or not the tile count had
// to be raised, and the higher count wins.
bool PlayerCoinHistoryTracker::TryDeduplicateEntry(const Entry& entry) {
    if (!entry.ZevodSource || !entry.ZevodSource->IsPlayerOrAuto())
        return false;
    // The walk goes back from the newest entry and stops at the first with another LifetimeMoves.
    for (auto it = recent.rbegin(); it != recent.rend() && (*it)->LifetimeMoves == entry.LifetimeMoves; ++it) {
        Entry& earlier = **it;
        if (!earlier.ZevodSource || earlier.ZevodSource->Type() != entry.ZevodSource->Type())
            continue;
        if (earlier.TileCount < entry.TileCount) {
            LogCoinHistoryDetail("[CoinHistory] Deduplicated entry: Updated tile count from {0} to {1} "
                                 "(LifetimeMoves: {2}, ZevodSource: {3})",
                                 earlier.TileCount, entry.TileCount, entry.LifetimeMoves, entry.GetZevodSource());
            // This changes the shared object, which is enough for an entry that is still pending.
            // The storage counts back from its own newest entry, so the pending ones are
            // subtracted: with 3 pending, position 4 in recent is position 1 there, while position
            // 2 gives -1 and needs no replacement.
            earlier.TileCount = entry.TileCount;
            earlier.TilesGuessed = true;
            // One already handed over is kept as it now stands, also once it leaves the memory.
            if (const int fromNewest = static_cast<int>(it - recent.rbegin()) - Count(pendingEntries); fromNewest >= 0)
                storage.Replace(fromNewest, *it);
        }
        return true;
    }
    return false;
}

bool PlayerCoinHistoryTracker::CanUpdateStorageBasedOnTime() const {
    // The time runs from the last flush, not from the oldest pending entry. After a flush at
    // second 100, an entry made at 103 may go once the clock has passed 105.
    return Time::UnscaledNow() - lastStorageUpdateTime > STORAGE_UPDATE_DELAY;
}

// Has to be called repeatedly, as nothing here starts a timer: without calls, fewer than ten
// pending entries wait for the next full batch or ForceSave.
void PlayerCoinHistoryTracker::CheckDelayedSave() {
    if (!pendingEntries.empty() && CanUpdateStorageBasedOnTime())
        FlushPendingEntriesToStorage();
}

bool PlayerCoinHistoryTracker::FlushPendingEntriesToStorage() {
    if (!pendingEntries.empty())
        LogCoinHistoryDetail("[CoinHistory] Flushing {0} pending entries to storage", pendingEntries.size());
    lastStorageUpdateTime = Time::UnscaledNow();
    // The exchange leaves pendingEntries empty before the storage starts its work, so no entry is
    // handed over twice.
    return storage.AddEntries(std::exchange(pendingEntries, {}));
}

// Returns true only if the storage saved and SaveNow came back without an exception. It hands over
// the pending entries first, because the storage can save only what it has been given.
bool PlayerCoinHistoryTracker::ForceSave(int timeoutMilliseconds) {
    if (isSaving) {
        LogCoinHistoryDetail("[CoinHistory] Save already in progress, skipping duplicate save");
        return false;
    }
    isSaving = true;
    // Clears the flag on every way out, the early returns and exceptions included. If it stayed
    // set, later calls would all be turned away.
    const Finally done([this] { isSaving = false; });
    const auto elapsed = [start = Time::Real()] { return (Time::Real() - start) * 1000; };

    try {
        FlushPendingEntriesToStorage();
        // The timeout does not interrupt a running step; it is checked once, between the handover
        // and the save. With a timeout of 1000, the save is skipped if more than 800 ms have gone
        // by, and the entries are then already with the storage.
        if (elapsed() > timeoutMilliseconds * 0.8) {
            LogCoinHistoryDetail("[CoinHistory] Force save timeout approaching ({0:F0}ms), skipping storage save",
                                 elapsed());
            return false;
        }
        if (!storage.ForceSave())
            return false;
        Services::Prefs().SaveNow(); // Only this shows whether the disk took it.
        LogCoinHistoryDetail("[CoinHistory] Force save completed in {0:F0}ms", elapsed());
        return true;
    } catch (const std::exception& error) {
        Log::Error("[CoinHistory] Force save failed: {0}", error.what());
        // The failure is also passed on to DeviceSaving, as the caller sees only false.
        DeviceSaving::NotePreferencesFailure(error);
        return false;
    }
}

StorageStats PlayerCoinHistoryTracker::GetStorageStats() {
    StorageStats stats = storage.GetStorageStats();
    // The storage cannot know of entries it has not been given, so the tracker adds these two
    // figures itself.
    stats.PendingEntriesInTracker = Count(pendingEntries);
    stats.TrackerUpdatePending = !pendingEntries.empty();
    return stats;
}

void PlayerCoinHistoryTracker::ClearHistory() {
    recent.clear();
    // Pending entries have to go too, or the next flush would put them into the emptied storage.
    pendingEntries.clear();
    storage.ClearAllData();
}

// As the ring holds them once the pending entries are in it: a full ring lets go of its oldest chunk for a new entry.
int PlayerCoinHistoryTracker::EntriesKept() const {
    int kept = storage.GetStorageStats().TotalEntries + Count(pendingEntries);
    // Whole chunks are taken off, not single entries. If Capacity were 100 and CHUNK_SIZE 10, 98
    // stored and 5 pending would make 103, and 93 would be kept.
    while (kept > Storage::Capacity)
        kept -= Storage::CHUNK_SIZE;
    return kept;
}

// The newest entries are those in memory, which may have changed since they were handed to the storage.
CoinHistory PlayerCoinHistoryTracker::History() const {
    CoinHistory all = storage.LoadAllEntries();
    AppendAll(all, pendingEntries);
    int dropped = 0;
    // Drops by the same rule as EntriesKept, so the length of this list agrees with the count
    // given there.
    while (Count(all) - dropped > Storage::Capacity)
        dropped += Storage::CHUNK_SIZE;
    all.erase(all.begin(), all.begin() + dropped);
    // Overwrites the tail with the objects in memory. With 120 entries in the list and 50 in
    // recent, positions 70 to 119 are replaced. Both sides are limited to the shorter length, so
    // the copy stays inside the list when it is shorter than recent.
    std::ranges::copy(LastEntries(recent, Count(all)), all.end() - std::min(Count(recent), Count(all)));
    return all;
}

CoinHistory PlayerCoinHistoryTracker::GetRecentEntries(int count) const {
    // With 50 entries in memory, a count of 20 is answered from them and a count of 60 reads the
    // storage. A count of 0 or less gives an empty list.
    return count <= Count(recent) ? LastEntries(recent, count) : LastEntries(History(), count);
}

CoinHistory PlayerCoinHistoryTracker::GetRecentEntriesWithSessionTime(int count) const {
    // This local list hides the member of the same name, so the loop below covers only the entries
    // asked for.
    const CoinHistory recent = GetRecentEntries(count);
    LogCoinHistoryDetail("[CoinHistory] Recent {0} entries with session time:", recent.size());
    for (const auto& entry : recent)
        LogCoinHistoryDetail("  {0}", *entry);
    return recent;
}

CoinHistory PlayerCoinHistoryTracker::GetEntriesBySourceType(CoinSourceType sourceType, int maxEntries) const {
    static constexpr std::string_view Prefix = "[ZevodSourceTracker] GetEntriesBySourceType:";
    const CoinHistory history = History();
    const CoinHistory matches = Filtered(history, [=](const auto& entry) { return entry->SourceType == sourceType; });
    Log::Info("{0} _history has {1} total entries, filtered to {2} {3} entries", Prefix, history.size(), matches.size(),
              sourceType);

    // Serves the log alone; the result is cut from all the matches.
    const CoinHistory notable = Filtered(matches, [](const auto& entry) { return entry->CoinChange >= NotableCoins; });
    if (!notable.empty())
        Log::Info("{0} Found {1} entries with 3000+ coins:", Prefix, notable.size());
    for (const auto& entry : notable) {
        Log::Info("{0} - {1} coins, ZevodSource.Type={2}, Timestamp={3:HH:mm:ss}", Prefix, entry->CoinChange,
                  entry->GetZevodSource(), entry->Timestamp);
    }
    // A maxEntries of 0 or less means no limit, unlike the count of GetRecentEntries. Otherwise
    // the newest matches are returned, still oldest first.
    return maxEntries > 0 ? LastEntries(matches, maxEntries) : matches;
}

CoinHistory PlayerCoinHistoryTracker::GetEntriesInTimeRange(Bound startTime, Bound endTime) const {
    // Both ends belong to the range, and a missing bound leaves its side open. Every entry is
    // tested, since the stamps come from the device's clock and need not rise from entry to entry
    // if that clock is set back.
    return Filtered(History(), [&](const auto& entry) {
        return entry->Timestamp >= startTime.value_or(DateTime::MinValue) &&
               entry->Timestamp <= endTime.value_or(DateTime::MaxValue);
    });
}

CoinHistory PlayerCoinHistoryTracker::GetEntriesInSessionTimeRange(double startSeconds, double endSeconds) const {
    // Compares the total play time at which an entry was made, not the time within its session;
    // both ends belong to the range.
    return Filtered(History(), [=](const auto& entry) {
        return entry->TotalSessionTimeSeconds >= startSeconds && entry->TotalSessionTimeSeconds <= endSeconds;
    });
}

int64_t PlayerCoinHistoryTracker::GetTotalCoinsFromSource(CoinSourceType sourceType) const {
    return SumOfCoins(History(), sourceType, 1);
}

int64_t PlayerCoinHistoryTracker::GetTotalCoinsSpentOnSource(CoinSourceType sourceType) const {
    // The result is positive: for one spend of 300 it is 300, not -300.
    return SumOfCoins(History(), sourceType, -1);
}

PayoutAnalysisData PlayerCoinHistoryTracker::GetPayoutAnalysis(Bound startTime, Bound endTime) const {
    // The analysis is handed the entries of all source types in the range, not payouts alone.
    return PayoutAnalysisData::Of(GetEntriesInTimeRange(startTime, endTime));
}

PlayerEconomyAnalysis PlayerCoinHistoryTracker::GetPlayerEconomyAnalysis(Bound startTime, Bound endTime) const {
    return PlayerEconomyAnalysis::Of(GetEntriesInTimeRange(startTime, endTime));
}

SessionTimeAnalysis PlayerCoinHistoryTracker::GetSessionTimeAnalysis(Bound startTime, Bound endTime) const {
    return SessionTimeAnalysis::Of(GetEntriesInTimeRange(startTime, endTime));
}

} // namespace Tarv::BQY
