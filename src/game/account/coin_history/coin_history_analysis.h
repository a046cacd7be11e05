#pragma once

#include "game/account/coin_history/coin_history_entry.h"

namespace Tarv::BQY {

struct PayoutAnalysisData {
    /// Of the payouts among the entries.
    static PayoutAnalysisData Of(const CoinHistory& entries);

    int TotalPayouts = 0;
    int64_t TotalCoinsPaid = 0;
    double AveragePayout = 0;
    int MaxPayout = 0;
    int MinPayout = 0;
    int PlayerZevodCount = 0;
    double AverageProbability = 0;
    OrderedMap<std::string, int> StrategyBreakdown;
    double AverageMovesBeforePayout = 0;
    double AverageMovesAfterPayout = 0;
    double TotalMovesSpent = 0;
};

/// The averages are of what was earned.
struct PlayerEconomyAnalysis {
    static PlayerEconomyAnalysis Of(const CoinHistory& entries);

    int TotalTransactions = 0;
    int64_t TotalCoinsEarned = 0, TotalCoinsSpent = 0, NetCoinChange = 0;
    int64_t TotalMovesEarned = 0, TotalMovesSpent = 0, NetMovesChange = 0;
    double AverageCoinsPerTransaction = 0, AverageMovesPerTransaction = 0;
    int PayoutCount = 0, PurchaseCount = 0, RewardCount = 0, SpendCount = 0;
    double TotalSessionTimeSeconds = 0;
    double AverageCoinsPerMinute = 0, AverageMovesPerMinute = 0;
};

/// A session runs from its first entry to its last; a new one starts where the session's play time goes back.
struct SessionTimeAnalysis {
    static SessionTimeAnalysis Of(const CoinHistory& entries);

    int TotalSessions = 0;
    double AverageSessionLengthSeconds = 0, LongestSessionSeconds = 0, ShortestSessionSeconds = 0;
    double TotalPlayTimeSeconds = 0;
    double AverageCoinsPerMinute = 0, AverageMovesPerMinute = 0, AverageTransactionsPerMinute = 0;
};

} // namespace Tarv::BQY
