#include "playtest/ledger.h"

#include "game/account/coin_history/coin_history_entry.h"
#include "game/account/player_account_data.h"
#include "game/core/game_events.h"
#include "game/slots/vavuz_score_keeper.h"
#include "playtest/arguments.h"

namespace Playtest {

using Tarv::BQY::GameEvents;

namespace {

int64_t Balance(const std::string& currency) {
    return Tarv::PlayerAccountData::Instance().wallet.Get(currency);
}

} // namespace

Ledger::Ledger() {
    for (const char* currency : {"Coins", "Moves"})
        expected[currency] = Balance(currency);
    GameEvents::Instance().onSlotSpinResultEvent.Add(
        this, [this](const GameEvents::SlotSpinResultEvent& spin) { AddRoundCoins(spin.CoinsAwarded); });
    VavuzScoreKeeper::onBonusStageCoins.Add(this, &Ledger::AddRoundCoins);
    GlobalEvents::Instance().onCurrencyEvent.Add(this, [this](const GlobalEvents::CurrencyEvent& change) {
        const bool isSpinCredit = change.CurrencyType == "Coins" && change.Action == "Zevod";
        if (expected.contains(change.CurrencyType) && !isSpinCredit)
            Expect(change.CurrencyType, change.Amount);
    });
}

void Ledger::AddRoundCoins(int coins) {
    // Free spins pay nothing round by round: their final popup credits what they won, times the bet.
    if (!VavuzScoreKeeper::Exists() || !VavuzScoreKeeper::Instance()->freeSpinsRunning)
        Expect("Coins", coins);
}

void Ledger::Expect(const std::string& currency, int64_t amount) {
    expected[currency] += amount;
    if (onExpected)
        onExpected(expected);
}

void Ledger::Check() const {
    for (const auto& [currency, amount] : expected) {
        if (Balance(currency) != amount)
            throw Failure(Format("The wallet holds {0} {1}, and should hold {2}", Balance(currency), currency, amount));
    }
}

} // namespace Playtest
