#pragma once

#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/economy.h"
#include "services/local/cloud/back_end_link.h"

namespace Services {

/// The client side of records, balances and functions: each call is one operation of the back end, as the signed-in
/// player.
class LocalCloud : public BackEnd, public PlayerRecords, public EconomyBalances {
public:
    explicit LocalCloud(BackEndLink& link) : link(link) {}

    Engine::Task<> Initialize(std::string environment) override;
    Engine::Task<std::string> CallFunction(std::string name, Engine::Json parameters) override;
    Engine::Task<Engine::DateTime> FetchServerTime() override;

    Engine::Task<> Save(Engine::Json items, Visibility visibility, std::vector<Unchanged> unchanged) override;
    Engine::Task<Engine::Json> LoadAll(Visibility visibility) override;
    Engine::Task<Engine::Json> LoadPublic(std::string playerId) override;
    Engine::Task<> Delete(std::string key, Visibility visibility) override;
    Engine::Task<> SaveIfUnchanged(std::string key, std::optional<Engine::Json> lastRead, Engine::Json value) override;

    Engine::Task<BalancesPage> GetBalances(int itemsPerPage, std::string afterCurrencyId) override;
    Engine::Task<int64_t> IncrementBalance(std::string currencyId, int64_t amount) override;
    Engine::Task<int64_t> DecrementBalance(std::string currencyId, int64_t amount) override;

private:
    Engine::Task<int64_t> ChangeBalance(std::string operation, std::string currencyId, int64_t amount);

    BackEndLink& link;
};

} // namespace Services
