// Measures the economy by playing.

#include "game/account/player_account_data.h"
#include "game/board/tiles/tile.h"
#include "game/core/game_events.h"
#include "game/slots/payout_names.h"
#include "playtest/board.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;

constexpr int SmallestMatch = 3;
constexpr int LargestMatch = 7;

/// Counts what the reels pay for as long as it lives.
struct Tally : Object {
    Tally() { GameEvents::Instance().onSlotSpinResultEvent.Add(this, &Tally::Note); }

    // Runs once per spin event. The first spin of a payout type or size creates its map entry,
    // with counts starting at zero.
    void Note(const GameEvents::SlotSpinResultEvent& spin) {
        ++outcomes[spin.PayoutType];
        // The size is clamped to 3..7, so a count of 9 is booked under 7 and a count of 2 under 3.
        // The binding is a reference, so the additions below land in the map.
        auto& [rounds, coins] = bySize[std::clamp(spin.SlotMachineCount, SmallestMatch, LargestMatch)];
        ++rounds;
        coins += spin.CoinsAwarded;
    }

    std::map<PayoutNames, int> outcomes;
    // Clamped match size to the number of rounds and the coins they paid.
    std::map<int, std::pair<int, int64_t>> bySize;
};

int64_t Balance(GameCurrencies currency) {
    return Tarv::PlayerAccountData::Instance().wallet.Get(currency);
}

void SwapAtRandom(Driver& driver) {
    // Asked for anew on each call, because the previous swap changed the board.
    const std::vector<GameBoard::Swap> swaps = TheBoard().RefreshPossibleSwaps();
    if (swaps.empty())
        throw Failure("No swap makes a match");
    const GameBoard::Swap& swap = swaps[Random::Range(0, Count(swaps))];
    SwapCells(driver, swap.tileA->Cell(), swap.tileB->Cell());
}

void MeasureEconomy(Driver& driver, Arguments& arguments, Json& reply) {
    const int64_t swaps = arguments.Integer();
    const int64_t coins = Balance(GameCurrencies::Coins);
    const int64_t moves = Balance(GameCurrencies::Moves);
    // Subscribes before the first swap, so that no spin of this run is missed.
    Tally tally;
    for (int64_t played = 0; played < swaps; ++played) {
        SwapAtRandom(driver);
        Settle(driver);
    }

    // Net change: coins spent during the run lower it, so it can differ from the sum of
    // `coinsBySize`.
    reply["coins"] = Balance(GameCurrencies::Coins) - coins;
    reply["moves"] = Balance(GameCurrencies::Moves) - moves;
    for (const auto& [outcome, rounds] : tally.outcomes)
        reply["outcomes"][EnumName(outcome)] = rounds;
    for (const auto& [size, totals] : tally.bySize) {
        reply["roundsBySize"][std::to_string(size)] = totals.first;
        reply["coinsBySize"][std::to_string(size)] = totals.second;
    }
}
PLAYTEST_COMMAND("measure-economy", "SWAPS", MeasureEconomy);

} // namespace
} // namespace Playtest
