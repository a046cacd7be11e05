#pragma once

#include "engine/async/task.h"
#include "services/registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Services {

struct PlayerBalance {
    std::string CurrencyId;
    int64_t Balance = 0;
};

struct BalancesPage {
    std::vector<PlayerBalance> Balances; ///< In order of currency id.
    bool HasNext = false;
};

/// The signed-in player's balances. Any call can fail with a RateLimitedError or a ValidationError.
class EconomyBalances {
public:
    virtual ~EconomyBalances() = default;

    /// For the next page, pass the last currency id of the one before.
    virtual Engine::Task<BalancesPage> GetBalances(int itemsPerPage, std::string afterCurrencyId = "") = 0;
    /// Amounts are never negative, and neither are balances. Both give the new balance.
    virtual Engine::Task<int64_t> IncrementBalance(std::string currencyId, int64_t amount) = 0;
    virtual Engine::Task<int64_t> DecrementBalance(std::string currencyId, int64_t amount) = 0;
};

inline EconomyBalances& Economy() {
    return Get<EconomyBalances>();
}

} // namespace Services
