#pragma once

#include "game/account/coin_history/chunked_storage.h"
#include "game/account/coin_history/coin_history_analysis.h"
#include "game/core/singleton.h"

namespace Tarv::BQY {

struct PayoutCalculationContext;
struct PayoutResult;

/// Whether the wallet already shows a change that is being recorded.
enum class WalletState { Unchanged, AlreadyChanged };

/// This device's ledger of the changes of coins and moves that features report to it.
class PlayerCoinHistoryTracker : public Singleton<PlayerCoinHistoryTracker> {
public:
    using Bound = std::optional<DateTime>;

    PlayerCoinHistoryTracker();

    /// Before the payout is credited.
    void RecordPayoutResult(const PayoutResult& result, const PayoutCalculationContext& context);
    void RecordPurchase(const std::string& productId, int64_t coinsPurchased,
                        WalletState wallet = WalletState::Unchanged);
    void RecordReward(CoinSourceSubtype rewardType, int64_t coinsRewarded);
    /// The coins of a social attack have left the wallet by now; any others have not.
    void RecordSpend(CoinSourceSubtype spendType, int64_t coinsSpent);
    /// True if the entry repeats one of the same move; that one then takes the larger tile count.
    bool TryDeduplicateEntry(const CoinHistoryEntry& entry);

    void CheckDelayedSave();
    /// False if it failed, or used up most of its time.
    bool ForceSave(int timeoutMilliseconds = 5000);
    bool FlushPendingEntriesToStorage();
    bool CanUpdateStorageBasedOnTime() const;
    StorageStats GetStorageStats();
    void ClearHistory();

    /// All that the ring keeps, oldest first, with those not yet handed to it. Only the newest are kept in memory: the
    /// rest are read back from the ring each time, for the debug console's pages and reports.
    CoinHistory History() const;
    int TotalEntries() const { return Count(History()); }
    CoinHistory GetRecentEntries(int count) const;
    CoinHistory GetRecentEntriesWithSessionTime(int count) const;
    /// All of them unless `maxEntries` is positive.
    CoinHistory GetEntriesBySourceType(CoinSourceType sourceType, int maxEntries = -1) const;
    // Both ends are included.
    CoinHistory GetEntriesInTimeRange(Bound startTime, Bound endTime) const;
    CoinHistory GetEntriesInSessionTimeRange(double startSeconds, double endSeconds) const;

    int64_t GetTotalCoinsFromSource(CoinSourceType sourceType) const;
    int64_t GetTotalCoinsSpentOnSource(CoinSourceType sourceType) const;
    PayoutAnalysisData GetPayoutAnalysis(Bound startTime = {}, Bound endTime = {}) const;
    PlayerEconomyAnalysis GetPlayerEconomyAnalysis(Bound startTime = {}, Bound endTime = {}) const;
    SessionTimeAnalysis GetSessionTimeAnalysis(Bound startTime = {}, Bound endTime = {}) const;

private:
    void Record(CoinSourceType type, CoinSourceSubtype subtype, int64_t coinChange, WalletState wallet);
    void AddEntry(std::shared_ptr<CoinHistoryEntry> entry, WalletState wallet);
    void ValidateEntry(CoinHistoryEntry& entry) const;
    /// That of a recent entry if one has the same, or else one of its own.
    std::shared_ptr<const Velvorn::Game::Common::ZevodSource>
    RecentSourceLike(const Velvorn::Game::Common::ZevodSource& source) const;

    /// Without reading the ring back.
    int EntriesKept() const;

    /// Mutable as it reads its bookkeeping from the preferences when first asked.
    mutable ChunkedCoinHistoryStorage storage;
    CoinHistory recent;                                 ///< The newest entries, the last of them the newest of all.
    std::shared_ptr<const CoinHistoryEntry> lastStored; ///< The newest entry of an earlier run; none for a new one.
    CoinHistory pendingEntries;                         ///< Not yet handed to the storage.
    double lastStorageUpdateTime = Time::UnscaledNow();
    bool isSaving = false;
};

} // namespace Tarv::BQY
