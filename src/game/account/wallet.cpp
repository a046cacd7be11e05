/*
 * Keeps balances as a plain list of deposits, searched by currency name. Additions and
 * replacements all pass through Add with a Deposit, which, like Spend, changes the list first and
 * then calls the virtual onWalletChanged, so a derived wallet hears of a change once it is in
 * place. Wiping and multiplying edit the list directly and skip that call.
 */
#include "game/account/wallet.h"

namespace Tarv {

EconomyType Wallet::Deposit::Economy() const {
    return CurrencyManager::Instance().GetEconomyType(Type);
}

std::string Wallet::Deposit::ToString() const {
    return Format("({0} {1})", Type, Amount);
}

std::vector<std::string> Wallet::RangedDeposit::GetAllCurrencyTypes() {
    return CurrencyManager::Instance().GetAllCurrencyNames();
}

Wallet::Deposit* Wallet::Find(std::string_view currency) {
    return FindFirst(Deposits, [currency](const Deposit& deposit) { return deposit.Type == currency; });
}

const Wallet::Deposit* Wallet::Find(std::string_view currency) const {
    return FindFirst(Deposits, [currency](const Deposit& deposit) { return deposit.Type == currency; });
}

int64_t Wallet::Get(const CurrencyName& currency) const {
    const Deposit* held = Find(currency.text);
    return held ? held->Amount : 0;
}

// Checks each part of the cost on its own; an empty cost is affordable.
bool Wallet::CanAfford(const Wallet& cost) const {
    return std::ranges::all_of(cost.Deposits, [this](const Deposit& part) { return CanAfford(part); });
}

bool Wallet::CanAfford(const Deposit& amount) const {
    return CanAfford(amount.Type, amount.Amount);
}

bool Wallet::CanAfford(const CurrencyName& currency, int64_t amount) const {
    const Deposit* held = Find(currency.text);
    return held && held->Amount >= amount;
}

void Wallet::Add(const Deposit& deposit, bool allowNegative) {
    const Deposit delta = deposit; // The caller's may be one of this wallet's own.
    if (Deposit* held = Find(delta.Type)) {
        const int64_t sum = SaturatingAdd(held->Amount, delta.Amount);
        held->Amount = allowNegative ? sum : std::max<int64_t>(sum, 0);
    } else {
        Deposits.push_back(delta);
    }
    onWalletChanged(WalletChangeType::Add, delta);
}

void Wallet::Add(const CurrencyName& currency, int64_t amount) {
    Add(Deposit(currency, amount), true);
}

// Loops over a copy, so that it stays valid if `wallet` is this wallet and its list changes during
// the calls.
void Wallet::Add(const Wallet& wallet) {
    for (const Deposit& deposit : std::vector(wallet.Deposits))
        Add(deposit, true);
}

// A currency held at 0 still counts as held, so its balance stays 0.
void Wallet::AddOnlyNew(const Deposit& deposit) {
    if (!Find(deposit.Type))
        Add(deposit, true);
}

void Wallet::AddOnlyNew(const Wallet& wallet) {
    for (const Deposit& deposit : wallet.Deposits)
        AddOnlyNew(deposit);
}

void Wallet::Spend(const Deposit& cost) {
    Deposit* held = Find(cost.Type);
    // A missing currency starts at 0, so spending 5 of it leaves, and announces, -5. `cost` cannot
    // be an entry of this list here, or Find would have found it, so growing the list does not
    // disturb it.
    if (!held)
        held = &Deposits.emplace_back(cost.Type, 0);
    held->Amount = SaturatingSubtract(held->Amount, cost.Amount);
    onWalletChanged(WalletChangeType::Spend, *held);
}

void Wallet::Spend(const Wallet& cost) {
    // Copied because `cost` may be this wallet, whose amounts change as the parts are spent. Each
    // part goes through the virtual Spend, so an override applies here too.
    for (const Deposit& part : std::vector(cost.Deposits))
        Spend(part);
}

// With 30 held, replacing by 100 adds 70 and replacing by 10 adds -20.
void Wallet::Replace(const CurrencyName& currency, int64_t amount) {
    Add(currency, SaturatingSubtract(amount, Get(currency)));
}

void Wallet::WipeLocalSessionCurrencies() {
    RemoveIf(Deposits, [](const Deposit& deposit) { return deposit.Economy() == EconomyType::LocalSession; });
}

void Wallet::Multiply(float multiplier) {
    // 5 times 1.5 is 7.5 and becomes 8; -5 times 1.5 becomes -7, because rounding goes up, not
    // away from zero.
    for (Deposit& deposit : Deposits)
        deposit.Amount = CeilToInt(static_cast<float>(deposit.Amount) * multiplier);
}

std::string Wallet::ToString() const {
    return Empty() ? "(EMPTY WALLET)" : Join(", ", Deposits);
}

bool Wallet::operator==(const Wallet& other) const {
    // Deposits are compared as they stand, so a wallet that holds a currency at 0 differs from one
    // without it.
    return std::ranges::is_permutation(Deposits, other.Deposits);
}

} // namespace Tarv
