#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common {
enum class ZevodSourceType : int; // A source file that stores entries includes game/board/zevod_source.h.
class ZevodSource;
} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

ENUM(CoinSourceType, Payout, Purchase, Reward, Spend, Adjustment, Event);
ENUM(CoinSourceSubtype, SlotSpin, BonusRound, FreeSpin, IAP, LocalPurchase, DailyReward, LevelUp, Achievement,
     LoginBonus, Boost, Pack, Feature, AdminAdjustment, Correction, Tournament, Festival, Challenge, SocialAttack);

/// What the history keeps of the decision behind a payout.
struct RecordedPayout {
    FIELDS(PayoutType, TileCount, Coins, Moves)

    std::string PayoutType;
    int TileCount = 0;
    int Coins = 0; ///< Like the moves, before the bet multiplier.
    int Moves = 0;

    bool operator==(const RecordedPayout&) const = default;
};

/// One change of the player's coins and moves. Amounts stop at the limits of 32 bits.
class CoinHistoryEntry {
    FIELDS(Timestamp, BalanceBefore, BalanceAfter, CoinChange, MovesBefore, MovesAfter, MovesChange,
           TotalSessionTimeSeconds, CurrentSessionTimeSeconds, SourceType, SourceSubtype, OriginalPayoutResult,
           SpinCount, ZevodCount, TileCount, BetMultiplier, ZevodSource, _legacyZevodSource, StrategyUsed,
           PayoutTableUsed, Probability, LifetimeMoves, LifetimeAutoMoves, LifetimeObjectivesDone, LifetimeXP,
           LifetimeBoosts, HasValidationError, TilesGuessed)

public:
    /// Stamped with the device's time and the play time.
    CoinHistoryEntry();

    /// The name of the match source's type.
    std::string GetZevodSource() const;
    std::string ToString() const;

    void AfterRead();

    bool operator==(const CoinHistoryEntry&) const = default;

    DateTime Timestamp; ///< The reading of the local clock.
    int BalanceBefore = 0;
    int BalanceAfter = 0;
    int CoinChange = 0;
    int MovesBefore = 0;
    int MovesAfter = 0;
    int MovesChange = 0;
    double TotalSessionTimeSeconds = 0;
    double CurrentSessionTimeSeconds = 0;
    CoinSourceType SourceType = CoinSourceType::Payout;
    CoinSourceSubtype SourceSubtype = CoinSourceSubtype::SlotSpin;

    // Only payouts have these.
    std::optional<RecordedPayout> OriginalPayoutResult;
    int SpinCount = 0;
    int ZevodCount = 0;
    int TileCount = 0;
    int BetMultiplier = 0;
    /// Who caused the match, with its context. Never changed once made, so lists may share it; a new entry has the
    /// player's source without context.
    std::shared_ptr<const Velvorn::Game::Common::ZevodSource> ZevodSource;
    std::string StrategyUsed;
    std::string PayoutTableUsed;
    float Probability = 0; ///< Percent.
    int LifetimeMoves = 0;
    int LifetimeAutoMoves = 0;
    int LifetimeObjectivesDone = 0;
    int LifetimeXP = 0;
    int LifetimeBoosts = 0;

    bool HasValidationError = false;
    bool TilesGuessed = false;

private:
    /// The type alone, as some stored entries have it; it gives the source its type after reading.
    Velvorn::Game::Common::ZevodSourceType _legacyZevodSource{};
};

/// The match source as entries hold it: every source of a type without context is one object, which they share.
std::shared_ptr<const Velvorn::Game::Common::ZevodSource>
SharedZevodSource(const Velvorn::Game::Common::ZevodSource& source);

/// Oldest first. The lists that hold an entry share it.
using CoinHistory = std::vector<std::shared_ptr<CoinHistoryEntry>>;

/// None for a count below 1.
CoinHistory LastEntries(const CoinHistory& entries, int count);

/// A list of entries as it is stored.
struct CoinHistoryData {
    FIELDS(entries)

    CoinHistory entries;
};

/// Where a store of the history writes its lines; the engine's log unless others are given.
struct CoinHistoryLog {
    std::function<void(const std::string&)> info = [](const std::string& line) { Log::Info("{0}", line); };
    std::function<void(const std::string&)> error = [](const std::string& line) { Log::Error("{0}", line); };
};

/// A line that only debug builds write.
template <class... Arguments>
void LogCoinHistoryDetail(std::string_view format, const Arguments&... arguments) {
    if (Lifecycle::IsDebugBuild)
        Log::Info(format, arguments...);
}

} // namespace Tarv::BQY

/// An object of type and context; older entries hold the type alone, as a number, and read back without context.
template <>
struct Engine::Codec<std::shared_ptr<const Velvorn::Game::Common::ZevodSource>> {
    static void Read(std::shared_ptr<const Velvorn::Game::Common::ZevodSource>& value, const Json& json,
                     JsonReader& reader);
    static Json Write(const std::shared_ptr<const Velvorn::Game::Common::ZevodSource>& value, JsonWriter& writer);
};
