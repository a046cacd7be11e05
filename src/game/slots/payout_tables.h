#pragma once

#include "game/config/config_value.h"
#include "game/core/weighted_list.h"
#include "game/slots/payout_names.h"

// A `debugLog` may be null. One that is given receives an account of the decision.

namespace Velvorn::Game::Common {

/// An outcome, and the chance in percent that it had.
using PayoutDraw = std::pair<PayoutNames, float>;

/// The relative odds of one outcome, for matches of 3, 4, 5, 6, and 7 or more tiles.
struct OddsEntry {
    FIELDS(name, odds)

    bool IsEnabled(const std::vector<PayoutNames>& disabledEntries) const;

    PayoutNames name = PayoutNames::None;
    /// They count in hundredths, and never for less than one: a row of zeros can still be drawn.
    std::vector<float> odds = std::vector<float>(5);
};

struct GameStateOddsEntry {
    FIELDS(gameState, oddsEntries)

    PayoutGameState gameState = PayoutGameState::Tutorial;
    std::vector<OddsEntry> oddsEntries;
};

/// The odds of the outcomes in each situation on the board.
class OddsTableSlotReels {
public:
    FIELDS(gameStateOddsEntries, visibleSymbols)

    std::vector<OddsEntry> GetFilteredOddsForGameState(PayoutGameState gameState,
                                                       const std::vector<PayoutNames>& disabledEntries,
                                                       std::string* debugLog = nullptr) const;
    /// Leaves out rows that have no odds at `index`.
    static Tarv::WeightedList<PayoutNames> ConvertOddsToWeightedList(const std::vector<OddsEntry>& oddsEntries,
                                                                     int index, std::string* debugLog = nullptr);
    /// `None` with a chance of 0 when there is nothing to draw.
    static PayoutDraw DeterminePayout(const std::vector<OddsEntry>& oddsEntries, int index,
                                      std::string* debugLog = nullptr);

    std::vector<GameStateOddsEntry> gameStateOddsEntries;
    /// What reels may show when they show no payout.
    std::vector<PayoutNames> visibleSymbols{PayoutNames::Coins,          PayoutNames::Pigs,
                                            PayoutNames::Bonus,          PayoutNames::Shields,
                                            PayoutNames::AttackMinigame, PayoutNames::EventSlotsCollect,
                                            PayoutNames::MovesCurrency,  PayoutNames::RaidMinigame};
};

/// The coin value of one outcome for 1, 2, 3, ... tiles. The last value serves every larger count.
struct PayoutEntry {
    FIELDS(name, payoutValues)

    PayoutNames name = PayoutNames::None;
    std::vector<int> payoutValues = std::vector<int>(5);
};

/// The coin values of the outcomes.
class PayoutTableSlotReels {
public:
    FIELDS(fallbackPayout, payoutEntries)

    /// With the subscriber's bonus, which the fallback does not get.
    int GetPayoutCoins(int tiles, PayoutNames payoutType, std::string* debugLog = nullptr) const;

    int fallbackPayout = 3;
    std::vector<PayoutEntry> payoutEntries;
};

/// The product of coin factors, held at the largest amount that a payout can carry.
int MultiplyCoins(std::initializer_list<int> factors);

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

using Velvorn::Game::Common::PayoutNames;

/// An outcome and its coins.
using ScriptedPayout = std::pair<PayoutNames, int>;

struct DeterministicPayoutMapping {
    FIELDS(SpinCount, PayoutCoins, PayoutType)

    int SpinCount = 0;
    int PayoutCoins = 0;
    PayoutNames PayoutType = PayoutNames::None;
};

/// Scripted payouts for a player's first spins. While it has rows, the tables of the first matches are not used.
class DeterministicZevodPayoutsData {
public:
    FIELDS(payoutMappings)

    int MaxSpinCount() const;
    /// Throws when there is no such row.
    ScriptedPayout GetPayoutData(int spinCount) const;

    /// Numbers the rows that were appended since the table was last read or written.
    void BeforeWrite();
    void AfterRead() { lastCount = payoutMappings.size(); }

    std::vector<DeterministicPayoutMapping> payoutMappings;

private:
    size_t lastCount = 0;
};

struct PlayerInputMatchesPayoutMapping {
    FIELDS(ZevodCount, PayoutCoins, PayoutType)

    int ZevodCount = 0;
    int PayoutCoins = 0;
    PayoutNames PayoutType = PayoutNames::None;
};

/// Scripted payouts for the first matches that a player makes by hand.
class PlayerInputMatchesDeterministicPayoutsData {
public:
    FIELDS(payoutMappings)

    int MaxZevodCount() const;
    /// A count of 0 gets the first row and one past the end the last. Throws for a gap, and for an empty table.
    ScriptedPayout GetPayoutData(int zevodCount, std::string* debugLog = nullptr) const;

    /// Numbers the rows that were appended since the table was last read or written.
    void BeforeWrite();
    void AfterRead() { lastCount = payoutMappings.size(); }

    std::vector<PlayerInputMatchesPayoutMapping> payoutMappings;

private:
    size_t lastCount = 0;
};

/// There are two tables of first matches; an experiment chooses between them.
ENUM(FirstMatchesTable, Primary, Secondary);

// The tables in force. One that is missing from the configuration reads as empty.
const Velvorn::Game::Common::OddsTableSlotReels& CurrentOdds();
const Velvorn::Game::Common::PayoutTableSlotReels& CurrentCoinValues();
const DeterministicZevodPayoutsData& CurrentSpinCountPayouts();
const PlayerInputMatchesDeterministicPayoutsData& CurrentFirstMatchesPayouts(FirstMatchesTable table);

} // namespace Tarv::BQY
