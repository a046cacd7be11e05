/*
 * Changes a wallet's balances, announces the changes and passes those of economy currencies on to
 * the cloud economy service. Add waits for the service before it changes a balance already held,
 * while Spend lowers the balance at once and holds back the announcement. Both go through Mirror,
 * which logs standard exceptions and returns false for them. The CloudWallet functions take a
 * capped snapshot of the cloud currencies and merge two wallets that grew apart from a common
 * base.
 */
#include "game/account/currency_configs.h"
#include "game/account/vantel_utils.h"
#include "game/account/wallet.h"
#include "game/config/core_game_config.h"
#include "game/core/crash_reporter.h"
#include "services/cloud/economy.h"
#include "services/errors.h"

namespace Tarv {
namespace {

constexpr int64_t NoLimit = -1;

int64_t MaximumOf(const std::string& currency) {
    if (!CoreGameConfig::Exists())
        return NoLimit;
    return CoreGameConfig::Instance()->Currencies.Current()->GetCurrencyMax(currency, NoLimit);
}

int64_t Magnitude(int64_t amount) {
    // Saturates because the smallest int64_t has no positive counterpart.
    return amount < 0 ? SaturatingSubtract(int64_t{0}, amount) : amount;
}

/// Tells the economy service of a change. False, after logging why, if it did not take it.
Task<bool> Mirror(Wallet::Deposit change, std::string_view operation) {
    const bool isGain = change.Amount >= 0;
    const auto send = [&]() -> Task<> {
        // The sign picks the call, and the service gets the amount without it: -30 becomes a
        // decrement of 30.
        return isGain ? Services::Economy().IncrementBalance(change.Type, change.Amount)
                      : Services::Economy().DecrementBalance(change.Type, Magnitude(change.Amount));
    };
    try {
        co_await VantelUtils::TryAsync(send, isGain ? "IncrementBalanceAsync" : "DecrementBalanceAsync");
        co_return true;
    } catch (const Services::ValidationError& error) {
        Log::Error("Validation error details:");
        for (const auto& detail : error.details) {
            Log::Error("- Field: {0}", detail.field);
            for (const std::string& message : detail.messages)
                Log::Error("  Message: {0}", message);
        }
    } catch (const std::exception& error) {
        Log::Error("Error in {0} method: {1}", operation, error.what());
    }
    co_return false;
}

} // namespace

Task<int64_t> BroadcastingWallet::Add(Deposit deposit, bool allowNegative, bool saveToVantel) {
    const auto currency = CurrencyManager::Instance().GetCurrency(deposit.Type);
    if (!currency)
        throw std::invalid_argument(Format("'{0}' is not a currency.", deposit.Type));

    // A balance that is above the maximum comes down to it.
    const bool isLoss = deposit.Amount < 0;
    // `isLoss` was settled from the requested amount, so a cut below zero here is not treated as a
    // loss. With a maximum of 100, adding 30 to 90 adds 10, and adding 5 to 120 takes away 20.
    if (const int64_t maximum = MaximumOf(deposit.Type); maximum != NoLimit && !isLoss)
        deposit.Amount = std::min(deposit.Amount, SaturatingSubtract(maximum, Get(deposit.Type)));
    // `allowNegative` lets a loss through; it does not let a held balance fall below zero. Without
    // it, a loss becomes a change of 0.
    const Deposit change(deposit.Type, isLoss && !allowNegative ? 0 : deposit.Amount);

    const bool isNew = !Find(change.Type);
    // The new entry already holds the change, so `isNew` keeps it from being added again below.
    if (isNew)
        Deposits.push_back(change);
    const bool isMirrored = saveToVantel && currency->Economy == EconomyType::Economy && change.Amount != 0;
    if (isMirrored && !co_await Mirror(change, "Add"))
        co_return 0;

    // Looked up only now, because other changes may have been made during the wait.
    int64_t changedBy = change.Amount;
    if (Deposit* held = Find(change.Type); held && !isNew) {
        const int64_t before = held->Amount;
        held->Amount = SaturatingAdd(held->Amount, change.Amount);
        if (isLoss && allowNegative)
            held->Amount = std::max<int64_t>(held->Amount, 0);
        // The difference actually made: taking 8 from 5 leaves 0 and returns -5.
        changedBy = SaturatingSubtract(held->Amount, before);
    }
    onWalletChanged(WalletChangeType::Add, deposit);
    co_return changedBy;
}

void BroadcastingWallet::Spend(const Deposit& cost) {
    Deposit* held = Find(cost.Type);
    if (!held) {
        const std::string problem = "Currency doesn't exist in Wallet. We shouldn't ever get here. " + cost.Type;
        Log::Warning("{0}", problem);
        return CrashReporterCore::LogException(problem);
    }

    // The sign of the cost does not matter, and no more is spent than is held: a cost of 80
    // against 50 spends 50, and a negative balance spends nothing.
    const int64_t spent = std::min(Magnitude(cost.Amount), std::max<int64_t>(held->Amount, 0));
    held->Amount -= spent;
    if (spent > 0 && held->Economy() == EconomyType::Economy)
        FinishMirroredSpend({held->Type, spent});
    else
        onWalletChanged(WalletChangeType::Spend, *held);
}

Task<> BroadcastingWallet::FinishMirroredSpend(Deposit spent) {
    // `spent` is a copy, since Spend returns without waiting. The balance is read after the wait,
    // so changes made meanwhile are part of what is announced.
    if (co_await Mirror({spent.Type, -spent.Amount}, "Spend"))
        onWalletChanged(WalletChangeType::Spend, {spent.Type, Get(spent.Type)});
}

void BroadcastingWallet::onWalletChanged(WalletChangeType changeType, Deposit delta) {
    OnWalletChanged.Invoke(changeType, delta);
}

CloudWallet CloudWallet::From(Wallet& source) {
    CloudWallet snapshot;
    for (Deposit& deposit : source.Deposits) {
        if (!CurrencyManager::Instance().IsCloudCurrency(deposit.Type))
            continue;
        // The cap is written through a reference, so the source wallet's own deposits are lowered
        // too.
        if (const int64_t maximum = MaximumOf(deposit.Type); maximum != NoLimit)
            deposit.Amount = std::min(deposit.Amount, maximum);
        snapshot.Add(deposit, true, false);
    }
    return snapshot;
}

Wallet CloudWallet::CarriedOver(const Wallet& base, const Wallet& mine, const Wallet& theirs) {
    // The level and its XP go up together, a level at a time: the further wallet's three stand as they are.
    static constexpr std::array<std::string_view, 3> Progress = {"PlayerLevel", "PlayerXP", "PlayerCommulativeXP"};
    const auto further = [&] {
        // The first measure that differs decides; if all three agree, theirs is taken.
        for (const char* measure : {"PlayerCommulativeXP", "PlayerLevel", "PlayerXP"}) {
            if (mine.Get(measure) != theirs.Get(measure))
                return mine.Get(measure) > theirs.Get(measure) ? &mine : &theirs;
        }
        return &theirs;
    }();
    Wallet carried;
    const auto carry = [&](const Deposit& deposit) {
        if (carried.Find(deposit.Type))
            return;
        int64_t amount = 0;
        if (std::ranges::find(Progress, deposit.Type) != Progress.end()) {
            amount = further->Get(deposit.Type);
        } else if (deposit.Type == "SagaLevel") {
            amount = std::max(mine.Get(deposit.Type), theirs.Get(deposit.Type));
        } else {
            // Both sides' changes count: from a base of 100, mine at 130 and theirs at 80 give 80
            // + 30 = 110. Losses on both sides can exceed the base, hence the floor at 0 below.
            amount = SaturatingAdd(theirs.Get(deposit.Type),
                                   SaturatingSubtract(mine.Get(deposit.Type), base.Get(deposit.Type)));
            if (const int64_t maximum = MaximumOf(deposit.Type); maximum != NoLimit)
                amount = std::min(amount, maximum);
            amount = std::max<int64_t>(amount, 0);
        }
        carried.Deposits.emplace_back(deposit.Type, amount);
    };
    // All three are walked, so a currency held by just one of them is still carried; the check in
    // `carry` keeps it from being entered twice.
    for (const Wallet* wallet : {&theirs, &mine, &base}) {
        for (const Deposit& deposit : wallet->Deposits)
            carry(deposit);
    }
    return carried;
}

} // namespace Tarv
