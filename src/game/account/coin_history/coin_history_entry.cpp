#include "game/account/coin_history/coin_history_entry.h"
#include "game/board/zevod_source.h"

#include "game/online/server_time.h"

namespace Tarv::BQY {

CoinHistoryEntry::CoinHistoryEntry()
    : Timestamp(Clock::LocalNow().WithKind(DateTimeKind::Unspecified)),
      TotalSessionTimeSeconds(ServerTime::Instance().GetTotalSessionTimeSeconds()),
      CurrentSessionTimeSeconds(ServerTime::Instance().GetCurrentSessionTimeSeconds()) {}

std::string CoinHistoryEntry::GetZevodSource() const {
    return Contains(EnumValues<decltype(ZevodSource)>(), ZevodSource) ? EnumName(ZevodSource) : "Unknown";
}

std::string CoinHistoryEntry::ToString() const {
    const std::string playTime =
        TotalSessionTimeSeconds > 0
            ? Format(" (Session: {0:F0}s / Total: {1:F0}s)", CurrentSessionTimeSeconds, TotalSessionTimeSeconds)
            : "";
    return Format("[{0:yyyy-MM-dd HH:mm:ss}] {1}/{2}: {3:+0;-0} coins (Balance: {4} → {5}), {6:+0;-0} moves "
                  "(Balance: {7} → {8}){9}",
                  Timestamp, SourceType, SourceSubtype, CoinChange, BalanceBefore, BalanceAfter, MovesChange,
                  MovesBefore, MovesAfter, playTime);
}

CoinHistory LastEntries(const CoinHistory& entries, int count) {
    return {entries.end() - std::clamp(count, 0, Count(entries)), entries.end()};
}

} // namespace Tarv::BQY
