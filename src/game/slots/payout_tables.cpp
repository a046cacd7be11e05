/*
 * Reads the payout tables of the config: odds that become weighted draws, coin values per tile
 * count, and scripted rows looked up by spin or match number. A draw filters the rows for a board
 * state, weighs one column of them and picks an outcome, whose coins are then looked up
 * separately. The Current... functions at the end always return a table, an empty one if the
 * config has none, so callers need no null check but must cope with no rows. Stored rows may carry
 * undefined outcomes, which are left out when the weights are built.
 */
#include "game/slots/payout_tables.h"

#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/slots/coin_bonus_calculator.h"
#include "game/slots/debug_trail.h"

namespace Velvorn::Game::Common {

REGISTER_CONFIG_TYPE(OddsTableSlotReels);
REGISTER_CONFIG_TYPE(PayoutTableSlotReels);

bool OddsEntry::IsEnabled(const std::vector<PayoutNames>& disabledEntries) const {
    // A row with an undefined outcome passes as enabled; ConvertOddsToWeightedList is what drops
    // it. The kept count in the trace can therefore include such rows.
    return !IsDefinedOutcome(name) || std::ranges::find(disabledEntries, name) == disabledEntries.end();
}

std::vector<OddsEntry> OddsTableSlotReels::GetFilteredOddsForGameState(PayoutGameState gameState,
                                                                       const std::vector<PayoutNames>& disabledEntries,
                                                                       std::string* debugLog) const {
    const auto set = std::ranges::find(gameStateOddsEntries, gameState, &GameStateOddsEntry::gameState);
    if (set == gameStateOddsEntries.end()) {
        Explain(debugLog, "[PAYOUT_DEBUG] No odds for {0}", gameState);
        return {};
    }
    // Works on a copy, since erasing from the set itself would remove the rows from the shared
    // config.
    std::vector<OddsEntry> rows = set->oddsEntries;
    std::erase_if(rows, [&](const OddsEntry& row) { return !row.IsEnabled(disabledEntries); });
    Explain(debugLog, "[PAYOUT_DEBUG] Kept {0} of the {1} rows for {2}", rows.size(), set->oddsEntries.size(),
            gameState);
    return rows;
}

Tarv::WeightedList<PayoutNames> OddsTableSlotReels::ConvertOddsToWeightedList(const std::vector<OddsEntry>& oddsEntries,
                                                                              int index, std::string* debugLog) {
    Tarv::WeightedList<PayoutNames> list;
    for (const OddsEntry& row : oddsEntries) {
        // The index is the column of odds to use. A row too short to have that column takes no
        // part in the draw.
        if (!IsDefinedOutcome(row.name) || !IsValidIndex(row.odds, index))
            continue;
        // The weights are integers, so the factor keeps two decimals of the odds: 12.5 becomes
        // 1250 and 0.25 becomes 25. Saturating avoids the undefined conversion of a float too
        // large for an int.
        const int weight = Saturate<int>(row.odds[index] * 100);
        list.Add(row.name, weight);
        Explain(debugLog, "[PAYOUT_DEBUG] {0} weighs {1}", row.name, weight);
    }
    return list;
}

PayoutDraw OddsTableSlotReels::DeterminePayout(const std::vector<OddsEntry>& oddsEntries, int index,
                                               std::string* debugLog) {
    const PayoutDraw draw = ConvertOddsToWeightedList(oddsEntries, index, debugLog).NextWithProbability();
    Explain(debugLog, "[PAYOUT_DEBUG] Drew {0} from column {1} ({2:F1}%)", draw.first, index, draw.second);
    return draw;
}

int PayoutTableSlotReels::GetPayoutCoins(int tiles, PayoutNames payoutType, std::string* debugLog) const {
    const auto row = std::ranges::find(payoutEntries, payoutType, &PayoutEntry::name);
    // The test for an empty row must come before the clamp below, whose upper bound would
    // otherwise be 0 and lie under its lower bound of 1. The fallback is returned as it stands,
    // without the coin bonus.
    if (row == payoutEntries.end() || row->payoutValues.empty()) {
        Explain(debugLog, "[PAYOUT_DEBUG] No coin row for {0}: paying {1}", payoutType, fallbackPayout);
        return fallbackPayout;
    }
    // Value n belongs to n tiles. With 5 values, 3 tiles read index 2, 9 tiles read the last one
    // at index 4, and 0 tiles read the first.
    const int value = row->payoutValues[std::clamp(tiles, 1, Count(row->payoutValues)) - 1];
    Explain(debugLog, "[PAYOUT_DEBUG] {0} on {1} tiles is worth {2}", payoutType, tiles, value);
    // The bonus is applied after the trace, so the traced value can differ from the one returned.
    return Tarv::BQY::CoinBonusCalculator::Calculate(value).FinalAmount;
}

int MultiplyCoins(std::initializer_list<int> factors) {
    // Each step saturates, so a huge product stops at the limit of int instead of wrapping round.
    // {2, 4, 50} gives 400, and an empty list gives 1.
    int product = 1;
    for (const int factor : factors)
        product = SaturatingMultiply(product, factor);
    return product;
}

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

REGISTER_CONFIG_TYPE(DeterministicZevodPayoutsData);
REGISTER_CONFIG_TYPE(PlayerInputMatchesDeterministicPayoutsData);

namespace {

template <class Row>
int HighestCount(const std::vector<Row>& rows, int Row::* count) {
    // The highest number counts, not the last row, so rows may be stored in any order. An empty
    // range has no maximum and must be caught first.
    return rows.empty() ? 0 : std::ranges::max(rows, {}, count).*count;
}

template <class Row>
void NumberNewRows(std::vector<Row>& rows, int Row::* count, size_t& numbered) {
    // Only rows added since the last call get a number, their position plus one: with 3 already
    // numbered and 5 rows, the new ones become 4 and 5. Numbers edited by hand in older rows are
    // kept.
    for (size_t index = numbered; index < rows.size(); ++index)
        rows[index].*count = static_cast<int>(index) + 1;
    numbered = rows.size();
}

template <class Table>
const Table& CurrentOrEmpty(TieredConfig<Table> ZevodGameConfig::* section) {
    // One empty table per type, living as long as the program, so the returned reference never
    // points at a temporary. Otherwise it refers to the config's own table, not to a copy.
    static const Table empty;
    const Table* table = ZevodGameConfig::Exists() ? (*ZevodGameConfig::Instance().*section).Current().Get() : nullptr;
    return table ? *table : empty;
}

} // namespace

int DeterministicZevodPayoutsData::MaxSpinCount() const {
    return HighestCount(payoutMappings, &DeterministicPayoutMapping::SpinCount);
}

ScriptedPayout DeterministicZevodPayoutsData::GetPayoutData(int spinCount) const {
    // Only an exact spin number will do; there is no fallback to a neighbouring row as in the
    // first-matches table, and a missing one throws.
    const auto row = std::ranges::find(payoutMappings, spinCount, &DeterministicPayoutMapping::SpinCount);
    if (row == payoutMappings.end()) {
        Log::Info("[PAYOUT_DEBUG] ERROR - No payout data found for spin count: {0}", spinCount);
        throw std::out_of_range(Format("No payout data found for spin count: {0}", spinCount));
    }
    Log::Info("[PAYOUT_DEBUG] GetPayoutData - SpinCount: {0}, PayoutType: {1}, PayoutCoins: {2}", spinCount,
              row->PayoutType, row->PayoutCoins);
    return {row->PayoutType, row->PayoutCoins};
}

void DeterministicZevodPayoutsData::BeforeWrite() {
    // lastCount remembers how many rows already have their number, so writing again does not
    // renumber them.
    NumberNewRows(payoutMappings, &DeterministicPayoutMapping::SpinCount, lastCount);
}

int PlayerInputMatchesDeterministicPayoutsData::MaxZevodCount() const {
    return HighestCount(payoutMappings, &PlayerInputMatchesPayoutMapping::ZevodCount);
}

ScriptedPayout PlayerInputMatchesDeterministicPayoutsData::GetPayoutData(int zevodCount, std::string* debugLog) const {
    constexpr auto count = &PlayerInputMatchesPayoutMapping::ZevodCount;
    // An exact row wins; otherwise 0 takes the lowest row and a count at or above the maximum the
    // highest. With rows 1, 2 and 4, a count of 0 pays row 1, 9 pays row 4, and 3 falls into the
    // gap and throws. An empty table throws for any count, as both searches then return end().
    auto row = std::ranges::find(payoutMappings, zevodCount, count);
    if (row == payoutMappings.end() && zevodCount == 0)
        row = std::ranges::min_element(payoutMappings, {}, count);
    if (row == payoutMappings.end() && zevodCount >= MaxZevodCount())
        row = std::ranges::max_element(payoutMappings, {}, count);
    if (row == payoutMappings.end())
        throw std::out_of_range(Format("No payout data found for match count: {0}", zevodCount));
    Explain(debugLog, "[PAYOUT_DEBUG] Match {0} pays row {1}", zevodCount, row->ZevodCount);
    return {row->PayoutType, row->PayoutCoins};
}

void PlayerInputMatchesDeterministicPayoutsData::BeforeWrite() {
    NumberNewRows(payoutMappings, &PlayerInputMatchesPayoutMapping::ZevodCount, lastCount);
}

const OddsTableSlotReels& CurrentOdds() {
    // With no odds in the config, the filter finds no set for any board state and returns no rows.
    return CurrentOrEmpty(&ZevodGameConfig::ZevodOdds);
}

const PayoutTableSlotReels& CurrentCoinValues() {
    // With no values in the config, GetPayoutCoins pays the default fallback of an empty table.
    return CurrentOrEmpty(&ZevodGameConfig::ZevodPayouts);
}

const DeterministicZevodPayoutsData& CurrentSpinCountPayouts() {
    return CurrentOrEmpty(&ZevodGameConfig::DeterministicZevodPayouts);
}

const PlayerInputMatchesDeterministicPayoutsData& CurrentFirstMatchesPayouts(FirstMatchesTable table) {
    // Any value other than Primary selects the secondary table.
    return CurrentOrEmpty(table == FirstMatchesTable::Primary
                              ? &ZevodGameConfig::PlayerInputMatchesDeterministicPayouts
                              : &ZevodGameConfig::PlayerInputMatchesDeterministicPayoutsSecondary);
}

} // namespace Tarv::BQY
