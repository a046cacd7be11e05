#pragma once

#include "game/account/wallet.h"

namespace Tarv {

class PlayerAccountData;

/// Each number is -1 when it does not apply.
struct CurrencyConfig {
    FIELDS(Currency, Max, Debug, Init)

    bool HasLimit() const { return Max >= 0; }

    std::string Currency;
    int64_t Max = -1;
    int64_t Debug = -1; ///< A balance that only cheats can reach.
    int64_t Init = -1;  ///< What a new account starts with.
};

/// A section of CoreGameConfig. Look-ups ignore the case of a name.
class CurrencyConfigs {
    FIELDS(Configs)

public:
    int64_t GetCurrencyMax(const CurrencyName& currency, int64_t defaultMax) const;
    int64_t GetCurrencyInit(const CurrencyName& currency) const;
    /// What a new account starts with.
    Wallet StartingWallet() const;
    /// Grants a new account its starting amounts.
    Task<> InitCurrencies(PlayerAccountData& accountData) const;
    bool IsCheater(const PlayerAccountData& accountData) const;
    std::string ToString() const;

    std::vector<CurrencyConfig> Configs;

private:
    const CurrencyConfig* Find(const CurrencyName& currency) const;
};

namespace BQY {
ENUM(GameCosts, RefillLivesCost, RefillMovesCost, RefillMovesPayout, RefillTimeCost, RefillTimePayout);
}

/// The key under which a member of a cost enum is found in the cost table.
struct CostAttribute {
    std::string Name;

    /// Empty for a member that carries none.
    static std::optional<CostAttribute> Of(BQY::GameCosts costEnum);
    /// Every member that carries one, in declaration order.
    static std::vector<std::pair<BQY::GameCosts, CostAttribute>> All();
};

struct CostEntry {
    FIELDS(CostType, Type, Amount)

    std::string CostType; ///< The name of a member of GameCosts.
    std::string Type;     ///< The currency.
    int64_t Amount = 0;
};

/// Named prices and payouts; a section of CoreGameConfig.
class CostConfigManager {
    FIELDS(CostEntries)

public:
    /// Empty, after an error line, when the table has no such entry.
    std::optional<Wallet::Deposit> Get(BQY::GameCosts cost) const;

    /// Adds a blank entry for each cost that has none.
    void PopulateCosts();
    void ValidateCosts() { PopulateCosts(); }
    void RemoveObsoleteCosts();

    std::vector<CostEntry> CostEntries;
};

} // namespace Tarv
