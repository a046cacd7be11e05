/*
 * Boils a list of coin history entries down to figures on payouts, on the whole economy and on
 * play sessions. Each analysis is one pass or a few over the list, keeps no state between calls,
 * and gives all zeros when it has nothing to count. The entries must run from oldest to newest,
 * since play time is taken from their order.
 */
#include "game/account/coin_history/coin_history_analysis.h"
#include "game/board/zevod_source.h"

#include <numeric>

namespace Tarv::BQY {

using Entry = CoinHistoryEntry;

// 300 coins in 120 seconds give 150 a minute. A span of zero, as with a single entry, gives 0
// instead of a division by zero.
static double PerMinute(int64_t amount, double seconds) {
    return seconds > 0 ? static_cast<double>(amount) / (seconds / 60) : 0;
}

PayoutAnalysisData PayoutAnalysisData::Of(const CoinHistory& entries) {
    const CoinHistory payouts =
        Filtered(entries, [](const auto& it) { return it->SourceType == CoinSourceType::Payout; });
    PayoutAnalysisData result;
    if (payouts.empty())
        return result;

    const auto sum = [&](auto member) {
        double total = 0;
        for (const auto& payout : payouts)
            total += (*payout).*member;
        return total;
    };
    result.TotalPayouts = Count(payouts);
    result.AveragePayout = sum(&Entry::CoinChange) / result.TotalPayouts;
    result.AverageProbability = sum(&Entry::Probability) / result.TotalPayouts;
    result.AverageMovesBeforePayout = sum(&Entry::MovesBefore) / result.TotalPayouts;
    result.AverageMovesAfterPayout = sum(&Entry::MovesAfter) / result.TotalPayouts;
    // The sign is dropped after adding up, so gains offset losses: changes of -3, -3 and +1 give
    // 5.
    result.TotalMovesSpent = std::abs(sum(&Entry::MovesChange));
    // Starts from a real payout, as the default of 0 would stay the minimum whenever all payouts
    // are positive.
    result.MinPayout = result.MaxPayout = payouts.front()->CoinChange;
    for (const auto& payout : payouts) {
        result.TotalCoinsPaid += payout->CoinChange;
        result.MinPayout = std::min(result.MinPayout, payout->CoinChange);
        result.MaxPayout = std::max(result.MaxPayout, payout->CoinChange);
        result.PlayerZevodCount +=
            payout->ZevodSource && payout->ZevodSource->Type() == Velvorn::Game::Common::ZevodSourceType::Player;
        ++result.StrategyBreakdown[payout->StrategyUsed];
    }
    return result;
}

PlayerEconomyAnalysis PlayerEconomyAnalysis::Of(const CoinHistory& entries) {
    PlayerEconomyAnalysis result;
    if (entries.empty())
        return result;

    // The sign picks the total and the size is added to it: +500 and -200 give 500 earned and 200
    // spent. A change of 0 falls to the spent side and adds nothing.
    for (const auto& entry : entries) {
        (entry->CoinChange > 0 ? result.TotalCoinsEarned : result.TotalCoinsSpent) += std::llabs(entry->CoinChange);
        (entry->MovesChange > 0 ? result.TotalMovesEarned : result.TotalMovesSpent) += std::llabs(entry->MovesChange);
        result.PayoutCount += entry->SourceType == CoinSourceType::Payout;
        result.PurchaseCount += entry->SourceType == CoinSourceType::Purchase;
        result.RewardCount += entry->SourceType == CoinSourceType::Reward;
        result.SpendCount += entry->SourceType == CoinSourceType::Spend;
    }
    result.TotalTransactions = Count(entries);
    result.NetCoinChange = result.TotalCoinsEarned - result.TotalCoinsSpent;
    result.NetMovesChange = result.TotalMovesEarned - result.TotalMovesSpent;
    // Divides what was earned by all entries, spends included: 500 earned over two entries is 250.
    result.AverageCoinsPerTransaction = static_cast<double>(result.TotalCoinsEarned) / result.TotalTransactions;
    result.AverageMovesPerTransaction = static_cast<double>(result.TotalMovesEarned) / result.TotalTransactions;
    // The entries carry a running total, so the time covered is the last less the first.
    result.TotalSessionTimeSeconds = entries.back()->TotalSessionTimeSeconds - entries.front()->TotalSessionTimeSeconds;
    result.AverageCoinsPerMinute = PerMinute(result.TotalCoinsEarned, result.TotalSessionTimeSeconds);
    result.AverageMovesPerMinute = PerMinute(result.TotalMovesEarned, result.TotalSessionTimeSeconds);
    return result;
}

SessionTimeAnalysis SessionTimeAnalysis::Of(const CoinHistory& entries) {
    SessionTimeAnalysis result;
    if (entries.empty())
        return result;

    std::vector<double> lengths;
    double start = 0;
    double end = 0;
    for (const auto& entry : entries) {
        // Times of 10, 40, 5 and 25 make two sessions, of 30 and 20 seconds, as 5 is less than 40.
        // An equal time stays in the same session.
        if (lengths.empty() || entry->CurrentSessionTimeSeconds < end) {
            start = entry->CurrentSessionTimeSeconds;
            lengths.push_back(0);
        }
        end = entry->CurrentSessionTimeSeconds;
        lengths.back() = end - start;
    }

    // The totals are the same as in the economy analysis, but the rates below divide by the summed
    // session lengths, so they can differ from the rates there.
    const PlayerEconomyAnalysis economy = PlayerEconomyAnalysis::Of(entries);
    result.TotalSessions = Count(lengths);
    result.TotalPlayTimeSeconds = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    result.AverageSessionLengthSeconds = result.TotalPlayTimeSeconds / result.TotalSessions;
    result.LongestSessionSeconds = std::ranges::max(lengths);
    result.ShortestSessionSeconds = std::ranges::min(lengths);
    result.AverageCoinsPerMinute = PerMinute(economy.TotalCoinsEarned, result.TotalPlayTimeSeconds);
    result.AverageMovesPerMinute = PerMinute(economy.TotalMovesEarned, result.TotalPlayTimeSeconds);
    result.AverageTransactionsPerMinute = PerMinute(economy.TotalTransactions, result.TotalPlayTimeSeconds);
    return result;
}

} // namespace Tarv::BQY
