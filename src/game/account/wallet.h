#pragma once

#include "game/account/currencies.h"

namespace Tarv {

/// Amounts of currencies, in the order they were first added: a balance, a price or a reward. Sums stop at the limits.
class Wallet {
    FIELDS(Deposits)

public:
    struct Deposit {
        FIELDS(Type, Amount)

        Deposit() = default;
        Deposit(CurrencyName currency, int64_t amount) : Type(std::move(currency.text)), Amount(amount) {}

        EconomyType Economy() const;
        std::string ToString() const;
        bool operator==(const Deposit&) const = default;

        std::string Type;
        int64_t Amount = 0;
    };

    struct RangedDeposit {
        FIELDS(Type, MinAmount, MaxAmount)

        static std::vector<std::string> GetAllCurrencyTypes();

        std::string Type;
        int64_t MinAmount = 0;
        int64_t MaxAmount = 0;
    };

    NESTED_ENUM(WalletChangeType, Add, Spend);

    Wallet() = default;
    Wallet(std::initializer_list<Deposit> deposits) : Deposits(deposits) {}
    Wallet(const Wallet&) = default;
    Wallet& operator=(const Wallet&) = default;
    virtual ~Wallet() = default;

    /// 0 for a currency that it does not hold.
    int64_t Get(const CurrencyName& currency) const;
    bool Empty() const { return Deposits.empty(); }
    /// Null for a currency that it does not hold. A change made through it is not announced.
    Deposit* Find(std::string_view currency);
    const Deposit* Find(std::string_view currency) const;

    // A currency that it does not hold is never affordable, not even for 0.
    bool CanAfford(const Wallet& cost) const;
    bool CanAfford(const Deposit& amount) const;
    bool CanAfford(const CurrencyName& currency, int64_t amount) const;

    /// Without `allowNegative`, a balance stops at 0.
    void Add(const Deposit& deposit, bool allowNegative);
    void Add(const CurrencyName& currency, int64_t amount);
    void Add(const Wallet& wallet);
    /// Leaves alone the currencies that it holds already.
    void AddOnlyNew(const Deposit& deposit);
    void AddOnlyNew(const Wallet& wallet);
    /// The balance may go below 0. The change is announced with the new balance, not with the cost.
    virtual void Spend(const Deposit& cost);
    void Spend(const Wallet& cost);
    /// Announced as an addition of the difference.
    void Replace(const CurrencyName& currency, int64_t amount);
    void CheatSet(const CurrencyName& currency, int amount) { Replace(currency, amount); }

    // These three announce nothing.
    void WipeLocalSessionCurrencies();
    void ForceClear() { Deposits.clear(); }
    /// Rounds up, in single precision, to within 32 bits.
    void Multiply(float multiplier);

    std::string ToString() const;
    /// The order of the deposits does not matter.
    bool operator==(const Wallet& other) const;

    std::vector<Deposit> Deposits;

protected:
    virtual void onWalletChanged(WalletChangeType, Deposit) {}
};

/// The player's wallet. It announces its changes, and keeps the economy service told of the currencies that live there.
/// Features change it through PlayerAccountData, which reports to analytics too.
class BroadcastingWallet : public Wallet {
public:
    using Wallet::Add;
    using Wallet::Spend;

    /// Keeps a balance between 0 and its configured maximum; a negative amount counts only with `allowNegative`. It is
    /// done on return unless the economy service must be told. Fails for a currency that is not registered. Gives how
    /// much the balance changed by: nothing if the economy service did not take it.
    Task<int64_t> Add(Deposit deposit, bool allowNegative, bool saveToVantel);
    /// Takes no more than there is.
    void Spend(const Deposit& cost) override;

    /// The deposit is the amount added, but after a spend it is the new balance.
    Event<WalletChangeType, const Deposit&> OnWalletChanged;

protected:
    void onWalletChanged(WalletChangeType changeType, Deposit delta) override;

private:
    Task<> FinishMirroredSpend(Deposit spent);
};

/// The currencies that travel in the cloud record.
class CloudWallet : public BroadcastingWallet {
public:
    /// Also brings any balance of `source` that is above its maximum down to it.
    static CloudWallet From(Wallet& source);
    /// `mine`, which this device made from `base` (the cloud's wallet as it last read it), carried over `theirs`, which
    /// another place saved since: each currency moves from `theirs` by what this device added or spent since `base`,
    /// and stays between 0 and its maximum. Progress is not added up: the player's level, its XP and the lifetime XP
    /// come together from the wallet that has gone further, and the saga's level is the higher of the two.
    static Wallet CarriedOver(const Wallet& base, const Wallet& mine, const Wallet& theirs);
};

} // namespace Tarv
